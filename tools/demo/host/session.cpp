/*
 * Turns the text of a session into a Session: declarations of the song first, then the steps to
 * run. ParseSession cuts the text into lines, has SplitLine make tokens of each and passes them to
 * one Parser, whose keyword table picks the method that reads the line. The Parser tracks machine
 * names, saved files and ticks as the earlier lines would leave them, so the order of lines
 * matters and a step that refers to something absent is refused before it could run. Mistakes are
 * thrown as LineError, which ParseSession turns into a message with file and line.
 */
#include "tools/demo/host/session.h"

#include <limits>
#include <map>
#include <set>
#include <stdexcept>

#include "kit/device_names.h"

namespace demo {

namespace {

// Remembers the quotes because a quoted word is not taken as a keyword, a number or a mute state.
// So a machine called position can still be checked: expect "position" muted.
struct Token {
    std::string text;
    bool quoted = false;
};

// Thrown inside the parser only, caught by ParseSession.
struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Gives -1 for a character that is no hex digit; SplitLine tests for that before it uses the
// value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Words are separated by blanks; "..." quotes a word that holds blanks, and inside
// it a backslash escapes a quote, a backslash, or two hex digits (xNN); '#'
// outside quotes starts a comment.
std::vector<Token> SplitLine(const std::string& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // A '#' directly after a word ends up here too, since both branches below stop in front of
        // it: tick#3 gives the single word tick.
        if (c == '#') break;
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            for (;;) {
                // A quoted word cannot run on into the next line, so reaching the end here is an
                // error.
                if (i >= line.size()) throw LineError("the quoted word has no closing quote");
                const char q = line[i++];
                if (q == '"') break;
                if (q != '\\') {
                    token.text += q;
                    continue;
                }
                if (i >= line.size()) throw LineError("the quoted word has no closing quote");
                const char e = line[i++];
                if (e == '"' || e == '\\') {
                    token.text += e;
                } else if (e == 'x' && i + 1 < line.size() && HexDigit(line[i]) >= 0 && HexDigit(line[i + 1]) >= 0) {
                    // \x41 gives 4 * 16 + 1 = 65, the letter A. Each escape makes one raw byte, so
                    // a UTF-8 character beyond ASCII needs several: \xC3\xA9 is one letter.
                    token.text += static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
                    i += 2;
                } else {
                    throw LineError(std::string("unknown escape \\") + e + " in a quoted word (use \\\", \\\\ or \\xNN)");
                }
            }
            // Refuses "a"b, which would otherwise become two words without a blank; a comment may
            // follow the quote directly.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#')
                throw LineError("a blank must follow the closing quote");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#') {
                if (line[i] == '"') throw LineError("a quote inside a word; quote the whole word instead");
                token.text += line[i++];
            }
        }
        // An empty pair of quotes gives a token with empty text, which is why MachineName and
        // BlockFile check for it.
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Takes decimal digits with an optional minus, no plus sign and no blanks. The bounds are
// inclusive, and what names the value in the message.
std::int64_t ParseInteger(const Token& token, std::int64_t low, std::int64_t high, const char* what) {
    const std::string& s = token.text;
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    // A lone "-" leaves i at 0, so the loop below meets the minus as a non-digit and throws.
    std::size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
    // With at most 12 characters the value stays below 10^12, so the 64-bit arithmetic below
    // cannot overflow before the range check. The longest 32-bit number, -2147483648, takes 11.
    if (token.quoted || i == s.size() || s.size() > 12)
        throw LineError(std::string(what) + " must be a whole number from " + range + ", not '" + s + "'");
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            throw LineError(std::string(what) + " must be a whole number from " + range + ", not '" + s + "'");
        value = value * 10 + (s[i] - '0');
    }
    // The digits are gathered without their sign: "-42" goes 4, then 42, and becomes -42 here.
    if (s[0] == '-') value = -value;
    if (value < low || value > high)
        throw LineError(std::string(what) + " must be a whole number from " + range + ", not " + s);
    return value;
}

