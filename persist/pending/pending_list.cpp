#include "persist/pending/pending_list.h"

std::optional<std::uint8_t> PendingList::Consume(const char* listedName) noexcept {
    return Take(restore_, listedName);
}

void PendingList::StartRehearsal() noexcept {
    const RehearsalMarks::Next next = marks_.Advance();
    if (next.startedAgain) {
        arena_.ForgetRehearsals();
        index_.ForgetRehearsals();
    }
    rehearsal_.StartFrom(restore_, next.mark);  // it starts where the restore stands
}

std::optional<std::uint8_t> PendingList::Rehearse(const char* listedName) noexcept {
    return Take(rehearsal_, listedName);
}

// A listed name is looked for at the walk's cursor, then among the entries it kept
// aside, then further on in stored order, and once the walk has left stored order,
// through the index.
std::optional<std::uint8_t> PendingList::Take(PendingWalk& walk, const char* listedName) noexcept {
    if (arena_.PendingCount() == 0) [[unlikely]] return std::nullopt;
    if (walk.InStoredOrder()) [[likely]] {
        std::uint32_t at = walk.AtCursor(arena_, listedName);
        if (at != EntryArena::kNoEntry) return arena_.Take(at, walk.TakesAs());
        const ListedName listed = ListedName::Of(listedName);
        at = walk.KeptAside(arena_, listed);
        if (at == EntryArena::kNoEntry) at = walk.LookAhead(arena_, listed);
        if (at != EntryArena::kNoEntry) return arena_.Take(at, walk.TakesAs());
        if (walk.InStoredOrder()) return std::nullopt;  // nowhere further on
        return TakeByIndex(walk, listed);               // this listing is the first to leave stored order
    }
    return TakeByIndex(walk, ListedName::Of(listedName));
}

// Kept out of Take, as looking ahead is, so that the cursor's step keeps its registers.
[[gnu::noinline]] std::optional<std::uint8_t> PendingList::TakeByIndex(const PendingWalk& walk, const ListedName& listed) noexcept {
    std::uint32_t at;
    if (index_.Built() || index_.Build(arena_)) {
        at = index_.TakeNext(arena_, listed, walk.TakesAs());
    } else {
        // Without the memory for an index every listing goes through the entries: slower, never different.
        at = arena_.Earliest(listed, walk.TakesAs());
    }
    if (at == EntryArena::kNoEntry) return std::nullopt;
    return arena_.Take(at, walk.TakesAs());
}
