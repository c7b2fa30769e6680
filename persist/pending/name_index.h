// An index by name over the entries of an arena, for a walk that has left stored
// order: one cell per distinct name (open addressing, probed linearly, at most half
// full), each name's entries chained in stored order from the cell's head. It is built
// over the entries that the restore has left, and covers the entries of its time only:
// the list drops it when an entry is appended.
//
// The restore moves a cell's head past what it takes. A rehearsal starts each name
// from the restore's head and keeps a head of its own, marked with its mark, so that
// the next rehearsal starts afresh; without the memory for those heads it walks on
// from the restore's head each time, past what it took: slower, never different.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persist/pending/entry_arena.h"

class NameIndex {
public:
    using Mark = EntryArena::Mark;
    static constexpr std::uint32_t kNoEntry = EntryArena::kNoEntry;
    // Cells beyond the nearer caches: a build then fetches each cell ahead of its use.
    static constexpr std::size_t kNearCache = 32 * 1024;

    // A test lowers nearCache, in bytes of cells, to build small tables as large ones.
    explicit NameIndex(std::size_t nearCache = kNearCache) noexcept : nearCache_(nearCache) {}
    ~NameIndex() { Drop(); }
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    bool Built() const noexcept { return cells_ != nullptr; }
    // Builds the index over the entries the restore has left; false, with no index,
    // when the memory cannot be had.
    bool Build(EntryArena& arena) noexcept;
    // Rehearsal heads are made only for built cells, so no cells means nothing to release.
    void Drop() noexcept {
        if (cells_) Release();
    }

    // The earliest entry of the name that neither the restore nor the walk of this
    // mark has taken, for that walk to take: the walk's head of the name moves past it.
    // kNoEntry when the name has no such entry.
    std::uint32_t TakeNext(const EntryArena& arena, const ListedName& listed, Mark walk) noexcept;

    // Every rehearsal's heads are forgotten: the marks start again.
    void ForgetRehearsals() noexcept;

    // What the index has done, as a test sees it.
    struct Builds {
        std::uint32_t made;           // builds that got their memory
        std::uint32_t fetchingAhead;  // of them, those whose cells lay beyond the nearer caches
    };
    Builds BuildsMade() const noexcept { return builds_; }
    bool HasRehearsalHeads() const noexcept { return rehearsalHeads_ != nullptr; }

private:
    // A name's text is read at its head entry; once its entries are all taken the
    // cell matches nothing, which is the answer a probe for that name must give.
    struct Cell {
        std::uint32_t hash;
        std::uint32_t head;  // the first of its entries that the restore may not have taken; kUnused for no name
    };
    // The head of a cell that holds no name: a place where no entry starts, as the
    // arena keeps every entry below its limit, and not the end of a chain.
    static constexpr std::uint32_t kUnused = EntryArena::kPlaceLimit;
    static_assert(kUnused != kNoEntry);
    // A rehearsal's own head of a cell, valid while mark is that rehearsal's.
    struct RehearsalHead {
        std::uint32_t head;
        Mark mark;
    };

    bool MakeCells(std::size_t entries) noexcept;
    std::size_t ChainEntries(EntryArena& arena) noexcept;
    std::size_t ChainEntriesFetchingAhead(EntryArena& arena) noexcept;
    bool PutAtHead(EntryArena& arena, std::uint32_t at, std::uint32_t hash) noexcept;
    void TurnChains(EntryArena& arena, std::size_t toTurn) noexcept;

    Cell* Find(const EntryArena& arena, const ListedName& listed, std::uint32_t hash) noexcept;
    RehearsalHead* RehearsalHeadOf(const Cell& cell, Mark walk) noexcept;
    void Release() noexcept;

    Cell* cells_ = nullptr;  // a power of two of them
    std::size_t cellCount_ = 0;
    RehearsalHead* rehearsalHeads_ = nullptr;  // one per cell, once a rehearsal needs them
    std::size_t rehearsalHeadCount_ = 0;
    std::size_t nearCache_;
    Builds builds_{0, 0};
};
