// The one reader of the saved block (its format: block_format.h), beside its one
// writer (block_writer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

class DataInput;
class PendingList;

// What the bytes of a block hold, as far as the reader took them: for init to apply
// and the machine to account for.
struct BlockReading {
    enum class End {
        Terminator,    // a count of 0 or below: the block was read whole
        OtherVersion,  // a version below 1000: nothing after it was read
        NameTooLong,   // a count above kNameSizeLimit (block_format.h): the records before it are kept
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
