// The entries read from a saved block and not yet applied, in stored order.
//
// A host lists its machines mostly in the order in which they were saved, so a
// listed name is first held against the front-most pending entry: for a song listed
// in stored order that one comparison is the whole cost. Only a miss looks further,
// through an index by name that the first miss builds over the entries still
// pending; with it a song listed in any order costs the same per machine.
//
// A save before the restore rehearses it: each listing takes an entry exactly as the
// restore would (the front-most of that name, each entry once), but for that
// rehearsal only, so the restore that follows finds every entry in place.
//
// The names of one load lie in one arena, and every table comes from the C heap: no
// allocation raises, and one that fails leaves the list as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "persist/pending_entry.h"

class PendingList {
public:
    PendingList() noexcept = default;
    ~PendingList();
    PendingList(const PendingList&) = delete;
    PendingList& operator=(const PendingList&) = delete;

    // The zero-filled place for the next record's n name bytes, valid until Append;
    // null, with the list unchanged, when no memory is left for the record.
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
        for (std::uint32_t i = 0; i < count_; ++i)
            if (slots_[i].takenIn != kConsumed) visit(EntryAt(i));
    }

private:
    static constexpr std::uint32_t kPending = 0;            // taken by no walk
    static constexpr std::uint32_t kConsumed = UINT32_MAX;  // taken by the restore, for good
    static constexpr std::uint32_t kEnd = UINT32_MAX;       // no further entry of a name
    static constexpr std::uint32_t kEmpty = UINT32_MAX - 1; // a cell of the index never used

    struct Slot {
        std::uint32_t nameAt;   // where its n bytes start in the arena
        std::int32_t size;      // n
        std::uint32_t length;   // of its text, worked out once
        std::uint32_t hash;     // of its text, once indexed
        std::uint32_t next;     // the next entry of its name in stored order, once indexed
        std::uint32_t takenIn;  // kPending, kConsumed, or the mark of the rehearsal that took it
        std::uint8_t mute;
    };
    // One cell per distinct name: open addressing, probed linearly, at most half full.
    struct Cell {
        std::uint32_t hash;
        std::uint32_t front;           // the first entry that may be left for the restore; kEmpty when unused
        std::uint32_t last;            // the name's last entry, whose text the probes compare
        std::uint32_t rehearsalFront;  // the same for the rehearsal of rehearsalMark
        std::uint32_t rehearsalMark;
    };
    // One walk of a listing: the restore, or one rehearsal of it.
    struct Pass {
        std::uint32_t mark;   // what an entry taken in this walk is marked with
        std::uint32_t front;  // every entry before it is taken for this walk
    };
    struct Listed {
        const char* text;
        std::uint32_t length;
        std::uint32_t hash;
    };

    PendingEntry EntryAt(std::uint32_t i) const noexcept {
        const Slot& slot = slots_[i];
        return {names_ + slot.nameAt, slot.size, slot.length, slot.mute};
    }
    static bool TakenIn(const Slot& slot, const Pass& pass) noexcept {
        return slot.takenIn == kConsumed || slot.takenIn == pass.mark;
    }

    std::optional<std::uint8_t> Take(Pass& pass, const char* listedName) noexcept;
    std::uint8_t TakeSlot(Pass& pass, std::uint32_t i) noexcept;
    std::optional<std::uint8_t> Scan(Pass& pass, const Listed& listed) noexcept;
    bool FrontEquals(const Slot& slot, const char* listedName) const noexcept;
    bool TextEquals(const Slot& slot, const Listed& listed) const noexcept;
    std::uint32_t& FrontFor(Cell& cell, const Pass& pass) noexcept;
    Cell* Find(const Listed& listed) noexcept;
    bool BuildIndex() noexcept;
    void DropIndex() noexcept;

    char* names_ = nullptr;  // the arena: every record's n bytes, back to back
    std::size_t namesUsed_ = 0;
    std::size_t namesCapacity_ = 0;
    std::size_t reserved_ = 0;  // the bytes NameSpace set aside for the next record

    Slot* slots_ = nullptr;  // stored order
    std::uint32_t count_ = 0;
    std::size_t slotsCapacity_ = 0;
    std::size_t pendingCount_ = 0;

    Cell* cells_ = nullptr;  // a power of two of them, or none while no walk has missed
    std::size_t cellCount_ = 0;

    Pass restore_{kConsumed, 0};
    Pass rehearsal_{kPending, 0};
};
