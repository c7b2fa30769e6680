// Decodes a saved block byte by byte, the way the machine's reader walks it, and
// notes every place where that reader stops early or takes the bytes otherwise
// than their writer meant. Where the block ends inside a value, it tells what the
// reader makes of it: the missing bytes read as 0, so a cut word is the bytes that
// are there, a cut name is filled with zeros and a missing mute byte is 0. Takes
// from its source only the bytes the reader would take, then counts the rest
// without keeping it, up to a bounded tail; never allocates by a count found in the
// bytes, and ends on any source, an endless one included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace blockcheck {

struct DecodedRecord {
    std::size_t offset = 0;           // where its count starts
    std::int32_t n = 0;               // the count as the reader takes it
    std::size_t countBytes = 4;       // how many of the count's 4 bytes are there
    std::vector<std::uint8_t> name;   // the name bytes present, at most n; the reader takes the rest as zeros
    bool hasMute = false;             // false when the block ends before the mute byte
    std::uint8_t mute = 0;            // as the reader takes it: 0 when missing
};

struct Problem {
    std::size_t offset = 0;
    std::string message;
};

// Why the reader stops reading the block.
enum class ReadEnd {
    Terminator,    // a count of 0 or below, whole or cut, or the block's end where a count stands
    OtherVersion,  // a version below 1000, whole or cut
    NameTooLong,   // a count above the longest name the reader takes
};

struct DecodedBlock {
    std::size_t size = 0;
    bool hasVersion = false;   // all four bytes present
    std::int32_t version = 0;  // as the reader takes it: missing bytes read as 0
    bool readsPos = false;     // the reader takes a pos after the version and sets the position to it
    bool hasPos = false;       // all four bytes of pos present
    std::int32_t pos = 0;      // as the reader takes it: missing bytes read as 0
    std::vector<DecodedRecord> records;  // every record the reader keeps, cut ones included
    ReadEnd end = ReadEnd::Terminator;
    // The count that ended the records (a terminator, or a count above the name
    // limit), when at least one of its bytes is there.
    std::size_t endBytes = 0;
    std::size_t endOffset = 0;
    std::int32_t endValue = 0;  // as the reader takes it: missing bytes read as 0
    bool hasEnd = false;        // a complete count of 0 or below ended the records
    std::size_t readTo = 0;     // the bytes the reader takes from the block; it reads none after them
    // False when the source went on past what the checker takes (a device, a pipe, an
    // endless stream): then size counts only the bytes taken.
    bool sizeKnown = true;
    std::vector<Problem> problems;  // in the order of their offsets; empty for a good block

    bool Good() const { return problems.empty(); }
};

// Where the bytes come from: a file, or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to `count` of the next bytes into `to` and returns how many; 0 at the end.
    virtual std::size_t Read(std::uint8_t* to, std::size_t count) = 0;
    // Passes over the bytes left and returns how many it passed. The default reads
    // them a piece at a time and drops them, `limit` of them at most, and sets `more`
    // when the source holds bytes past them; a source that knows its length may
    // count them all without reading.
    virtual std::size_t SkipRest(std::size_t limit, bool& more);
};

// The most bytes that the checker takes after where the reader stops, when the
// source must be read to count them: as many as the longest name a reader takes.
constexpr std::size_t kTailLimit = 64 * 1024;
// The most bytes of records that the checker walks: far more than any song's block
// holds, so that an endless stream of records ends too.
constexpr std::size_t kWalkLimit = 4 * 1024 * 1024;

DecodedBlock DecodeBlock(ByteSource& source);
DecodedBlock DecodeBlock(const std::uint8_t* bytes, std::size_t size);

// The report's text (block_report.cpp).

// "1 byte", "2 bytes", "0 bytes".
std::string Counted(std::size_t count, const char* one, const char* many);

// A name shown safely: printable ASCII as it is, quote and backslash escaped,
// every other byte as \xNN; no more than `limit` bytes are shown.
std::string ShowBytes(const std::vector<std::uint8_t>& bytes, std::size_t limit = 256);

// How the name's terminating zero stands: "zero-terminated", "no terminating zero",
// a note that the text ends at an earlier zero, or how much of a cut name is there.
std::string DescribeTermination(const DecodedRecord& record);

// The whole report that the command prints for a block.
std::string FormatReport(const std::string& fileName, const DecodedBlock& block);

}  // namespace blockcheck
