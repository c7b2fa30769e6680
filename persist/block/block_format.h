// The saved block of one instance inside the song: little-endian signed 32-bit
// words and single bytes.
//
//   version 1001 | pos | records... | 0        (a record: n, n name bytes, mute byte)
//   0                                          (the empty block, when the host version is 0)
//
// On reading, a version below 1000 ends the block, 1000 and above 1001 have no pos,
// and any count of 0 or below ends the records. Its one reader and its one writer
// stand beside this header, and take each word through the two functions below.
#pragma once

#include <bit>
#include <cstdint>

#include "host/data_streams.h"

static_assert(std::endian::native == std::endian::little, "the block's words are little-endian as they lie in memory");

constexpr std::int32_t kBlockVersion = 1001;
constexpr std::int32_t kOldestBlockVersion = 1000;

// The longest stored name the reader takes. Machine names are typed by musicians and
// run to a few dozen bytes; a count beyond this is damage, and taking it as a buffer
// size would let a few bytes of a song claim a large part of a 32-bit host's memory.
constexpr std::int32_t kNameSizeLimit = 64 * 1024;

// A word the stream leaves unwritten reads as 0, so data that ends early ends the block.
inline std::int32_t ReadWord(DataInput& input) noexcept {
    std::int32_t value = 0;
    input.Read(&value, sizeof value);
    return value;
}

inline void WriteWord(DataOutput& output, std::int32_t value) noexcept { output.Write(&value, sizeof value); }
