#include "tools/blockcheck/block_decode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "persist/saved_block.h"

namespace blockcheck {

namespace {

std::string Str(std::size_t value) { return std::to_string(value); }
std::string Str(std::int32_t value) { return std::to_string(value); }

// A source over bytes in memory.
class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    std::size_t Read(std::uint8_t* to, std::size_t count) override {
        const std::size_t got = std::min(count, size_ - at_);
        if (got > 0) std::memcpy(to, bytes_ + at_, got);
        at_ += got;
        return got;
    }
    std::size_t SkipRest() override {
        const std::size_t rest = size_ - at_;
        at_ = size_;
        return rest;
    }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// One 32-bit word as the reader takes it: least significant byte first, bytes
// past the end of the block left at 0.
struct Word {
    std::int32_t value = 0;
    std::size_t present = 0;  // 0 to 4
};

// Walks the source from its first byte on, as the reader does: it never goes back,
// and it takes nothing that the walk does not ask for.
class Cursor {
public:
    explicit Cursor(ByteSource& source) : source_(source) {}

    std::size_t At() const { return at_; }

    Word ReadWord() {
        std::uint8_t bytes[4] = {};
        Word word;
        word.present = Take(bytes, 4);
        std::uint32_t raw = 0;
        for (std::size_t i = 0; i < word.present; ++i) raw |= std::uint32_t{bytes[i]} << (8 * i);
        word.value = static_cast<std::int32_t>(raw);
        return word;
    }

    // Appends up to `count` bytes to `to`, a piece at a time: what it takes is what
    // the block holds, whatever the count says.
    std::size_t ReadInto(std::vector<std::uint8_t>& to, std::size_t count) {
        std::uint8_t piece[4096];
        std::size_t taken = 0;
        while (taken < count) {
            const std::size_t got = Take(piece, std::min(sizeof piece, count - taken));
            to.insert(to.end(), piece, piece + got);
            taken += got;
            if (got == 0) break;
        }
        return taken;
    }

    bool ReadByte(std::uint8_t& byte) { return Take(&byte, 1) == 1; }

    // The bytes after the walk, counted, not kept.
    std::size_t CountRest() { return ended_ ? 0 : source_.SkipRest(); }

private:
    std::size_t Take(std::uint8_t* to, std::size_t count) {
        std::size_t got = 0;
        while (got < count && !ended_) {
            const std::size_t piece = source_.Read(to + got, count - got);
            if (piece == 0) ended_ = true;
            got += piece;
        }
        at_ += got;
        return got;
    }

