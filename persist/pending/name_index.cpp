#include "persist/pending/name_index.h"

#include "persist/pending/heap_array.h"

namespace {

// FNV-1a over the bytes of a name: names are short.
std::uint32_t Hash(const char* text, std::uint32_t length) noexcept {
    std::uint32_t hash = 2166136261u;
    for (std::uint32_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return hash;
}

// While the index is built, each entry goes to the head of its name's chain, and a cell
// whose chain grows past one entry is marked to be turned round into stored order at
// the end. Entries start at multiples of the arena's alignment: the mark is the head's
// lowest bit, which no place of an entry has set.
constexpr std::uint32_t kToTurn = 1;
static_assert(kToTurn < EntryArena::kEntryAlignment, "no entry starts at a place with the mark set");
static_assert((EntryArena::kPlaceLimit & kToTurn) == 0, "an unused cell is never marked to be turned");

// Walks a name's head past the entries that the restore or the walk has taken; gives
// the one it stops at, for the walk to take, and moves the head past that one too.
std::uint32_t PassHead(const EntryArena& arena, std::uint32_t& head, EntryArena::Mark walk) noexcept {
    while (head != EntryArena::kNoEntry && arena.TakenBy(head, walk)) head = arena.NextOfName(head);
    if (head == EntryArena::kNoEntry) return EntryArena::kNoEntry;
    const std::uint32_t taken = head;
    head = arena.NextOfName(taken);
    return taken;
}

}  // namespace

bool NameIndex::Build(EntryArena& arena) noexcept {
    if (!MakeCells(arena.PendingCount())) return false;
    const bool fetchAhead = cellCount_ * sizeof(Cell) > nearCache_;
    const std::size_t toTurn = fetchAhead ? ChainEntriesFetchingAhead(arena) : ChainEntries(arena);
    // A song whose names all differ, the usual one, has nothing to turn.
    if (toTurn > 0) TurnChains(arena, toTurn);
    ++builds_.made;
    builds_.fetchingAhead += fetchAhead;
    return true;
}

// Enough unused cells for this many names, at most half of them to be used.
bool NameIndex::MakeCells(std::size_t entries) noexcept {
    std::size_t cells = 16;
    while (cells / 2 < entries) {
        if (cells > SIZE_MAX / 2) return false;
        cells *= 2;
    }
    if (!ReserveHeapArray(cells_, cellCount_, cells, cells)) return false;
    for (std::size_t i = 0; i < cellCount_; ++i) cells_[i] = {0, kUnused};
    return true;
}

// Every entry that the restore has left, put at the head of its name's chain in stored
// order; the count of chains marked to be turned.
std::size_t NameIndex::ChainEntries(EntryArena& arena) noexcept {
    std::size_t toTurn = 0;
    for (EntryArena::Place place = arena.First(); arena.IsEntry(place); place = arena.After(place)) {
        if (arena.TakenBy(place.at, EntryArena::kRestored)) continue;
        arena.SetNextOfName(place.at, kNoEntry);
        toTurn += PutAtHead(arena, place.at, Hash(arena.NameAt(place.at), arena.LengthAt(place.at)));
    }
    return toTurn;
}

// As ChainEntries, for cells beyond the nearer caches: each entry is hashed a few
// entries before it is put in, and its cell fetched meanwhile, so that the cell's
// cache miss overlaps the hashing of the entries after it.
std::size_t NameIndex::ChainEntriesFetchingAhead(EntryArena& arena) noexcept {
    constexpr std::uint32_t kAhead = 8;
    struct Hashed {
        std::uint32_t at;
        std::uint32_t hash;
    } ahead[kAhead];
    const std::size_t mask = cellCount_ - 1;
    std::size_t toTurn = 0;
    std::uint32_t hashed = 0, put = 0;
    for (EntryArena::Place place = arena.First(); arena.IsEntry(place); place = arena.After(place)) {
        if (arena.TakenBy(place.at, EntryArena::kRestored)) continue;
        arena.SetNextOfName(place.at, kNoEntry);
        const std::uint32_t hash = Hash(arena.NameAt(place.at), arena.LengthAt(place.at));
        __builtin_prefetch(&cells_[hash & mask]);
        if (hashed - put == kAhead) {
            toTurn += PutAtHead(arena, ahead[put % kAhead].at, ahead[put % kAhead].hash);
            ++put;
        }
        ahead[hashed++ % kAhead] = {place.at, hash};
    }
    for (; put < hashed; ++put) toTurn += PutAtHead(arena, ahead[put % kAhead].at, ahead[put % kAhead].hash);
    return toTurn;
}

// The entry at the head of its name's chain; true when that marks the chain to be
// turned for the first time.
bool NameIndex::PutAtHead(EntryArena& arena, std::uint32_t at, std::uint32_t hash) noexcept {
    const std::size_t mask = cellCount_ - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Cell& cell = cells_[i];
        if (cell.head == kUnused) {
            cell = {hash, at};
            return false;
        }
        const std::uint32_t head = cell.head & ~kToTurn;
        if (cell.hash == hash && arena.TextEquals(head, ListedName{arena.NameAt(at), arena.LengthAt(at), 0})) {
            arena.SetNextOfName(at, head);
            const bool first = !(cell.head & kToTurn);
            cell.head = at | kToTurn;
            return first;
        }
    }
}

