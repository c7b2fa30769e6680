// What reading a saved block comes to, told two ways: by the machine's own reader
// run on the bytes, and by the block checker's decoding of them. The two must agree.
// And the other way round: the bytes a writer writes for what the checker decoded.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/blockcheck/block_decode.h"

namespace reader_account {

// A pending entry as the name match sees it: its byte count, its text up to the
// first zero, and its mute byte.
struct Kept {
    std::int32_t n = 0;
    std::string text;
    int mute = 0;
    bool operator==(const Kept&) const = default;
};

struct Reading {
    std::int32_t version = 0;
    std::vector<std::string> positionSets;  // the host's SetPosition calls, as "SetPosition(16)"
    std::vector<Kept> entries;
    std::string end;         // why the reading ended
    std::size_t readTo = 0;  // the bytes taken from the block
    bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& reading);

// The machine's reader on these bytes, through a host of version 2.
Reading MachineReading(const std::vector<std::uint8_t>& bytes);

// The block checker's account of the same bytes.
Reading CheckerReading(const std::vector<std::uint8_t>& bytes);

// The block that a writer writes for the decoded content, up to the terminator the
// checker found: a block the checker calls good is exactly these bytes.
std::vector<std::uint8_t> WrittenFor(const blockcheck::DecodedBlock& block);

}  // namespace reader_account
