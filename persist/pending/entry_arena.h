// The entries of one load, back to back in one arena, each with its name bytes right
// after it, so that a lookup finds both in one place; beside them, in stored order, a
// dense array of each name's key, so that a walk looking ahead compares keys before it
// touches an entry. An entry is known by where it starts in the arena; it stays where
// it is, whatever walks take it, until the list is destroyed.
//
// Every entry is taken by at most one walk at a time: the restore, for good, or the
// rehearsal that marked it, for that rehearsal only. The arena keeps which, and the
// count of entries the restore has not taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "persist/pending/pending_entry.h"

// A quick key of a name: its length and its last four bytes, where the names of one
// song most often differ ("Machine 1", "Machine 2").
inline std::uint32_t NameKey(const char* text, std::uint32_t length) noexcept {
    std::uint32_t tail = 0;
    if (length >= sizeof tail) {
        std::memcpy(&tail, text + length - sizeof tail, sizeof tail);
    } else {
        for (std::uint32_t i = 0; i < length; ++i) tail = tail << 8 | static_cast<unsigned char>(text[i]);
    }
    return tail ^ length * 0x9E3779B1u;
}

// A name as the host listed it: its text up to its zero, its length and its key.
struct ListedName {
    const char* text;
    std::uint32_t length;
    std::uint32_t key;

    static ListedName Of(const char* text) noexcept {
        const auto length = static_cast<std::uint32_t>(std::strlen(text));
        return {text, length, NameKey(text, length)};
    }
};

class EntryArena {
public:
    // Which walk took an entry: none, the restore, or the rehearsal of that mark.
    using Mark = std::uint32_t;
    static constexpr Mark kUntaken = 0;
    static constexpr Mark kRestored = UINT32_MAX;

    // Where no entry starts: the end of a chain.
    static constexpr std::uint32_t kNoEntry = UINT32_MAX;
    // Every entry starts below this, and the count of entries stays below it, so that
    // the tables over the arena may give it a meaning of their own.
    static constexpr std::uint32_t kPlaceLimit = UINT32_MAX - 1;
    // Entries start at multiples of this: the low bits of a place are always clear.
    static constexpr std::uint32_t kEntryAlignment = 4;
    // The longest name an entry holds: its text's length takes 24 bits.
    static constexpr std::int32_t kLongestName = (1 << 24) - 1;

    // An entry as a walk in stored order knows it: its number and where it starts.
    struct Place {
        std::uint32_t index;
        std::uint32_t at;
    };

    EntryArena() noexcept = default;
    ~EntryArena();
    EntryArena(const EntryArena&) = delete;
    EntryArena& operator=(const EntryArena&) = delete;

    // The zero-filled buffer for the next entry's n name bytes, to be followed by
    // Append; null, with the arena unchanged, when no memory is left for the entry or
    // n is not between 1 and kLongestName.
    char* NameBuffer(std::int32_t size) noexcept;
    // Appends the entry whose name was read into the buffer that NameBuffer gave.
    void Append(std::uint8_t mute) noexcept;

    std::uint32_t Count() const noexcept { return count_; }          // entries, taken or not
    std::size_t PendingCount() const noexcept { return pendingCount_; }  // not taken by the restore
    Place First() const noexcept { return {0, 0}; }
    bool IsEntry(Place place) const noexcept { return place.index < count_; }
    Place After(Place place) const noexcept { return {place.index + 1, After(place.at)}; }

    std::uint32_t KeyAt(std::uint32_t index) const noexcept { return keys_[index]; }
    std::uint32_t LengthAt(std::uint32_t at) const noexcept { return RecordAt(at).length; }
    const char* NameAt(std::uint32_t at) const noexcept { return arena_ + at + sizeof(Record); }
    ListedName NameOf(Place place) const noexcept { return {NameAt(place.at), LengthAt(place.at), keys_[place.index]}; }

