// The entries read from a saved block and not yet applied, in stored order.
//
// A host lists its machines mostly in the order in which they were saved, so a walk
// of a listing keeps a cursor in stored order: a listed name is first held against
// the entry at the cursor, and for a song listed in stored order that one comparison
// is the whole cost. A name that is not there is looked for further on; the few
// entries that this passes over (a machine deleted since the save) are kept aside and
// held against every later name, so that the front-most entry of a name is always
// the one taken. When a listing leaves stored order for good (many entries passed
// over, or much looking ahead) the walk goes on through an index by name, built then
// over the entries still pending: a song listed in any order costs the same per
// machine.
//
// A save before the restore rehearses it: each listing takes an entry exactly as the
// restore would, but for that rehearsal only, so the restore that follows finds every
// entry in place.
//
// The entries of one load lie in one arena, each with its name bytes after it, and
// every table comes from the C heap: no allocation raises, and one that fails leaves
// the list as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>

#include "persist/pending_entry.h"

class PendingList {
public:
    PendingList() noexcept = default;
    ~PendingList();
    PendingList(const PendingList&) = delete;
    PendingList& operator=(const PendingList&) = delete;

    // The zero-filled place for the next record's n name bytes, to be followed by
    // Append; null, with the list unchanged, when no memory is left for the record.
    char* NameSpace(std::int32_t size) noexcept;
    // Appends the record whose name was read into the place that NameSpace gave.
    void Append(std::uint8_t mute) noexcept;

    // Consumes the front-most pending entry whose name equals the listed one: its
    // mute byte, or nothing when no entry matches.
    std::optional<std::uint8_t> Consume(const char* listedName) noexcept;

    // Starts a rehearsal of the restore; the one before it is over.
    void StartRehearsal() noexcept;
    // What Consume would give for this listing at this point of the rehearsal.
    std::optional<std::uint8_t> Rehearse(const char* listedName) noexcept;

    bool Empty() const noexcept { return pendingCount_ == 0; }
    std::size_t Size() const noexcept { return pendingCount_; }

    // Visits the entries still pending, front to back.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (std::uint32_t at = 0; at < used_; at = After(at)) {
            const Record& record = RecordAt(at);
            if (record.takenIn != kConsumed)
                visit(PendingEntry{NameOf(at), static_cast<std::int32_t>(record.size), record.length,
                                   static_cast<std::uint8_t>(record.mute)});
        }
    }

