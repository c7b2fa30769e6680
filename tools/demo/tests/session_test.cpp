// The session file format: what each line means, and the one-line error, naming
// the file and line, for every malformed session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/demo/host/session.h"

namespace {

using demo::Session;
using demo::StepKind;

const demo::BlockReadable kNoFiles = [](const std::string& file) { return file + ": no such file"; };

Session Parse(const std::string& text, const demo::BlockReadable& exists = kNoFiles) {
    Session session;
    std::string error;
    EXPECT_TRUE(demo::ParseSession("s.session", text, exists, session, error)) << error;
    return session;
}

std::string ErrorOf(const std::string& text, const demo::BlockReadable& exists = kNoFiles) {
    Session session;
    std::string error;
    EXPECT_FALSE(demo::ParseSession("s.session", text, exists, session, error));
    return error;
}

TEST(Session, TheSampleSessionIsValid) {
    Session session;
    std::string error;
    ASSERT_TRUE(demo::LoadSession(DEMO_SOURCE_DIR "/sample.session", kNoFiles, session, error)) << error;
    // What the demo shows: a save, a load of that block, a verify of it; then a rename,
    // the same block loaded again, and the machine's own report as the last step.
    std::vector<StepKind> order;
    for (const demo::Step& step : session.steps)
        if (((step.kind == StepKind::Save || step.kind == StepKind::Load || step.kind == StepKind::Verify) &&
             step.text == "song.blk") ||
            step.kind == StepKind::Rename || step.kind == StepKind::About)
            order.push_back(step.kind);
    EXPECT_EQ(order, (std::vector<StepKind>{StepKind::Save, StepKind::Load, StepKind::Verify, StepKind::Rename,
                                            StepKind::Load, StepKind::About}));
    EXPECT_EQ(session.steps.back().kind, StepKind::About);
    int muted = 0;
    for (const demo::MachineDecl& machine : session.machines) muted += machine.mute == demo::kMuted;
    EXPECT_GE(muted, 1);
    EXPECT_GT(static_cast<int>(session.machines.size()), muted);
}

TEST(Session, DeclaresTheSong) {
    const Session session = Parse(
        "# a comment\n"
        "host-version -4   # trailing comment\n"
        "\n"
        "  machine Kick muted\r\n"
        "machine \"Bass line\" unmuted\n"
        "machine \"say \\\"hi\\\" \\\\ \\x7f\" byte 200\n");
    EXPECT_EQ(session.hostVersion, -4);
    ASSERT_EQ(session.machines.size(), 3u);
    EXPECT_EQ(session.machines[0].name, "Kick");
    EXPECT_EQ(session.machines[0].mute, demo::kMuted);
    EXPECT_EQ(session.machines[0].line, 4);
    EXPECT_EQ(session.machines[1].name, "Bass line");
    EXPECT_EQ(session.machines[1].mute, demo::kUnmuted);
    EXPECT_EQ(session.machines[2].name, "say \"hi\" \\ \x7f");
    EXPECT_EQ(session.machines[2].mute, 200);
    EXPECT_TRUE(session.steps.empty());
    EXPECT_EQ(Parse("").hostVersion, 2);
}

TEST(Session, ReadsEachStep) {
    const struct {
        const char* line;
        StepKind kind;
        const char* text;
        std::int32_t value;
        std::uint8_t mute;
    } cases[] = {
        {"position -2147483648", StepKind::Position, "", INT32_MIN, 0},
        {"position 2147483647", StepKind::Position, "", INT32_MAX, 0},
        {"mute Kick on", StepKind::Mute, "Kick", 0, 1},
        {"mute \"Hi hat\" off", StepKind::Mute, "Hi hat", 0, 0},
        {"mute Kick byte 255", StepKind::Mute, "Kick", 0, 255},
        {"save a.blk", StepKind::Save, "a.blk", 0, 0},
        {"tick", StepKind::Tick, "", 1, 0},
        {"tick 3", StepKind::Tick, "", 3, 0},
        {"list", StepKind::List, "", 0, 0},
        {"expect Kick byte 0", StepKind::ExpectMute, "Kick", 0, 0},
        {"expect \"Hi hat\" muted", StepKind::ExpectMute, "Hi hat", 0, 1},
        {"expect position -1", StepKind::ExpectPosition, "", -1, 0},
        {"about", StepKind::About, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Session session = Parse(std::string("machine Kick\nmachine \"Hi hat\"\n") + c.line + "\n");
        ASSERT_EQ(session.steps.size(), 1u);
        const demo::Step& step = session.steps[0];
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.line, 3);
        EXPECT_EQ(step.text, c.text);
        EXPECT_EQ(step.value, c.value);
        EXPECT_EQ(step.mute, c.mute);
    }
}

// A renamed machine is known by its new name from the rename on, and only by it.
TEST(Session, RenameGivesAMachineItsNewNameForTheStepsAfterIt) {
    const Session session = Parse(
        "machine \"Bass line\" muted\n"
        "expect \"Bass line\" muted\n"
        "rename \"Bass line\" Bass\n"
        "expect Bass muted\n"
        "rename Bass \"Bass line\"\n");
    ASSERT_EQ(session.steps.size(), 4u);
    EXPECT_EQ(session.steps[1].kind, StepKind::Rename);
    EXPECT_EQ(session.steps[1].text, "Bass line");
    EXPECT_EQ(session.steps[1].newName, "Bass");
    EXPECT_EQ(session.steps[2].text, "Bass");
    EXPECT_EQ(session.steps[3].text, "Bass");
    EXPECT_EQ(session.steps[3].newName, "Bass line");
    EXPECT_EQ(session.machines[0].name, "Bass line") << "the song as declared";
}

TEST(Session, LoadAndVerifyNeedTheirBlock) {
    // A block is there when an earlier step saves it, or when it can be read already.
    EXPECT_EQ(Parse("save a.blk\nload a.blk\nverify a.blk\n").steps.size(), 3u);
    const demo::BlockReadable oldOnly = [](const std::string& f) {
        return f == "old.blk" ? std::string() : f + ": no such file";
    };
    EXPECT_EQ(Parse("load old.blk\n", oldOnly).steps.size(), 1u);
    EXPECT_EQ(ErrorOf("load a.blk\nsave a.blk\n"),
              "s.session:1: cannot load 'a.blk': no earlier step saves it, and a.blk: no such file");
    EXPECT_EQ(ErrorOf("load old.blk\nverify old.blk\n", oldOnly),
              "s.session:2: cannot verify 'old.blk': no earlier step saves it");
    // The reader's own words say why a file cannot be loaded.
    const demo::BlockReadable device = [](const std::string& f) { return f + " is a device, not a block file"; };
    EXPECT_EQ(ErrorOf("load /dev/zero\n", device),
              "s.session:1: cannot load '/dev/zero': no earlier step saves it, and /dev/zero is a device, not a block "
              "file");
}

// The demo host runs on Windows, where these names are devices: a save would keep
// nothing and a load would read nothing or wait for ever.
TEST(Session, ABlockFileNamedAsAWindowsDeviceIsRefused) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"save nul.blk", "s.session:1: 'nul.blk' names Windows' device NUL, not a block file: give it another name"},
        {"save \"out/Aux.song.blk\"", "s.session:1: 'out/Aux.song.blk' names Windows' device AUX, not a block file: "
                                       "give it another name"},
        {"load COM1", "s.session:1: 'COM1' names Windows' device COM1, not a block file: give it another name"},
        {"verify lpt9.blk", "s.session:1: 'lpt9.blk' names Windows' device LPT9, not a block file: give it another "
                            "name"},
        {"save con", "s.session:1: 'con' names Windows' device CON, not a block file: give it another name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ErrorOf(c.line), c.error);
    }
    EXPECT_EQ(Parse("save console.blk\nsave nul_song.blk\nsave com10.blk\nsave lpt0.blk\n").steps.size(), 4u);
}

TEST(Session, AMalformedLineIsNamedByFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"tik", "s.session:1: unknown keyword 'tik' (host-version, machine, position, mute, save, load, tick, list, "
                "verify, expect, rename, about)"},
        {"\"list\"", "s.session:1: a line starts with a keyword, not with a quoted word"},
        {"machine A\nmachine B\nmachine A muted", "s.session:3: machine 'A' is declared twice (first on line 1)"},
        {"machine A sleeping", "s.session:1: unknown mute state 'sleeping': machine NAME [muted|unmuted|byte N]"},
        {"machine A on", "s.session:1: unknown mute state 'on': machine NAME [muted|unmuted|byte N]"},
        {"machine A", nullptr},
        {"machine", "s.session:1: missing machine name: machine NAME [muted|unmuted|byte N]"},
        {"machine \"\"", "s.session:1: a machine name cannot be empty"},
        {"machine \"a\\x00b\"", "s.session:1: a machine name cannot hold a zero byte"},
        {"machine A byte 256", "s.session:1: a mute byte must be a whole number from 0 to 255, not 256"},
        {"machine A byte", "s.session:1: 'byte' needs a value from 0 to 255: machine NAME [muted|unmuted|byte N]"},
        {"machine A muted now", "s.session:1: unexpected 'now': machine NAME [muted|unmuted|byte N]"},
        {"machine \"A", "s.session:1: the quoted word has no closing quote"},
        {"machine \"A\\", "s.session:1: the quoted word has no closing quote"},
        {"machine \"A\\n\"", "s.session:1: unknown escape \\n in a quoted word (use \\\", \\\\ or \\xNN)"},
        {"machine \"A\"B", "s.session:1: a blank must follow the closing quote"},
        {"machine A\"B\"", "s.session:1: a quote inside a word; quote the whole word instead"},
        {"list\nmachine A", "s.session:2: 'machine' describes the song and must come before the first step (line 1)"},
        {"tick\nhost-version 3", "s.session:2: 'host-version' describes the song and must come before the first step "
                                 "(line 1)"},
        {"host-version 2\nhost-version 3", "s.session:2: host-version is given twice (first on line 1)"},
        {"host-version", "s.session:1: missing argument: host-version N"},
        {"host-version 2x", "s.session:1: the host version must be a whole number from -2147483648 to 2147483647, "
                            "not '2x'"},
        {"position 2147483648", "s.session:1: the position must be a whole number from -2147483648 to 2147483647, "
                                "not 2147483648"},
        {"position -", "s.session:1: the position must be a whole number from -2147483648 to 2147483647, not '-'"},
        {"position \"5\"", "s.session:1: the position must be a whole number from -2147483648 to 2147483647, not '5'"},
        {"position 99999999999999", "s.session:1: the position must be a whole number from -2147483648 to "
                                    "2147483647, not '99999999999999'"},
        {"position 1 2", "s.session:1: unexpected '2': position N"},
        {"mute Kick on", "s.session:1: no machine 'Kick' in the song"},
        {"machine Kick\nmute kick on", "s.session:2: no machine 'kick' in the song"},
        {"machine Kick\nmute Kick muted", "s.session:2: unknown mute state 'muted': mute NAME on|off|byte N"},
        {"machine Kick\nmute Kick", "s.session:2: missing mute state: mute NAME on|off|byte N"},
        {"save", "s.session:1: missing argument: save FILE"},
        {"save \"\"", "s.session:1: a block file name cannot be empty"},
        {"save \"chant\\xE9.blk\"", "s.session:1: a block file name must be UTF-8 text"},
        {"save \"\\xC3\"", "s.session:1: a block file name must be UTF-8 text"},
        {"save \"\\xC0\\xAF\"", "s.session:1: a block file name must be UTF-8 text"},
        {"save \"\\xED\\xA0\\x80\"", "s.session:1: a block file name must be UTF-8 text"},
        {"save \"\\xF4\\x90\\x80\\x80\"", "s.session:1: a block file name must be UTF-8 text"},
        {"save chanté.blk", nullptr},
        {"save \"\\xF0\\x9F\\x8E\\xB5.blk\"", nullptr},
        {"tick 0", "s.session:1: the tick count must be a whole number from 1 to 1000000, not 0"},
        {"tick 1 2", "s.session:1: unexpected '2': tick [COUNT]"},
        {"list all", "s.session:1: unexpected 'all': list"},
        {"expect", "s.session:1: missing argument: expect NAME muted|unmuted|byte N, expect position N, or expect "
                   "repainted"},
        {"expect repainted", "s.session:1: 'expect repainted' needs an earlier tick step"},
        {"expect position", "s.session:1: missing argument: expect position N"},
        {"machine A\nexpect A on", "s.session:2: unknown mute state 'on': expect NAME muted|unmuted|byte N, expect "
                                   "position N, or expect repainted"},
        {"rename A B", "s.session:1: no machine 'A' in the song"},
        {"machine A\nrename A", "s.session:2: missing argument: rename OLD NEW"},
        {"machine A\nrename A B C", "s.session:2: unexpected 'C': rename OLD NEW"},
        {"machine A\nrename A \"\"", "s.session:2: a machine name cannot be empty"},
        {"machine A\nmachine B\nrename A B", "s.session:3: cannot rename 'A' to 'B': the song has a machine of that name"},
        {"machine A\nrename A A", "s.session:2: cannot rename 'A' to 'A': the song has a machine of that name"},
        {"machine A\nrename A B\nmute A on", "s.session:3: no machine 'A' in the song"},
        {"about now", "s.session:1: unexpected 'now': about"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.error)
            EXPECT_EQ(ErrorOf(c.text), c.error);
        else
            Parse(c.text);
    }
    EXPECT_EQ(ErrorOf(std::string("list\nli\0st\n", 11)), "s.session:2: the line holds a zero byte");
}