// The range passed on is exactly that of the result type, so the cast loses nothing.
std::int32_t ParseWord(const Token& token, const char* what) {
    return static_cast<std::int32_t>(ParseInteger(token, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max(), what));
}

// A mute state at tokens[at...]: muted/unmuted (or, after mute, on/off), or byte N.
// A machine declared without one plays.
std::uint8_t ParseMute(const std::vector<Token>& tokens, std::size_t at, bool onOff, const std::string& usage,
                       bool optional = false) {
    // Must come before the next test, which treats the same absence as a mistake.
    if (at >= tokens.size() && optional) return kUnmuted;
    if (at >= tokens.size()) throw LineError("missing mute state: " + usage);
    const Token& word = tokens[at];
    std::size_t used = 1;
    std::uint8_t mute;
    // This form takes two tokens, and used tells the check at the end how many to skip. In
    // "machine Bass byte 7" the state starts at 2 and uses 2, which matches the 4 tokens.
    if (!word.quoted && word.text == "byte") {
        if (at + 1 >= tokens.size()) throw LineError("'byte' needs a value from 0 to 255: " + usage);
        mute = static_cast<std::uint8_t>(ParseInteger(tokens[at + 1], 0, 255, "a mute byte"));
        used = 2;
    } else if (!word.quoted && word.text == (onOff ? "on" : "muted")) {
        mute = kMuted;
    } else if (!word.quoted && word.text == (onOff ? "off" : "unmuted")) {
        mute = kUnmuted;
    } else {
        throw LineError("unknown mute state '" + word.text + "': " + usage);
    }
    // The mute state has to be the last thing on the line; the first token after it is named in
    // the message.
    if (at + used != tokens.size()) throw LineError("unexpected '" + tokens[at + used].text + "': " + usage);
    return mute;
}

// The count includes the keyword: "save FILE" is 2, so "save a b" is refused and names b.
void ExpectCount(const std::vector<Token>& tokens, std::size_t count, const std::string& usage) {
    if (tokens.size() < count) throw LineError("missing argument: " + usage);
    if (tokens.size() > count) throw LineError("unexpected '" + tokens[count].text + "': " + usage);
}

std::string MachineName(const Token& token) {
    if (token.text.empty()) throw LineError("a machine name cannot be empty");
    // ParseSession refuses raw zero bytes, but \x00 in a quoted word can still make one. It would
    // cut the name short wherever it is passed as a C string, and split it in two in
    // ListMachineNames.
    if (token.text.find('\0') != std::string::npos) throw LineError("a machine name cannot hold a zero byte");
    return token.text;
}

// Whether the bytes are UTF-8 text: each character's lead byte followed by as many
// continuation bytes as it announces, none of them overlong or past U+10FFFF.
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        // Plain char may be signed, and bytes from 0x80 up would then compare as negative.
        const auto lead = static_cast<unsigned char>(text[i]);
        // Length 0 marks a byte that cannot start a character: 0x80 to 0xBF only continue one,
        // 0xC0 and 0xC1 would be overlong, and 0xF5 up would pass U+10FFFF.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5                 ? 4
                                                                                 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        const auto second = static_cast<unsigned char>(length > 1 ? text[i + 1] : 0);
        // Four lead bytes restrict the second byte further. E0 80 80 is overlong, ED A0 80 would
        // be the surrogate U+D800, F0 80 80 80 is overlong, and F4 90 80 80 would be U+110000.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
            (lead == 0xF4 && second >= 0x90))
            return false;
        i += length;
    }
    return true;
}

std::string BlockFile(const Token& token) {
    if (token.text.empty()) throw LineError("a block file name cannot be empty");
    if (token.text.find('\0') != std::string::npos) throw LineError("a block file name cannot hold a zero byte");
    // Windows opens files by wide names, which UTF-8 text turns into.
    if (!IsUtf8(token.text)) throw LineError("a block file name must be UTF-8 text");
    // The demo host runs on Windows, where such a name is a device that keeps nothing.
    const std::string device = kit::ReservedDeviceName(token.text);
    // An empty answer means that the name is no device.
    if (!device.empty())
        throw LineError("'" + token.text + "' names Windows' device " + device + ", not a block file: give it another name");
    return token.text;
}