    // Whether the restore, or the walk of this mark, has taken the entry.
    bool TakenBy(std::uint32_t at, Mark walk) const noexcept {
        const Mark taken = RecordAt(at).takenBy;
        return taken == kRestored || taken == walk;
    }
    // Takes the entry for the walk of this mark; one the restore takes is no longer pending.
    std::uint8_t Take(std::uint32_t at, Mark walk) noexcept {
        Record& record = RecordAt(at);
        record.takenBy = walk;
        if (walk == kRestored) --pendingCount_;
        return static_cast<std::uint8_t>(record.mute);
    }
    // Every rehearsal's marks are forgotten: what the restore has not taken is untaken.
    void ForgetRehearsals() noexcept;

    // The entry's text equals the listed name, read up to its zero and no further:
    // the one comparison of a listing in stored order, before the name's length is known.
    bool TextEquals(std::uint32_t at, const char* listed) const noexcept {
        const std::uint32_t length = LengthAt(at);
        return std::strncmp(NameAt(at), listed, length) == 0 && listed[length] == '\0';
    }
    bool TextEquals(std::uint32_t at, const ListedName& listed) const noexcept {
        return LengthAt(at) == listed.length && std::memcmp(NameAt(at), listed.text, listed.length) == 0;
    }
    // As TextEquals, for an entry whose place is known: its key is compared first.
    bool NameEquals(Place place, const ListedName& listed) const noexcept {
        return keys_[place.index] == listed.key && TextEquals(place.at, listed);
    }

    // The earliest entry in stored order of the name that neither the restore nor the
    // walk of this mark has taken, found by going through every entry; kNoEntry when
    // there is none.
    std::uint32_t Earliest(const ListedName& listed, Mark walk) const noexcept;

    // The next entry of its name in stored order, as the index by name chains them.
    std::uint32_t NextOfName(std::uint32_t at) const noexcept { return RecordAt(at).nextOfName; }
    void SetNextOfName(std::uint32_t at, std::uint32_t next) noexcept { RecordAt(at).nextOfName = next; }

    // Visits the entries still pending, in stored order.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (Place place = First(); IsEntry(place); place = After(place)) {
            const Record& record = RecordAt(place.at);
            if (record.takenBy != kRestored)
                visit(PendingEntry{NameAt(place.at), static_cast<std::int32_t>(record.size), record.length,
                                   static_cast<std::uint8_t>(record.mute)});
        }
    }

private:
    // An entry's header; its n name bytes follow it, padded to the entries' alignment.
    struct Record {
        std::uint32_t size;        // n
        std::uint32_t nextOfName;  // kNoEntry until an index chains it
        Mark takenBy;
        std::uint32_t length : 24; // of its text, at most n, so at most kLongestName
        std::uint32_t mute : 8;
    };
    static_assert(sizeof(Record) % kEntryAlignment == 0, "each entry starts where the one before ends");
    static_assert(Record{0, kNoEntry, kUntaken, kLongestName, 0}.length == kLongestName,
                  "the length holds the longest name");

    static std::size_t Span(std::size_t size) noexcept {
        return sizeof(Record) + ((size + kEntryAlignment - 1) & ~std::size_t{kEntryAlignment - 1});
    }
    const Record& RecordAt(std::uint32_t at) const noexcept {
        return *std::launder(reinterpret_cast<const Record*>(arena_ + at));
    }
    Record& RecordAt(std::uint32_t at) noexcept { return *std::launder(reinterpret_cast<Record*>(arena_ + at)); }
    std::uint32_t After(std::uint32_t at) const noexcept {
        return static_cast<std::uint32_t>(at + Span(RecordAt(at).size));
    }

    char* arena_ = nullptr;
    std::uint32_t used_ = 0;      // where the next entry goes
    std::size_t capacity_ = 0;
    std::uint32_t reserved_ = 0;  // the name bytes NameBuffer set aside for the next entry

    std::uint32_t* keys_ = nullptr;  // the key of each entry's name, in stored order
    std::uint32_t count_ = 0;
    std::size_t keysCapacity_ = 0;
    std::size_t pendingCount_ = 0;
};