// The message for an unknown keyword lists the keywords; each one it lists starts a
// line that the parser takes as that keyword, and a line that no listed keyword
// starts is unknown.
TEST(Session, TheUnknownKeywordMessageListsExactlyTheKnownKeywords) {
    const std::string error = ErrorOf("tik");
    const std::size_t open = error.find('('), close = error.rfind(')');
    ASSERT_NE(open, std::string::npos) << error;
    ASSERT_NE(close, std::string::npos) << error;
    const std::string listed = error.substr(open + 1, close - open - 1);
    std::vector<std::string> keywords;
    for (std::size_t at = 0; at <= listed.size();) {
        std::size_t comma = listed.find(", ", at);
        if (comma == std::string::npos) comma = listed.size();
        keywords.push_back(listed.substr(at, comma - at));
        at = comma + 2;
    }
    ASSERT_GT(keywords.size(), 1u) << listed;
    for (const std::string& keyword : keywords) {
        SCOPED_TRACE(keyword);
        Session session;
        std::string seen;
        demo::ParseSession("s.session", keyword + "\n", kNoFiles, session, seen);
        EXPECT_EQ(seen.find("unknown keyword"), std::string::npos) << seen;
    }
    EXPECT_EQ(ErrorOf("expect-position 3").rfind("s.session:1: unknown keyword 'expect-position' (", 0), 0u);
}

TEST(Session, AFailedParseLeavesTheSessionUntouched) {
    Session session;
    session.hostVersion = 77;
    std::string error;
    EXPECT_FALSE(demo::ParseSession("s.session", "host-version 3\nmachine A\nbad\n", kNoFiles, session, error));
    EXPECT_EQ(session.hostVersion, 77);
    EXPECT_TRUE(session.machines.empty());
}

// The session file is read through the bounded reader: its refusals are its lines.
TEST(Session, AnUnreadableSessionFileIsNamed) {
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"/no/such/dir/x.session", "/no/such/dir/x.session: no such file"},
        {"/dev/zero", "/dev/zero is a device, not a session file"},
        {DEMO_SOURCE_DIR "/host", DEMO_SOURCE_DIR "/host is a folder, not a session file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Session session;
        std::string error;
        EXPECT_FALSE(demo::LoadSession(c.path, kNoFiles, session, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