private:
    static constexpr std::uint32_t kPending = 0;             // taken by no walk
    static constexpr std::uint32_t kConsumed = UINT32_MAX;   // taken by the restore, for good
    static constexpr std::uint32_t kEnd = UINT32_MAX;        // no further entry of a name
    static constexpr std::uint32_t kEmpty = UINT32_MAX - 1;  // a cell of the index never used
    static constexpr std::uint32_t kAside = 4;               // entries a walk keeps aside before it takes the index

    // An entry in the arena, its n name bytes right after it, so that a lookup finds
    // both in one place. Entries are known by where they start.
    struct Record {
        std::uint32_t size;        // n
        std::uint32_t next;        // the next entry of its name in stored order, once indexed
        std::uint32_t takenIn;     // kPending, kConsumed, or the mark of the rehearsal that took it
        std::uint32_t length : 24; // of its text, at most the name limit
        std::uint32_t mute : 8;
    };
    // An entry as a walk knows it: its number in stored order and where it lies.
    struct Place {
        std::uint32_t index;
        std::uint32_t at;
    };
    // One cell per distinct name: open addressing, probed linearly, at most half full.
    // A name's text is read at its front entry; once its entries are all taken the
    // cell matches nothing, which is the answer a probe for that name must give.
    struct Cell {
        std::uint32_t hash;
        std::uint32_t front;  // the first of its entries that the restore may not have taken; kEmpty when unused
    };
    // A rehearsal's own front of a cell, valid while mark is that rehearsal's.
    struct RehearsalFront {
        std::uint32_t front;
        std::uint32_t mark;
    };
    // One walk of a listing: the restore, or one rehearsal of it.
    struct Pass {
        std::uint32_t mark;          // what an entry taken in this walk is marked with
        Place cursor{0, 0};          // every entry before it is taken or kept aside
        Place aside[kAside] = {};    // entries passed over and left, in stored order
        std::uint32_t asideCount = 0;
        std::size_t lookedAhead = 0; // entries looked at beyond the cursor in all
        bool byIndex = false;        // gone over to the index for the rest of the walk
    };
    struct Listed {
        const char* text;
        std::uint32_t length;
        std::uint32_t key;
    };
    static std::size_t Span(std::size_t size) noexcept { return sizeof(Record) + ((size + 3) & ~std::size_t{3}); }
    const Record& RecordAt(std::uint32_t at) const noexcept {
        return *std::launder(reinterpret_cast<const Record*>(arena_ + at));
    }
    Record& RecordAt(std::uint32_t at) noexcept { return *std::launder(reinterpret_cast<Record*>(arena_ + at)); }
    const char* NameOf(std::uint32_t at) const noexcept { return arena_ + at + sizeof(Record); }
    std::uint32_t After(std::uint32_t at) const noexcept {
        return static_cast<std::uint32_t>(at + Span(RecordAt(at).size));
    }
    Place After(Place place) const noexcept { return {place.index + 1, After(place.at)}; }
    bool TakenIn(std::uint32_t at, const Pass& pass) const noexcept {
        const std::uint32_t taken = RecordAt(at).takenIn;
        return taken == kConsumed || taken == pass.mark;
    }

    std::optional<std::uint8_t> Take(Pass& pass, const char* listedName) noexcept;
    std::optional<std::uint8_t> LookAhead(Pass& pass, const Listed& listed) noexcept;
    std::optional<std::uint8_t> TakeByIndex(Pass& pass, const Listed& listed) noexcept;
    std::optional<std::uint8_t> TakeAside(Pass& pass, std::uint32_t k) noexcept;
    std::optional<std::uint8_t> TakeFound(Pass& pass, Place found) noexcept;
    std::uint8_t TakeAt(const Pass& pass, std::uint32_t at) noexcept;
    bool CursorEquals(std::uint32_t at, const char* listedName) const noexcept;
    bool TextEquals(std::uint32_t at, const Listed& listed) const noexcept;
    bool PlaceEquals(Place place, const Listed& listed) const noexcept {
        return keys_[place.index] == listed.key && TextEquals(place.at, listed);
    }
    Listed NameAt(Place place) const noexcept;
    std::uint32_t& FrontFor(std::size_t cell, const Pass& pass) noexcept;
    Cell* Find(const Listed& listed, std::uint32_t hash) noexcept;
    bool BuildIndex() noexcept;
    void DropIndex() noexcept {
        if (cells_ || rehearsalFronts_) ReleaseIndex();
    }
    void ReleaseIndex() noexcept;

    char* arena_ = nullptr;       // the entries, back to back
    std::uint32_t used_ = 0;      // where the next entry goes
    std::size_t capacity_ = 0;
    std::uint32_t reserved_ = 0;  // the name bytes NameSpace set aside for the next entry

    // The key of each entry's name, in stored order: its length and last four bytes.
    // Dense, so that a walk looking ahead compares keys before it looks at an entry.
    std::uint32_t* keys_ = nullptr;
    std::uint32_t count_ = 0;  // entries, pending or not
    std::size_t keysCapacity_ = 0;
    std::size_t pendingCount_ = 0;

    Cell* cells_ = nullptr;  // a power of two of them, or none while no walk has needed them
    std::size_t cellCount_ = 0;
    RehearsalFront* rehearsalFronts_ = nullptr;  // one per cell, once a rehearsal needs them
    std::size_t rehearsalFrontCount_ = 0;
    std::uint32_t scratchFront_ = kEnd;  // a rehearsal's front when it has no memory for its own

    Pass restore_{kConsumed};
    Pass rehearsal_{kPending};
};