// The marked chains, and only those, turned round: each name's entries in stored order.
void NameIndex::TurnChains(EntryArena& arena, std::size_t toTurn) noexcept {
    for (std::size_t i = 0; toTurn > 0 && i < cellCount_; ++i) {
        std::uint32_t at = cells_[i].head;
        if (!(at & kToTurn)) continue;  // unused cells among them
        --toTurn;
        std::uint32_t turned = kNoEntry;
        for (at &= ~kToTurn; at != kNoEntry;) {
            const std::uint32_t later = arena.NextOfName(at);
            arena.SetNextOfName(at, turned);
            turned = at;
            at = later;
        }
        cells_[i].head = turned;
    }
}

std::uint32_t NameIndex::TakeNext(const EntryArena& arena, const ListedName& listed, Mark walk) noexcept {
    Cell* cell = Find(arena, listed, Hash(listed.text, listed.length));
    if (!cell) return kNoEntry;
    if (walk == EntryArena::kRestored) return PassHead(arena, cell->head, walk);
    if (RehearsalHead* own = RehearsalHeadOf(*cell, walk)) return PassHead(arena, own->head, walk);
    std::uint32_t fromTheRestores = cell->head;
    return PassHead(arena, fromTheRestores, walk);
}

NameIndex::Cell* NameIndex::Find(const EntryArena& arena, const ListedName& listed, std::uint32_t hash) noexcept {
    const std::size_t mask = cellCount_ - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Cell& cell = cells_[i];
        if (cell.head == kUnused) return nullptr;
        if (cell.hash == hash && cell.head != kNoEntry && arena.TextEquals(cell.head, listed)) return &cell;
    }
}

// The rehearsal's own head of the cell, from the restore's when the rehearsal has
// not used it yet; null when there is no memory for the heads.
NameIndex::RehearsalHead* NameIndex::RehearsalHeadOf(const Cell& cell, Mark walk) noexcept {
    if (!rehearsalHeads_) {
        if (!ReserveHeapArray(rehearsalHeads_, rehearsalHeadCount_, cellCount_, cellCount_)) return nullptr;
        for (std::size_t i = 0; i < rehearsalHeadCount_; ++i) rehearsalHeads_[i] = {kNoEntry, EntryArena::kUntaken};
    }
    RehearsalHead& own = rehearsalHeads_[&cell - cells_];
    if (own.mark != walk) own = {cell.head, walk};
    return &own;
}

void NameIndex::ForgetRehearsals() noexcept {
    for (std::size_t i = 0; i < rehearsalHeadCount_; ++i) rehearsalHeads_[i].mark = EntryArena::kUntaken;
}

void NameIndex::Release() noexcept {
    ReleaseHeapArray(cells_, cellCount_);
    ReleaseHeapArray(rehearsalHeads_, rehearsalHeadCount_);
}