// Reads the lines of one session in order and carries what they declare from line to line, so each
// session needs a fresh Parser. It keeps references to the session and the callback, and both must
// outlive it.
class Parser {
public:
    Parser(Session& session, const BlockReadable& blockReadable) : session_(session), blockReadable_(blockReadable) {}

    // Needs at least one token, because it looks at the first; ParseSession leaves out blank and
    // comment lines for that reason.
    void ParseLine(int line, const std::vector<Token>& tokens) {
        const Token& head = tokens[0];
        if (head.quoted) throw LineError("a line starts with a keyword, not with a quoted word");
        const Keyword* keyword = FindKeyword(head.text);
        if (!keyword) throw LineError("unknown keyword '" + head.text + "' (" + KeywordList() + ")");
        // Lines of the song go to their reader with a null step, so a reader marked true in the
        // table must not touch that argument.
        if (keyword->describesSong) {
            Declaration(head.text);
            (this->*keyword->read)(line, tokens, nullptr);
            return;
        }
        Step step;
        step.line = line;
        (this->*keyword->read)(line, tokens, &step);
        // The step is added only once its reader has returned, so a line that throws adds none.
        session_.steps.push_back(std::move(step));
    }

private:
    // Each line starts with one of these; a line of the song adds no step.
    struct Keyword {
        const char* word;
        bool describesSong;
        void (Parser::*read)(int line, const std::vector<Token>& tokens, Step* step);
    };
    static const Keyword kKeywords[];

    static const Keyword* FindKeyword(const std::string& word);
    static std::string KeywordList();

    void HostVersion(int line, const std::vector<Token>& tokens, Step*) {
        ExpectCount(tokens, 2, "host-version N");
        // Lines count from 1, so 0 can stand for "not given yet".
        if (versionLine_)
            throw LineError("host-version is given twice (first on line " + std::to_string(versionLine_) + ")");
        versionLine_ = line;
        session_.hostVersion = ParseWord(tokens[1], "the host version");
    }

    void Machine(int line, const std::vector<Token>& tokens, Step*) {
        const std::string usage = "machine NAME [muted|unmuted|byte N]";
        if (tokens.size() < 2) throw LineError("missing machine name: " + usage);
        MachineDecl machine{MachineName(tokens[1]), kUnmuted, line};
        machine.mute = ParseMute(tokens, 2, false, usage, true);
        // emplace leaves an existing entry alone, so on a duplicate seen points to the earlier
        // declaration and its line. The map takes a copy of the name, which lets the machine be
        // moved into the session afterwards.
        const auto [seen, fresh] = machineLines_.emplace(machine.name, line);
        if (!fresh)
            throw LineError("machine '" + machine.name + "' is declared twice (first on line " +
                            std::to_string(seen->second) + ")");
        session_.machines.push_back(std::move(machine));
    }

    void SetPosition(int, const std::vector<Token>& tokens, Step* step) {
        ExpectCount(tokens, 2, "position N");
        step->kind = StepKind::Position;
        step->value = ParseWord(tokens[1], "the position");
    }

    void Mute(int, const std::vector<Token>& tokens, Step* step) {
        const std::string usage = "mute NAME on|off|byte N";
        if (tokens.size() < 2) throw LineError("missing machine name: " + usage);
        step->kind = StepKind::Mute;
        step->text = KnownMachine(tokens[1]);
        // After the keyword mute the states are on and off; muted and unmuted are refused here,
        // while byte N works in both forms.
        step->mute = ParseMute(tokens, 2, true, usage);
    }

    void Save(int, const std::vector<Token>& tokens, Step* step) {
        ExpectCount(tokens, 2, "save FILE");
        step->kind = StepKind::Save;
        step->text = BlockFile(tokens[1]);
        saved_.insert(step->text);
    }

