// Builds saved blocks byte by byte: signed 32-bit words, least significant byte
// first; a record is a count that includes the name's zero, the name with its zero,
// and the mute byte. The damaged forms are for tests of what a machine does with them.
//
//   Block().Version().Pos(16).Record("Kick", 1).Terminator().bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kit {

constexpr std::int32_t kBlockVersion = 1001;

class Block {
public:
    Block& Word(std::int32_t value);
    Block& Version(std::int32_t version = kBlockVersion) { return Word(version); }
    Block& Pos(std::int32_t position) { return Word(position); }
    Block& Record(const std::string& name, std::uint8_t mute);
    Block& Terminator() { return Word(0); }

    // Damage: a record whose count is given as it stands, followed by these name
    // bytes (no zero added) and the mute byte; any raw bytes.
    Block& RecordDeclaring(std::int32_t count, const std::string& nameBytes, std::uint8_t mute);
    Block& Raw(const std::vector<std::uint8_t>& raw);

    // A record of exactly these name bytes, its count their number: no zero added.
    Block& RawRecord(const std::vector<std::uint8_t>& nameBytes, std::uint8_t mute);
    // The block cut to its first size bytes (as it is, when it is no longer).
    Block& Cut(std::size_t size);
    // One to three bytes changed (to anything, or to -1, 0 or 1), put in, or the
    // block cut there: as a song file may suffer it, drawn from random.
    Block& Damage(std::mt19937& random);

    std::vector<std::uint8_t> bytes;
};

// The pos word of a block (bytes 4 to 7), or `otherwise` when the block is shorter.
std::int32_t PosOf(const std::vector<std::uint8_t>& block, std::int32_t otherwise = 0);

// The 32-bit word at an address of this process, read and written byte by byte.
std::int32_t WordAt(const void* address);
void SetWordAt(void* address, std::int32_t value);

}  // namespace kit
