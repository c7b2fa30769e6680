// The saved block of one instance inside the song: little-endian signed 32-bit
// words and single bytes.
//
//   version 1001 | pos | records... | 0        (a record: n, n name bytes, mute byte)
//   0                                          (the empty block, when the host version is 0)
//
// On reading, a version below 1000 ends the block, 1000 and above 1001 have no pos,
// and any count of 0 or below ends the records.
#pragma once

#include <cstdint>

class DataInput;
class DataOutput;
class PendingList;
class PositionAccessor;

constexpr std::int32_t kBlockVersion = 1001;
constexpr std::int32_t kOldestBlockVersion = 1000;

void WriteWord(DataOutput& output, std::int32_t value) noexcept;

// Sets the stored position at once and appends the stored records to the list.
void ReadSavedBlock(DataInput& input, PositionAccessor& position, PendingList& pending) noexcept;
