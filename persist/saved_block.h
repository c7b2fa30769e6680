// The saved block of one instance inside the song: little-endian signed 32-bit
// words and single bytes.
//
//   version 1001 | pos | records... | 0        (a record: n, n name bytes, mute byte)
//   0                                          (the empty block, when the host version is 0)
//
// On reading, a version below 1000 ends the block, 1000 and above 1001 have no pos,
// and any count of 0 or below ends the records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

class DataInput;
class DataOutput;
class PendingList;

constexpr std::int32_t kBlockVersion = 1001;
constexpr std::int32_t kOldestBlockVersion = 1000;

// The longest stored name the reader takes. Machine names are typed by musicians and
// run to a few dozen bytes; a count beyond this is damage, and taking it as a buffer
// size would let a few bytes of a song claim a large part of a 32-bit host's memory.
constexpr std::int32_t kNameSizeLimit = 64 * 1024;

void WriteWord(DataOutput& output, std::int32_t value) noexcept;

// What the bytes of a block hold, as far as the reader took them: for init to apply
// and the machine to account for.
struct BlockReading {
    enum class End {
        Terminator,    // a count of 0 or below: the block was read whole
        OtherVersion,  // a version below 1000: nothing after it was read
        NameTooLong,   // a count above kNameSizeLimit: the records before it are kept
        NoMemory,      // no memory for the next record: the records before it are kept
    };
    std::int32_t version = 0;
    std::optional<std::int32_t> position;  // a block of version 1001 holds one
    std::size_t records = 0;               // records appended to the pending list
    End end = End::Terminator;
};

// The block is read in two steps, as it is written: its start, then its records.
// Init sets the position between the two, so that the host sees it set before any
// record is read, as it always has.
//
// The version and, in a block that holds one, the position; a version below 1000
// ends the reading here.
BlockReading ReadBlockStart(DataInput& input) noexcept;
// After the start, unless it ended the reading: appends the stored records to
// pending, and says in reading how the reading ended.
void ReadBlockRecords(DataInput& input, PendingList& pending, BlockReading& reading) noexcept;
