#include "persist/pending/entry_arena.h"

#include <bit>

#include "persist/pending/heap_array.h"

static_assert(std::endian::native == std::endian::little, "a name's first zero is the lowest byte of a word");

namespace {

// Names in the arena are read a word at a time: it keeps this many zero bytes beyond
// its last entry.
constexpr std::size_t kWord = sizeof(std::uint64_t);

// The length of a name's text: the place of its first zero byte among the n, or n.
std::uint32_t TextLength(const char* name, std::size_t n) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    for (std::size_t at = 0; at < n; at += kWord) {
        std::uint64_t word;
        std::memcpy(&word, name + at, kWord);
        // The lowest byte flagged is the first zero (little-endian: the first in memory).
        if (const std::uint64_t zeros = (word - kOnes) & ~word & (kOnes << 7)) {
            const std::size_t first = at + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
            return static_cast<std::uint32_t>(first < n ? first : n);
        }
    }
    return static_cast<std::uint32_t>(n);
}

}  // namespace

EntryArena::~EntryArena() {
    ReleaseHeapArray(arena_, capacity_);
    ReleaseHeapArray(keys_, keysCapacity_);
}

char* EntryArena::NameBuffer(std::int32_t size) noexcept {
    if (size <= 0 || size > kLongestName || count_ >= kPlaceLimit) return nullptr;
    const std::size_t span = Span(static_cast<std::size_t>(size));
    // Entries are known by where they start, in 32 bits, below kPlaceLimit.
    if (span + kWord >= kPlaceLimit - used_) return nullptr;
    if (!ReserveHeapArray(keys_, keysCapacity_, std::size_t{count_} + 1, 64)) return nullptr;
    if (!ReserveHeapArray(arena_, capacity_, used_ + span + kWord, 2048)) return nullptr;
    // Zeroed, with the word after it, so that a short read leaves defined bytes.
    char* name = arena_ + used_ + sizeof(Record);
    std::memset(name, 0, static_cast<std::size_t>(size) + kWord);
    reserved_ = static_cast<std::uint32_t>(size);
    return name;
}

void EntryArena::Append(std::uint8_t mute) noexcept {
    const char* name = NameAt(used_);
    const std::uint32_t length = TextLength(name, reserved_);
    new (arena_ + used_) Record{reserved_, kNoEntry, kUntaken, length, mute};
    keys_[count_++] = NameKey(name, length);
    used_ += static_cast<std::uint32_t>(Span(reserved_));
    reserved_ = 0;
    ++pendingCount_;
}

void EntryArena::ForgetRehearsals() noexcept {
    for (Place place = First(); IsEntry(place); place = After(place))
        if (RecordAt(place.at).takenBy != kRestored) RecordAt(place.at).takenBy = kUntaken;
}

std::uint32_t EntryArena::Earliest(const ListedName& listed, Mark walk) const noexcept {
    for (Place place = First(); IsEntry(place); place = After(place))
        if (NameEquals(place, listed) && !TakenBy(place.at, walk)) return place.at;
    return kNoEntry;
}