    void Load(int, const std::vector<Token>& tokens, Step* step) {
        ExpectCount(tokens, 2, "load FILE");
        step->kind = StepKind::Load;
        step->text = BlockFile(tokens[1]);
        // A file that an earlier step saves need not exist yet, since parsing runs no step. For
        // other files the callback is asked: an empty answer means readable, and anything else is
        // the reason why not.
        if (saved_.count(step->text)) return;
        const std::string unreadable = blockReadable_(step->text);
        if (!unreadable.empty())
            throw LineError("cannot load '" + step->text + "': no earlier step saves it, and " + unreadable);
    }

    void Tick(int, const std::vector<Token>& tokens, Step* step) {
        if (tokens.size() > 2) throw LineError("unexpected '" + tokens[2].text + "': tick [COUNT]");
        step->kind = StepKind::Tick;
        // A bare tick means one tick. The upper bound also keeps the cast to 32 bits exact.
        step->value =
            tokens.size() == 2 ? static_cast<std::int32_t>(ParseInteger(tokens[1], 1, 1000000, "the tick count")) : 1;
        ticked_ = true;
    }

    void List(int, const std::vector<Token>& tokens, Step* step) {
        ExpectCount(tokens, 1, "list");
        step->kind = StepKind::List;
    }

    void Verify(int, const std::vector<Token>& tokens, Step* step) {
        ExpectCount(tokens, 2, "verify FILE");
        step->kind = StepKind::Verify;
        step->text = BlockFile(tokens[1]);
        // Stricter than load: a file that is already on disk does not do, there must be a save of
        // it earlier in the session.
        if (!saved_.count(step->text)) throw LineError("cannot verify '" + step->text + "': no earlier step saves it");
    }

    void Expect(int, const std::vector<Token>& tokens, Step* step) {
        const std::string usage = "expect NAME muted|unmuted|byte N, expect position N, or expect repainted";
        if (tokens.size() < 2) throw LineError("missing argument: " + usage);
        const Token& what = tokens[1];
        // Only the unquoted word selects this form; in quotes it is looked up as a machine name
        // below.
        if (!what.quoted && what.text == "position") {
            ExpectCount(tokens, 3, "expect position N");
            step->kind = StepKind::ExpectPosition;
            step->value = ParseWord(tokens[2], "the position");
        } else if (!what.quoted && what.text == "repainted") {
            ExpectCount(tokens, 2, "expect repainted");
            // One tick step anywhere before is enough; it need not be the line just above.
            if (!ticked_) throw LineError("'expect repainted' needs an earlier tick step");
            step->kind = StepKind::ExpectRepainted;
        } else {
            step->kind = StepKind::ExpectMute;
            step->text = KnownMachine(what);
            step->mute = ParseMute(tokens, 2, false, usage);
        }
    }

    // After "rename Bass Sub", a later "mute Bass on" is refused and "mute Sub on" is accepted.
    // The name Bass is free again, so another machine may be renamed to it.
    void Rename(int line, const std::vector<Token>& tokens, Step* step) {
        ExpectCount(tokens, 3, "rename OLD NEW");
        step->kind = StepKind::Rename;
        step->text = KnownMachine(tokens[1]);
        step->newName = MachineName(tokens[2]);
        // The old name is still in the map at this point, so renaming a machine to its own name is
        // refused as well.
        if (machineLines_.count(step->newName))
            throw LineError("cannot rename '" + step->text + "' to '" + step->newName +
                            "': the song has a machine of that name");
        // From here on the machine is known by its new name only.
        machineLines_.erase(step->text);
        machineLines_.emplace(step->newName, line);
    }

    void About(int, const std::vector<Token>& tokens, Step* step) {
        ExpectCount(tokens, 1, "about");
        step->kind = StepKind::About;
    }

    void Declaration(const std::string& keyword) const {
        // Steps are checked against the machines known so far, so the song must be complete before
        // the first of them. The steps list is therefore also the mark of where the declarations
        // end.
        if (!session_.steps.empty())
            throw LineError("'" + keyword + "' describes the song and must come before the first step (line " +
                            std::to_string(session_.steps.front().line) + ")");
    }

