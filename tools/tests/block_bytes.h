// Saved blocks as the block tests write them: words, little-endian as the machine
// writes them, records, and damage as a song file may suffer it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace block_bytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes W(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}
inline Bytes RawRec(const Bytes& name, std::uint8_t mute) {  // exactly these name bytes
    return W(static_cast<std::int32_t>(name.size())) + name + Bytes{mute};
}
inline Bytes Rec(const std::string& name, std::uint8_t mute) {  // with its terminating zero, as the machine writes it
    return RawRec(Bytes(name.begin(), name.end()) + Bytes{0}, mute);
}
inline Bytes Cut(const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// One to three bytes of a block changed (to anything, or to -1, 0 or 1), put in, or
// the block cut there.
inline Bytes Damaged(Bytes bytes, std::mt19937& random) {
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

}  // namespace block_bytes
