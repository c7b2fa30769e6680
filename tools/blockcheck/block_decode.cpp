#include "tools/blockcheck/block_decode.h"

#include <optional>

#include "persist/block/block_format.h"
#include "tools/blockcheck/block_cursor.h"

namespace blockcheck {

namespace {

std::string Str(std::size_t value) { return std::to_string(value); }
std::string Str(std::int32_t value) { return std::to_string(value); }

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

// Where a step leaves the walk: on to the next step, or stopped. A stop names what
// stands before bytes that the reader would leave unread, or is null when the walk
// went on to the end of the block.
using Stop = std::optional<const char*>;
constexpr Stop kGoOn = std::nullopt;
constexpr const char* kAtTheEnd = nullptr;

// The first word: an empty file, a cut version, a version below 1000 or a newer one.
Stop ReadVersion(Cursor& cursor, DecodedBlock& block) {
    const Word version = cursor.ReadWord();
    block.version = version.value;
    block.hasVersion = version.present == 4;
    if (version.present == 0) {
        block.end = ReadEnd::OtherVersion;
        Note(block, 0, "the file is empty, which is not the empty block: that one is the 4 bytes 00 00 00 00, which "
                       "the machine writes while its host reports version 0; a reader takes version as 0 and "
                       "restores nothing");
        return kAtTheEnd;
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
        return kAtTheEnd;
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
    return kGoOn;
}

// The position word, which only a version-1001 block has.
Stop ReadPos(Cursor& cursor, DecodedBlock& block) {
    if (!block.readsPos) return kGoOn;
    const Word pos = cursor.ReadWord();
    block.pos = pos.value;
    block.hasPos = pos.present == 4;
    if (pos.present == 0) {
        Note(block, 4, "the block ends before pos: a reader sets the position 0 and restores no mute state");
        return kAtTheEnd;
    }
    if (!block.hasPos) {
        Note(block, 4, "pos is cut off after " + Str(pos.present) + " of its 4 bytes: a reader sets the position " +
                           Str(pos.value) + (pos.value != 0 ? " (the missing bytes as 0)" : "") +
                           " and keeps no record");
        return kAtTheEnd;
    }
    return kGoOn;
}

// A count that the block's end cuts short: it has no sign byte, so it is 0 or above.
Stop CutCount(DecodedBlock& block, std::size_t countAt, const Word& count) {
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
        message += " and keeps record " + Str(block.records.size()) + " as " +
                   Counted(static_cast<std::size_t>(count.value), "zero name byte", "zero name bytes") +
                   " with mute 0, " + kEndsAtTheEnd;
    }
    Note(block, countAt, message);
    return kAtTheEnd;
}

// The count before a record: the end of the records, a name too long, or a name to read.
Stop ReadCount(Cursor& cursor, DecodedBlock& block, Word& count) {
    const std::size_t countAt = cursor.At();
    count = cursor.ReadWord();
    if (count.present == 0) {
        EndAt(block, ReadEnd::Terminator, countAt, count);
        Note(block, countAt, "the terminator is missing: the block ends where a count or the terminator should "
                             "stand; a reader takes it as 0 and ends the records there, " + Keeping(block));
        return kAtTheEnd;
    }
    if (count.present < 4) return CutCount(block, countAt, count);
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
    return kGoOn;
}

// The name and the mute byte of a record whose count is whole and in range.
Stop ReadRecord(Cursor& cursor, DecodedBlock& block, const Word& count) {
    DecodedRecord record;
    record.offset = cursor.At() - 4;
    record.n = count.value;
    const std::string which = "record " + Str(block.records.size() + 1);
    const std::size_t wanted = static_cast<std::size_t>(count.value);
    const std::size_t present = cursor.ReadInto(record.name, wanted);
    if (present < wanted) {
        Note(block, record.offset + 4, which + " declares " + Counted(wanted, "name byte", "name bytes") +
                                           " but only " + Str(present) + (present == 1 ? " remains" : " remain") +
                                           ": the record is cut off; a reader keeps it with the missing name "
                                           "bytes as zeros and mute 0, " + kEndsAtTheEnd);
        block.records.push_back(std::move(record));
        return kAtTheEnd;
    }
    if (!cursor.ReadByte(record.mute)) {
        record.mute = 0;
        Note(block, cursor.At(), which + " ends before its mute byte: the record is cut off; a reader keeps it "
                                         "with mute 0, " + kEndsAtTheEnd);
        block.records.push_back(std::move(record));
        return kAtTheEnd;
    }
    record.hasMute = true;
    block.records.push_back(std::move(record));
    return kGoOn;
}

// Records up to the count that ends them, or up to the checker's walk limit.
Stop ReadRecords(Cursor& cursor, DecodedBlock& block) {
    for (;;) {
        if (cursor.At() >= kWalkLimit) {
            block.sizeKnown = false;
            Note(block, cursor.At(), "the records go on past " + Counted(kWalkLimit, "byte", "bytes") +
                                         ", more than any song's block holds: the checker reads no further (" +
                                         Counted(block.records.size(), "record", "records") + " so far)");
            return kAtTheEnd;
        }
        Word count;
        if (const Stop stop = ReadCount(cursor, block, count)) return stop;
        if (const Stop stop = ReadRecord(cursor, block, count)) return stop;
    }
}

// The walk, step by step, up to where the reader stops.
const char* Walk(Cursor& cursor, DecodedBlock& block) {
    if (const Stop stop = ReadVersion(cursor, block)) return *stop;
    if (const Stop stop = ReadPos(cursor, block)) return *stop;
    return *ReadRecords(cursor, block);
}

// What lies after where the reader stops: counted, not kept, and only up to a
// bounded tail when the source cannot tell its length.
void CountTheRest(Cursor& cursor, DecodedBlock& block, const char* stoppedAfter) {
    bool more = false;
    const std::size_t rest = stoppedAfter ? cursor.CountRest(more) : 0;
    block.size = block.readTo + rest;
    if (more) block.sizeKnown = false;
    if (rest > 0)
        Note(block, block.readTo, (more ? "more than " : "") + Counted(rest, "byte", "bytes") + " after " +
                                      stoppedAfter + ", which a reader never reads" +
                                      (more ? " (the checker takes no more of them)" : ""));
}

}  // namespace

DecodedBlock DecodeBlock(ByteSource& source) {
    DecodedBlock block;
    Cursor cursor(source);
    const char* stoppedAfter = Walk(cursor, block);
    // Wherever the block ends inside a value, the reader goes on taking zeros and
    // so reads it all; where it stops before the end, the rest is only counted.
    block.readTo = cursor.At();
    CountTheRest(cursor, block, stoppedAfter);
    return block;
}

DecodedBlock DecodeBlock(const std::uint8_t* bytes, std::size_t size) {
    MemorySource source(bytes, size);
    return DecodeBlock(source);
}

}  // namespace blockcheck
