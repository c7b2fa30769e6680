// Decodes a saved block byte by byte, the way the machine's reader walks it, and
// notes every place where that reader stops early or takes the bytes otherwise
// than their writer meant. Never reads outside the given bytes, never allocates
// by a count found in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace blockcheck {

struct DecodedRecord {
    std::size_t offset = 0;           // where its count starts
    std::int32_t n = 0;               // the count as stored
    std::vector<std::uint8_t> name;   // the name bytes present, at most n
    bool hasMute = false;             // false when the block ends before the mute byte
    std::uint8_t mute = 0;
};

struct Problem {
    std::size_t offset = 0;
    std::string message;
};

struct DecodedBlock {
    std::size_t size = 0;
    bool hasVersion = false;   // all four bytes present
    std::int32_t version = 0;  // as the reader takes it: missing bytes read as 0
    bool readsPos = false;     // the reader takes a pos after the version
    bool hasPos = false;
    std::int32_t pos = 0;
    std::vector<DecodedRecord> records;
    bool hasEnd = false;       // a complete count of 0 or below ended the records
    std::size_t endOffset = 0;
    std::int32_t endValue = 0;
    std::vector<Problem> problems;  // in the order of their offsets; empty for a good block

    bool Good() const { return problems.empty(); }
};

DecodedBlock DecodeBlock(const std::uint8_t* bytes, std::size_t size);

// A name shown safely: printable ASCII as it is, quote and backslash escaped,
// every other byte as \xNN; no more than `limit` bytes are shown.
std::string ShowBytes(const std::vector<std::uint8_t>& bytes, std::size_t limit = 256);

// How the name's terminating zero stands: "zero-terminated", "no terminating zero",
// or a note that the text ends at an earlier zero.
std::string DescribeTermination(const DecodedRecord& record);

// The whole report that the command prints for a block.
std::string FormatReport(const std::string& fileName, const DecodedBlock& block);

}  // namespace blockcheck
