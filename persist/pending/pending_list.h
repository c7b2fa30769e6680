// The entries read from a saved block and not yet applied, in stored order.
//
// A host lists its machines mostly in the order in which they were saved, so a walk
// of a listing follows stored order (pending_walk.h) for as long as the listing keeps
// to it, and goes on through an index by name (name_index.h) once it leaves that
// order for good: a song listed in stored order costs one comparison per machine,
// one listed in any order the same per machine as any other.
//
// A save before the restore rehearses it: each listing takes an entry exactly as the
// restore would, but for that rehearsal only (rehearsal_marks.h), so the restore that
// follows finds every entry in place.
//
// The entries of one load lie in one arena (entry_arena.h), and every table comes
// from the C heap: no allocation raises, and one that fails leaves the list as it
// was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "persist/pending/entry_arena.h"
#include "persist/pending/name_index.h"
#include "persist/pending/pending_entry.h"
#include "persist/pending/pending_walk.h"
#include "persist/pending/rehearsal_marks.h"

class PendingList {
public:
    PendingList() noexcept = default;
    PendingList(const PendingList&) = delete;
    PendingList& operator=(const PendingList&) = delete;

    // The zero-filled buffer for the next record's n name bytes, to be followed by
    // Append; null, with the list unchanged, when no memory is left for the record.
    char* NameBuffer(std::int32_t size) noexcept { return arena_.NameBuffer(size); }
    // Appends the record whose name was read into the buffer that NameBuffer gave.
    void Append(std::uint8_t mute) noexcept {
        arena_.Append(mute);
        index_.Drop();  // it covers the entries of its time only; a walk that needs it builds it anew
    }

    // Consumes the earliest pending entry whose name equals the listed one: its
    // mute byte, or nothing when no entry matches.
    std::optional<std::uint8_t> Consume(const char* listedName) noexcept;

    // Starts a rehearsal of the restore; the one before it is over.
    void StartRehearsal() noexcept;
    // What Consume would give for this listing at this point of the rehearsal.
    std::optional<std::uint8_t> Rehearse(const char* listedName) noexcept;

    bool Empty() const noexcept { return arena_.PendingCount() == 0; }
    std::size_t Size() const noexcept { return arena_.PendingCount(); }

    // Visits the entries still pending, in stored order.
    template <typename Visit>
    void ForEach(Visit visit) const {
        arena_.ForEach(visit);
    }

private:
    friend struct PendingListProbe;  // lets a test see which path a listing took

    std::optional<std::uint8_t> Take(PendingWalk& walk, const char* listedName) noexcept;
    std::optional<std::uint8_t> TakeByIndex(const PendingWalk& walk, const ListedName& listed) noexcept;

    EntryArena arena_;
    NameIndex index_;
    RehearsalMarks marks_;
    PendingWalk restore_{EntryArena::kRestored};
    PendingWalk rehearsal_{EntryArena::kUntaken};  // takes nothing before the first rehearsal starts
};
