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

class DataInput;
class DataOutput;
class PendingList;
class PositionAccessor;

constexpr std::int32_t kBlockVersion = 1001;
constexpr std::int32_t kOldestBlockVersion = 1000;

// The longest stored name the reader takes. Machine names are typed by musicians and
// run to a few dozen bytes; a count beyond this is damage, and taking it as a buffer
// size would let a few bytes of a song claim a large part of a 32-bit host's memory.
constexpr std::int32_t kNameSizeLimit = 64 * 1024;

void WriteWord(DataOutput& output, std::int32_t value) noexcept;

// What init made of a block, for the machine to account for.
struct BlockReading {
    enum class End {
        Terminator,    // a count of 0 or below: the block was read whole
        OtherVersion,  // a version below 1000: nothing after it was read
        NameTooLong,   // a count above kNameSizeLimit: the records before it are kept
        NoMemory,      // no memory for the next record: the records before it are kept
    };
    std::int32_t version = 0;
    bool positionSet = false;   // the block held a position, and it was handed to the accessor
    std::int32_t position = 0;  // the position set, when positionSet
    bool positionTook = false;  // and the host's position is it now (see PositionAccessor::Set)
    std::size_t records = 0;    // records appended to the pending list
    End end = End::Terminator;
};

// Sets the stored position at once (and says whether it took) and appends the stored records to the list.
BlockReading ReadSavedBlock(DataInput& input, PositionAccessor& position, PendingList& pending) noexcept;
