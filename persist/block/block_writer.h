// The one writer of the saved block (its format: block_format.h), beside its one
// reader (block_reader.h): a full block is its start, its records and its end; a
// host that reports version 0 gets the empty block. Each value is one Write of the
// host's stream, as the reader takes them.
#pragma once

#include <cstdint>

class DataOutput;

// version 1001, then pos.
void WriteBlockStart(DataOutput& output, std::int32_t position) noexcept;
// n, then the n bytes of name as one Write, then the mute byte.
void WriteBlockRecord(DataOutput& output, const char* name, std::int32_t count, std::uint8_t mute) noexcept;
// The terminator after the records.
void WriteBlockEnd(DataOutput& output) noexcept;
// The single word 0.
void WriteEmptyBlock(DataOutput& output) noexcept;