    ByteSource& source_;
    std::size_t at_ = 0;
    bool ended_ = false;
};

void Note(DecodedBlock& block, std::size_t offset, std::string message) {
    block.problems.push_back(Problem{offset, std::move(message)});
}

std::string CutWord(const std::string& what, const Word& word) {
    return what + " is cut off after " + Str(word.present) + " of its 4 bytes: a reader takes it as " + Str(word.value) +
           (word.value != 0 ? " (the missing bytes as 0)" : "");
}

// The records a reader keeps when it stops at the current count.
std::string Keeping(const DecodedBlock& block) {
    if (block.records.empty()) return "keeping no record";
    if (block.records.size() == 1) return "keeping the record before it";
    return "keeping the " + Str(block.records.size()) + " records before it";
}

const std::string kAboveLimit = "above " + Str(kNameSizeLimit) + ", the longest name a reader takes";
// After a record that the block's end cuts short, the next count reads as 0.
const std::string kEndsAtTheEnd = "then ends the records at the end of the block";

void EndAt(DecodedBlock& block, ReadEnd end, std::size_t offset, const Word& count) {
    block.end = end;
    block.endOffset = offset;
    block.endValue = count.value;
    block.endBytes = count.present;
    block.hasEnd = end == ReadEnd::Terminator && count.present == 4;
}

// The walk itself, up to where the reader stops. Returns the text that names what
// stands before bytes that the reader would leave unread, or null when the walk
// went on to the end of the block.
const char* Walk(Cursor& cursor, DecodedBlock& block) {
    const Word version = cursor.ReadWord();
    block.version = version.value;
    block.hasVersion = version.present == 4;
    if (version.present == 0) {
        block.end = ReadEnd::OtherVersion;
        Note(block, 0, "the file is empty, which is not the empty block: that one is the 4 bytes 00 00 00 00, which "
                       "the machine writes while its host reports version 0; a reader takes version as 0 and "
                       "restores nothing");
        return nullptr;
    }
    if (!block.hasVersion) {
        std::string message = CutWord("the version", version);
        if (block.version < kOldestBlockVersion) {
            block.end = ReadEnd::OtherVersion;
            message += ", below 1000: it stops there, sets no position and keeps no record";
        } else if (block.version == kBlockVersion) {
            block.readsPos = true;
            message += ", sets the position 0 from the missing pos and keeps no record";
        } else {
            message += block.version == kOldestBlockVersion ? ", " : ", reads it as 1000, ";
            message += "sets no position and keeps no record";
        }
        Note(block, 0, message);
        return nullptr;
    }
    if (block.version < kOldestBlockVersion) {
        block.end = ReadEnd::OtherVersion;
        // Version 0 is the whole block that the machine writes while its host reports
        // version 0: exactly what its writer meant.
        if (block.version != 0)
            Note(block, 0, "version " + Str(block.version) +
                               " is below 1000: a reader stops here, sets no position and restores no mute state");
        return "the version";
    }
    if (block.version > kBlockVersion)
        Note(block, 0, "version " + Str(block.version) +
                           " is newer than 1001: a reader takes it as 1000 and reads the word at offset 4 as the "
                           "first count, not as a position");

    block.readsPos = block.version == kBlockVersion;
    if (block.readsPos) {
        const Word pos = cursor.ReadWord();
        block.pos = pos.value;
        block.hasPos = pos.present == 4;
        if (pos.present == 0) {
            Note(block, 4, "the block ends before pos: a reader sets the position 0 and restores no mute state");
            return nullptr;
        }
        if (!block.hasPos) {
            Note(block, 4, "pos is cut off after " + Str(pos.present) + " of its 4 bytes: a reader sets the position " +
                               Str(pos.value) + (pos.value != 0 ? " (the missing bytes as 0)" : "") +
                               " and keeps no record");
            return nullptr;
        }
    }

    for (;;) {
        const std::size_t countAt = cursor.At();
        const Word count = cursor.ReadWord();
        if (count.present == 0) {
            EndAt(block, ReadEnd::Terminator, countAt, count);
            Note(block, countAt, "the terminator is missing: the block ends where a count or the terminator should "
                                 "stand; a reader takes it as 0 and ends the records there, " + Keeping(block));
            return nullptr;
        }
        const std::string which = "record " + Str(block.records.size() + 1);
        if (count.present < 4) {
            // A cut count has no sign byte, so it is 0 or above.
            std::string message = CutWord("the count", count);
            if (count.value == 0) {
                EndAt(block, ReadEnd::Terminator, countAt, count);
                message += " and ends the records there, " + Keeping(block);
            } else if (count.value > kNameSizeLimit) {
                EndAt(block, ReadEnd::NameTooLong, countAt, count);
                message += ", " + kAboveLimit + ": it stops there, " + Keeping(block);
            } else {
                DecodedRecord record;
                record.offset = countAt;
                record.n = count.value;
                record.countBytes = count.present;
                block.records.push_back(std::move(record));
                message += " and keeps " + which + " as " + Counted(static_cast<std::size_t>(count.value),
                                                                     "zero name byte", "zero name bytes") +
                           " with mute 0, " + kEndsAtTheEnd;
            }
            Note(block, countAt, message);
            return nullptr;
        }
        if (count.value <= 0) {
            EndAt(block, ReadEnd::Terminator, countAt, count);
            if (count.value < 0)
                Note(block, countAt, "count " + Str(count.value) +
                                         " is negative: a reader ends the records here as at a terminator");
            return "the terminator";
        }
        if (count.value > kNameSizeLimit) {
            EndAt(block, ReadEnd::NameTooLong, countAt, count);
            Note(block, countAt, "count " + Str(count.value) + " is " + kAboveLimit + ": the reader stops here, " +
                                     Keeping(block));
            return "that count";
        }

        DecodedRecord record;
        record.offset = countAt;
        record.n = count.value;
        const std::size_t wanted = static_cast<std::size_t>(count.value);
        const std::size_t present = cursor.ReadInto(record.name, wanted);
        if (present < wanted) {
            Note(block, countAt + 4, which + " declares " + Counted(wanted, "name byte", "name bytes") + " but only " +
                                         Str(present) + (present == 1 ? " remains" : " remain") +
                                         ": the record is cut off; a reader keeps it with the missing name "
                                         "bytes as zeros and mute 0, " + kEndsAtTheEnd);
            block.records.push_back(std::move(record));
            return nullptr;
        }
        if (!cursor.ReadByte(record.mute)) {
            record.mute = 0;
            Note(block, cursor.At(), which + " ends before its mute byte: the record is cut off; a reader keeps it "
                                             "with mute 0, " + kEndsAtTheEnd);
            block.records.push_back(std::move(record));
            return nullptr;
        }
        record.hasMute = true;
        block.records.push_back(std::move(record));
    }
}

}  // namespace

std::size_t ByteSource::SkipRest() {
    std::uint8_t piece[4096];
    std::size_t rest = 0;
    for (std::size_t got; (got = Read(piece, sizeof piece)) > 0;) rest += got;
    return rest;
}

std::string Counted(std::size_t count, const char* one, const char* many) {
    return Str(count) + " " + (count == 1 ? one : many);
}

DecodedBlock DecodeBlock(ByteSource& source) {
    DecodedBlock block;
    Cursor cursor(source);
    const char* stoppedAfter = Walk(cursor, block);
    // Wherever the block ends inside a value, the reader goes on taking zeros and
    // so reads it all; where it stops before the end, the rest is only counted.
    block.readTo = cursor.At();
    const std::size_t rest = stoppedAfter ? cursor.CountRest() : 0;
    block.size = block.readTo + rest;
    if (rest > 0)
        Note(block, block.readTo, Counted(rest, "byte", "bytes") + " after " + stoppedAfter +
                                      ", which a reader never reads");
    return block;
}

DecodedBlock DecodeBlock(const std::uint8_t* bytes, std::size_t size) {
    MemorySource source(bytes, size);
    return DecodeBlock(source);
}

std::string ShowBytes(const std::vector<std::uint8_t>& bytes, std::size_t limit) {
    std::string shown;
    const std::size_t count = std::min(limit, bytes.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte == '"' || byte == '\\') {
            shown += '\\';
            shown += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += static_cast<char>(byte);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

std::string DescribeTermination(const DecodedRecord& record) {
    const auto n = static_cast<std::size_t>(record.n);
    if (record.name.empty() && n == 1) return "its one byte is not there; a reader takes it as a zero";
    if (record.name.empty() && n > 0) return "none of its " + Str(n) + " bytes are there; a reader takes them all as zeros";
    if (record.name.size() < n) {
        const std::size_t missing = n - record.name.size();
        return "cut off after " + Str(record.name.size()) + " of its " + Str(n) + " bytes; a reader takes the other " +
               (missing == 1 ? std::string("one as a zero") : Str(missing) + " as zeros");
    }
    const auto zero = std::find(record.name.begin(), record.name.end(), std::uint8_t{0});
    if (zero == record.name.end()) return "no terminating zero";
    const auto at = static_cast<std::size_t>(zero - record.name.begin());
    if (at + 1 == record.name.size()) return "zero-terminated";
    return "its text ends at the zero at name byte " + Str(at) + "; the bytes after it take no part in a match";
}

namespace {

constexpr std::size_t kShownNameBytes = 256;

std::string Line(std::size_t offset, const std::string& field, const std::string& value) {
    char head[48];
    std::snprintf(head, sizeof head, "%8zu  %-12s", offset, field.c_str());
    return head + value + "\n";
}

std::string RecordValue(const DecodedRecord& record) {
    std::string value = "n " + Str(record.n) + (record.countBytes < 4 ? " (cut off)" : "") + "  mute " +
                        Str(std::int32_t{record.mute}) + (record.hasMute ? "" : " (missing)") + "  name \"";
    // The one terminating zero is the writer's form, not part of the name.
    std::vector<std::uint8_t> shown = record.name;
    const std::string termination = DescribeTermination(record);
    if (termination == "zero-terminated") shown.pop_back();
    value += ShowBytes(shown, kShownNameBytes) + "\"";
    if (shown.size() > kShownNameBytes) value += "... (" + Counted(shown.size() - kShownNameBytes, "more byte", "more bytes") + ")";
    return value + " (" + termination + ")";
}

}  // namespace

std::string FormatReport(const std::string& fileName, const DecodedBlock& block) {
    std::string out = fileName + ": " + Counted(block.size, "byte", "bytes") + "\n";
    out += "  offset  field       value\n";
    if (block.size > 0) out += Line(0, "version", Str(block.version) + (block.hasVersion ? "" : " (cut off)"));
    if (block.readsPos && (block.hasPos || block.size > 4))
        out += Line(4, "pos", Str(block.pos) + (block.hasPos ? "" : " (cut off)"));
    for (std::size_t i = 0; i < block.records.size(); ++i)
        out += Line(block.records[i].offset, "record " + Str(i + 1), RecordValue(block.records[i]));
    const bool endCut = block.endBytes < 4;
    if (block.end == ReadEnd::Terminator && block.endBytes > 0)
        out += Line(block.endOffset, "terminator",
                    Str(block.endValue) + (block.endValue < 0 ? " (negative count)" : "") + (endCut ? " (cut off)" : ""));
    if (block.end == ReadEnd::NameTooLong)
        out += Line(block.endOffset, "count",
                    Str(block.endValue) + (endCut ? " (cut off; above the name limit)" : " (above the name limit)"));

    for (const Problem& problem : block.problems)
        out += "problem at offset " + Str(problem.offset) + ": " + problem.message + "\n";
    if (block.Good() && block.end == ReadEnd::OtherVersion)
        out += "good: the empty block that the machine writes while its host reports version 0; a reader takes "
               "version 0 from it, sets no position and restores no mute state\n";
    else if (block.Good())
        out += "good: a reader takes every byte as its writer meant (" +
               Counted(block.records.size(), "record", "records") + ")\n";
    else
        out += "bad: a reader would stop early or read this block otherwise than its writer meant\n";
    return out;
}

}  // namespace blockcheck