    // Looks the name up as earlier renames have left it, so a step must use the name the machine
    // has by then.
    std::string KnownMachine(const Token& token) const {
        const std::string name = MachineName(token);
        if (!machineLines_.count(name)) throw LineError("no machine '" + name + "' in the song");
        return name;
    }

    Session& session_;
    const BlockReadable& blockReadable_;
    // The machine names in force, each with the line that declared it or introduced it by a
    // rename.
    std::map<std::string, int> machineLines_;
    // Block files of the save steps so far, compared byte for byte: a load or verify must spell
    // the name as the save did, letter case included.
    std::set<std::string> saved_;
    int versionLine_ = 0;
    bool ticked_ = false;
};

// In the order that the "unknown keyword" message gives them.
const Parser::Keyword Parser::kKeywords[] = {
    {"host-version", true, &Parser::HostVersion},
    {"machine", true, &Parser::Machine},
    {"position", false, &Parser::SetPosition},
    {"mute", false, &Parser::Mute},
    {"save", false, &Parser::Save},
    {"load", false, &Parser::Load},
    {"tick", false, &Parser::Tick},
    {"list", false, &Parser::List},
    {"verify", false, &Parser::Verify},
    {"expect", false, &Parser::Expect},
    {"rename", false, &Parser::Rename},
    {"about", false, &Parser::About},
};

// The match is exact, so "Tick" is unknown. The result points into the static table and stays
// valid.
const Parser::Keyword* Parser::FindKeyword(const std::string& word) {
    for (const Keyword& keyword : kKeywords)
        if (word == keyword.word) return &keyword;
    return nullptr;
}

std::string Parser::KeywordList() {
    std::string list;
    for (const Keyword& keyword : kKeywords) {
        if (!list.empty()) list += ", ";
        list += keyword.word;
    }
    return list;
}

}  // namespace

// Stops at the first mistake. On failure only error is set and the caller's session stays as it
// was; on success error is not touched.
bool ParseSession(const std::string& fileName, const std::string& text, const BlockReadable& blockReadable,
                  Session& session, std::string& error) {
    Session parsed;
    parsed.fileName = fileName;
    Parser parser(parsed, blockReadable);
    int line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++line;
        std::size_t end = text.find('\n', start);
        // The last line may lack its newline. For "a\nb" the first line ends at 1 and the next
        // starts at 2; that one ends at 3, and start becomes 4, which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string content = text.substr(start, end - start);
        start = end + 1;
        // Removes the rest of a Windows line ending, which would otherwise stick to the last word,
        // as SplitLine takes only spaces and tabs for blanks.
        if (!content.empty() && content.back() == '\r') content.pop_back();
        try {
            if (content.find('\0') != std::string::npos) throw LineError("the line holds a zero byte");
            const std::vector<Token> tokens = SplitLine(content);
            // Blank and comment lines give no tokens but have been counted, so line numbers in
            // messages match the file.
            if (!tokens.empty()) parser.ParseLine(line, tokens);
        } catch (const LineError& e) {
            error = fileName + ":" + std::to_string(line) + ": " + e.what();
            return false;
        }
    }
    // Everything was gathered in a local Session, so the caller gets either all lines or none.
    session = std::move(parsed);
    return true;
}

// The path also serves as the file name in the messages of ParseSession.
bool LoadSession(const std::string& path, const BlockReadable& blockReadable, Session& session, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!kit::ReadBoundedFile(path, kSessionFile, bytes, error)) return false;
    return ParseSession(path, std::string(bytes.begin(), bytes.end()), blockReadable, session, error);
}

// Gives the words that ParseMute reads in machine and expect lines, so the text can be used there
// again. A value that is neither constant keeps its number: 7 becomes "byte 7", if no constant has
// that value.
std::string MuteWord(std::uint8_t mute) {
    if (mute == kMuted) return "muted";
    if (mute == kUnmuted) return "unmuted";
    return "byte " + std::to_string(mute);
}

}  // namespace demo
