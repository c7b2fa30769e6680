// Damage as a song file may suffer it, for the block tests: one to three bytes of a
// block changed (to anything, or to -1, 0 or 1), put in, or the block cut there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<std::uint8_t> Damaged(std::vector<std::uint8_t> bytes, std::mt19937& random) {
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
        const std::size_t at = bytes.empty() ? 0 : random() % bytes.size();
        switch (random() % 4) {
        case 0: if (!bytes.empty()) bytes[at] = static_cast<std::uint8_t>(random()); break;
        case 1: if (!bytes.empty()) bytes[at] = static_cast<std::uint8_t>(random() % 3) - 1; break;
        case 2: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
        case 3: bytes.resize(at); break;
        }
    }
    return bytes;
}
