/*
 * Hands the decoder its bytes in order and keeps count of them. ReadWord, ReadInto and ReadByte
 * all go through Take, which alone moves the cursor's position and marks the end. CountRest uses
 * up the source without moving that position, so it comes last.
 */
#include "tools/blockcheck/block_cursor.h"

#include <algorithm>
#include <cstring>

namespace blockcheck {

std::size_t ByteSource::SkipRest(std::size_t limit, bool& more) {
    std::uint8_t piece[4096];
    std::size_t rest = 0;
    more = false;
    while (rest < limit) {
        const std::size_t got = Read(piece, std::min(sizeof piece, limit - rest));
        if (got == 0) return rest;
        rest += got;
    }
    // At the limit: one byte more tells whether the source goes on.
    more = Read(piece, 1) > 0;
    return rest;
}

std::size_t MemorySource::Read(std::uint8_t* to, std::size_t count) {
    // The position never passes size_, so the subtraction cannot wrap.
    const std::size_t got = std::min(count, size_ - at_);
    if (got > 0) std::memcpy(to, bytes_ + at_, got);
    at_ += got;
    return got;
}

std::size_t MemorySource::SkipRest(std::size_t, bool& more) {
    const std::size_t rest = size_ - at_;
    at_ = size_;
    more = false;
    return rest;
}

Word Cursor::ReadWord() {
    std::uint8_t bytes[4] = {};
    Word word;
    word.present = Take(bytes, 4);
    std::uint32_t raw = 0;
    // Shifting as unsigned lets a top byte of 0x80 or more reach the sign bit. The bytes 01 02
    // alone give 0x0201, 513.
    for (std::size_t i = 0; i < word.present; ++i) raw |= std::uint32_t{bytes[i]} << (8 * i);
    word.value = static_cast<std::int32_t>(raw);
    return word;
}

std::size_t Cursor::ReadInto(std::vector<std::uint8_t>& to, std::size_t count) {
    std::uint8_t piece[4096];
    std::size_t taken = 0;
    while (taken < count) {
        const std::size_t got = Take(piece, std::min(sizeof piece, count - taken));
        to.insert(to.end(), piece, piece + got);
        taken += got;
        if (got == 0) break;
    }
    return taken;
}

std::size_t Cursor::CountRest(bool& more) {
    more = false;
    return ended_ ? 0 : source_.SkipRest(kTailLimit, more);
}

std::size_t Cursor::Take(std::uint8_t* to, std::size_t count) {
    std::size_t got = 0;
    // A source may return fewer bytes than asked, so only a read of 0 counts as the end; after it
    // the source is not asked again.
    while (got < count && !ended_) {
        const std::size_t piece = source_.Read(to + got, count - got);
        if (piece == 0) ended_ = true;
        got += piece;
    }
    at_ += got;
    return got;
}

}  // namespace blockcheck
