#include "tools/blockcheck/block_decode.h"

#include <algorithm>
#include <cstdio>

#include "persist/saved_block.h"

namespace blockcheck {

namespace {

std::string Str(std::size_t value) { return std::to_string(value); }
std::string Str(std::int32_t value) { return std::to_string(value); }

// One 32-bit word as the reader takes it: least significant byte first, bytes
// past the end of the block left at 0.
struct Word {
    std::int32_t value = 0;
    std::size_t present = 0;  // 0 to 4
};

Word WordAt(const std::uint8_t* bytes, std::size_t size, std::size_t at) {
    Word word;
    std::uint32_t raw = 0;
    word.present = at < size ? std::min<std::size_t>(4, size - at) : 0;
    for (std::size_t i = 0; i < word.present; ++i) raw |= std::uint32_t{bytes[at + i]} << (8 * i);
    word.value = static_cast<std::int32_t>(raw);
    return word;
}

void Note(DecodedBlock& block, std::size_t offset, std::string message) {
    block.problems.push_back(Problem{offset, std::move(message)});
}

void NoteTrailing(DecodedBlock& block, std::size_t at, const std::string& after) {
    if (at < block.size)
        Note(block, at, Str(block.size - at) + " byte(s) after " + after + ", which a reader never reads");
}

std::string CutWord(const std::string& what, const Word& word) {
    return what + " is cut off after " + Str(word.present) + " of its 4 bytes: a reader takes it as " + Str(word.value) +
           (word.value != 0 ? " (the missing bytes as 0)" : "");
}

// The records a reader keeps when it stops at the current count.
std::string Keeping(const DecodedBlock& block) {
    if (block.records.empty()) return "keeping no record";
    return "keeping the " + Str(block.records.size()) + " record(s) before it";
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

}  // namespace

DecodedBlock DecodeBlock(const std::uint8_t* bytes, std::size_t size) {
    DecodedBlock block;
    block.size = size;
    // Wherever the block ends inside a value, the reader goes on taking zeros and
    // so reads it all; the cases below that stop earlier say so.
    block.readTo = size;

    const Word version = WordAt(bytes, size, 0);
    block.version = version.value;
    block.hasVersion = version.present == 4;
    if (version.present == 0) {
        block.end = ReadEnd::OtherVersion;
        Note(block, 0, "the block is empty: a reader takes version as 0 and restores nothing");
        return block;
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
        return block;
    }
    std::size_t at = 4;
    if (block.version < kOldestBlockVersion) {
        block.end = ReadEnd::OtherVersion;
        block.readTo = at;
        std::string message = "version " + Str(block.version) +
                              " is below 1000: a reader stops here, sets no position and restores no mute state";
        if (block.version == 0 && size == 4) message += " (the empty block of a host that reported version 0)";
        Note(block, 0, message);
        NoteTrailing(block, at, "the version");
        return block;
    }
    if (block.version > kBlockVersion)
        Note(block, 0, "version " + Str(block.version) +
                           " is newer than 1001: a reader takes it as 1000 and reads the word at offset 4 as the "
                           "first count, not as a position");

    block.readsPos = block.version == kBlockVersion;
    if (block.readsPos) {
        const Word pos = WordAt(bytes, size, at);
        block.pos = pos.value;
        block.hasPos = pos.present == 4;
        if (pos.present == 0) {
            Note(block, at, "the block ends before pos: a reader sets the position 0 and restores no mute state");
            return block;
        }
        if (!block.hasPos) {
            Note(block, at, "pos is cut off after " + Str(pos.present) + " of its 4 bytes: a reader sets the position " +
                                Str(pos.value) + (pos.value != 0 ? " (the missing bytes as 0)" : "") +
                                " and keeps no record");
            return block;
        }
        at += 4;
    }

    for (;;) {
        const std::size_t countAt = at;
        const Word count = WordAt(bytes, size, countAt);
        if (count.present == 0) {
            EndAt(block, ReadEnd::Terminator, countAt, count);
            Note(block, countAt, "the terminator is missing: the block ends where a count or the terminator should "
                                 "stand; a reader takes it as 0 and ends the records there, " + Keeping(block));
            return block;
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
                message += " and keeps " + which + " as " + Str(count.value) + " zero name byte(s) with mute 0, " +
                           kEndsAtTheEnd;
            }
            Note(block, countAt, message);
            return block;
        }
        at += 4;
        if (count.value <= 0) {
            EndAt(block, ReadEnd::Terminator, countAt, count);
            block.readTo = at;
            if (count.value < 0)
                Note(block, countAt, "count " + Str(count.value) +
                                         " is negative: a reader ends the records here as at a terminator");
            NoteTrailing(block, at, "the terminator");
            return block;
        }
        if (count.value > kNameSizeLimit) {
            EndAt(block, ReadEnd::NameTooLong, countAt, count);
            block.readTo = at;
            Note(block, countAt, "count " + Str(count.value) + " is " + kAboveLimit + ": the reader stops here, " +
                                     Keeping(block));
            NoteTrailing(block, at, "that count");
            return block;
        }

        DecodedRecord record;
        record.offset = countAt;
        record.n = count.value;
        const std::size_t wanted = static_cast<std::size_t>(count.value);
        const std::size_t present = std::min(wanted, size - at);
        record.name.assign(bytes + at, bytes + at + present);
        at += present;
        if (present < wanted) {
            Note(block, countAt + 4, which + " declares " + Str(count.value) + " name byte(s) but only " + Str(present) +
                                         " remain: the record is cut off; a reader keeps it with the missing name "
                                         "bytes as zeros and mute 0, " + kEndsAtTheEnd);
            block.records.push_back(std::move(record));
            return block;
        }
        if (at == size) {
            Note(block, at, which + " ends before its mute byte: the record is cut off; a reader keeps it with mute 0, " +
                                kEndsAtTheEnd);
            block.records.push_back(std::move(record));
            return block;
        }
        record.hasMute = true;
        record.mute = bytes[at++];
        block.records.push_back(std::move(record));
    }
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
    if (record.name.empty() && n > 0) return "none of its " + Str(n) + " bytes are there; a reader takes them all as zeros";
    if (record.name.size() < n)
        return "cut off after " + Str(record.name.size()) + " of its " + Str(n) + " bytes; a reader takes the other " +
               Str(n - record.name.size()) + " as zeros";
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
    if (shown.size() > kShownNameBytes) value += "... (" + Str(shown.size() - kShownNameBytes) + " more bytes)";
    return value + " (" + termination + ")";
}

}  // namespace

std::string FormatReport(const std::string& fileName, const DecodedBlock& block) {
    std::string out = fileName + ": " + Str(block.size) + " bytes\n";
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
    if (block.Good())
        out += "good: a reader takes every byte as its writer meant (" + Str(block.records.size()) + " record(s))\n";
    else
        out += "bad: a reader would stop early or read this block otherwise than its writer meant\n";
    return out;
}

}  // namespace blockcheck
