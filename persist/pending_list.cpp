#include "persist/pending_list.h"

#include <bit>
#include <cstring>

#include "persist/heap.h"

static_assert(std::endian::native == std::endian::little, "a name's first zero is the lowest byte of a word");

namespace {

// FNV-1a over the bytes of a name: names are short.
std::uint32_t Hash(const char* text, std::uint32_t length) noexcept {
    std::uint32_t hash = 2166136261u;
    for (std::uint32_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return hash;
}

// A quick key of a name: its length and its last four bytes, where the names of one
// song most often differ ("Machine 1", "Machine 2").
std::uint32_t KeyOf(const char* text, std::uint32_t length) noexcept {
    std::uint32_t tail = 0;
    if (length >= sizeof tail) {
        std::memcpy(&tail, text + length - sizeof tail, sizeof tail);
    } else {
        for (std::uint32_t i = 0; i < length; ++i) tail = tail << 8 | static_cast<unsigned char>(text[i]);
    }
    return tail ^ length * 0x9E3779B1u;
}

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

// Grows a block of elements to hold at least needed of them, doubling; false, with the
// block untouched, when the memory cannot be had or the size cannot be expressed.
template <typename T>
bool Reserve(T*& block, std::size_t& capacity, std::size_t needed, std::size_t least) noexcept {
    if (needed <= capacity) return true;
    std::size_t grown = capacity < least ? least : capacity;
    while (grown < needed) {
        if (grown > SIZE_MAX / 2) return false;
        grown *= 2;
    }
    if (grown > SIZE_MAX / sizeof(T)) return false;
    void* moved = ResizeHeapBlock(block, grown * sizeof(T));
    if (!moved) return false;
    block = static_cast<T*>(moved);
    capacity = grown;
    return true;
}

template <typename T>
void Release(T*& block, std::size_t& count) noexcept {
    FreeHeapBlock(block);
    block = nullptr;
    count = 0;
}

}  // namespace

PendingList::~PendingList() {
    FreeHeapBlock(arena_);
    FreeHeapBlock(keys_);
    DropIndex();
}

char* PendingList::NameSpace(std::int32_t size) noexcept {
    if (size <= 0 || count_ >= kEmpty) return nullptr;
    const std::size_t span = Span(static_cast<std::size_t>(size));
    // Entries are known by where they start, in 32 bits; kEmpty and kEnd are none of them.
    if (span + kWord >= kEmpty - used_) return nullptr;
    if (!Reserve(keys_, keysCapacity_, std::size_t{count_} + 1, 64)) return nullptr;
    if (!Reserve(arena_, capacity_, used_ + span + kWord, 2048)) return nullptr;
    // Zeroed, with the word after it, so that a short read leaves defined bytes.
    char* name = arena_ + used_ + sizeof(Record);
    std::memset(name, 0, static_cast<std::size_t>(size) + kWord);
    reserved_ = static_cast<std::uint32_t>(size);
    return name;
}

void PendingList::Append(std::uint8_t mute) noexcept {
    const char* name = NameOf(used_);
    const std::uint32_t length = TextLength(name, reserved_);
    new (arena_ + used_) Record{reserved_, kEnd, kPending, length, mute};
    keys_[count_++] = KeyOf(name, length);
    used_ += static_cast<std::uint32_t>(Span(reserved_));
    reserved_ = 0;
    ++pendingCount_;
    DropIndex();  // it covers the entries of its time only; a walk that needs it builds it anew
}

std::optional<std::uint8_t> PendingList::Consume(const char* listedName) noexcept {
    return Take(restore_, listedName);
}

void PendingList::StartRehearsal() noexcept {
    std::uint32_t mark = rehearsal_.mark + 1;
    if (mark == kConsumed) {
        // After four billion rehearsals the marks start again: forget the old ones.
        for (std::uint32_t at = 0; at < used_; at = After(at))
            if (RecordAt(at).takenIn != kConsumed) RecordAt(at).takenIn = kPending;
        for (std::size_t i = 0; i < rehearsalFrontCount_; ++i) rehearsalFronts_[i].mark = kPending;
        mark = 1;
    }
    rehearsal_ = restore_;  // it starts where the restore stands
    rehearsal_.mark = mark;
}

std::optional<std::uint8_t> PendingList::Rehearse(const char* listedName) noexcept {
    return Take(rehearsal_, listedName);
}

std::optional<std::uint8_t> PendingList::Take(Pass& pass, const char* listedName) noexcept {
    if (pendingCount_ == 0) return std::nullopt;
    if (!pass.byIndex) {
        while (pass.cursor.index < count_ && TakenIn(pass.cursor.at, pass)) pass.cursor = After(pass.cursor);
        if (pass.cursor.index < count_ && CursorEquals(pass.cursor.at, listedName)) {
            // An entry kept aside of the same name stands before the cursor: it goes first.
            const Listed same = NameAt(pass.cursor);
            for (std::uint32_t k = 0; k < pass.asideCount; ++k)
                if (PlaceEquals(pass.aside[k], same)) return TakeAside(pass, k);
            const std::uint32_t at = pass.cursor.at;
            pass.cursor = After(pass.cursor);
            return TakeAt(pass, at);
        }
    }
    const auto length = static_cast<std::uint32_t>(std::strlen(listedName));
    const Listed listed{listedName, length, KeyOf(listedName, length)};
    if (pass.byIndex) return TakeByIndex(pass, listed);
    for (std::uint32_t k = 0; k < pass.asideCount; ++k)
        if (PlaceEquals(pass.aside[k], listed)) return TakeAside(pass, k);
    return LookAhead(pass, listed);
}

// The name is not at the cursor: it is further on, or nowhere. The keys are compared
// first; the entries are walked to only as far as a key that matches.
std::optional<std::uint8_t> PendingList::LookAhead(Pass& pass, const Listed& listed) noexcept {
    if (pass.cursor.index >= count_) return std::nullopt;
    // Looking ahead may cost one pass over the list in all; beyond that the index is cheaper.
    const std::size_t budget = count_ - pass.lookedAhead;
    const std::uint32_t from = pass.cursor.index + 1;
    const std::uint32_t to = count_ - from > budget ? static_cast<std::uint32_t>(from + budget) : count_;
    Place walked = pass.cursor;
    for (std::uint32_t i = from; i < to; ++i) {
        if (keys_[i] != listed.key) continue;
        while (walked.index < i) walked = After(walked);
        if (!TakenIn(walked.at, pass) && TextEquals(walked.at, listed)) {
            pass.lookedAhead += i - from;
            return TakeFound(pass, walked);
        }
    }
    pass.lookedAhead += to - from;
    if (to == count_) return std::nullopt;
    pass.byIndex = true;
    return TakeByIndex(pass, listed);
}

// The entries passed over on the way are kept aside, unless they are too many: then
// the index takes over.
std::optional<std::uint8_t> PendingList::TakeFound(Pass& pass, Place found) noexcept {
    std::uint32_t passedOver = 0;
    for (Place place = pass.cursor; place.index < found.index; place = After(place))
        passedOver += !TakenIn(place.at, pass);
    if (pass.asideCount + passedOver > kAside) {
        pass.byIndex = true;
    } else {
        for (Place place = pass.cursor; place.index < found.index; place = After(place))
            if (!TakenIn(place.at, pass)) pass.aside[pass.asideCount++] = place;
        pass.cursor = After(found);
    }
    return TakeAt(pass, found.at);
}

std::optional<std::uint8_t> PendingList::TakeByIndex(Pass& pass, const Listed& listed) noexcept {
    if (!cells_ && !BuildIndex()) {
        // Without the memory for an index every listing walks from the front: slower, never different.
        for (Place place{0, 0}; place.index < count_; place = After(place))
            if (PlaceEquals(place, listed) && !TakenIn(place.at, pass)) return TakeAt(pass, place.at);
        return std::nullopt;
    }
    Cell* cell = Find(listed, Hash(listed.text, listed.length));
    if (!cell) return std::nullopt;
    std::uint32_t& front = FrontFor(static_cast<std::size_t>(cell - cells_), pass);
    while (front != kEnd && TakenIn(front, pass)) front = RecordAt(front).next;
    if (front == kEnd) return std::nullopt;
    const std::uint32_t taken = front;
    front = RecordAt(taken).next;
    return TakeAt(pass, taken);
}

std::optional<std::uint8_t> PendingList::TakeAside(Pass& pass, std::uint32_t k) noexcept {
    const std::uint32_t taken = pass.aside[k].at;
    for (--pass.asideCount; k < pass.asideCount; ++k) pass.aside[k] = pass.aside[k + 1];
    return TakeAt(pass, taken);
}

std::uint8_t PendingList::TakeAt(const Pass& pass, std::uint32_t at) noexcept {
    Record& record = RecordAt(at);
    record.takenIn = pass.mark;
    if (pass.mark == kConsumed) --pendingCount_;
    return static_cast<std::uint8_t>(record.mute);
}

// The listed name is read up to its zero and no further, whatever its length.
bool PendingList::CursorEquals(std::uint32_t at, const char* listedName) const noexcept {
    const std::uint32_t length = RecordAt(at).length;
    return std::strncmp(NameOf(at), listedName, length) == 0 && listedName[length] == '\0';
}

bool PendingList::TextEquals(std::uint32_t at, const Listed& listed) const noexcept {
    return RecordAt(at).length == listed.length && std::memcmp(NameOf(at), listed.text, listed.length) == 0;
}

PendingList::Listed PendingList::NameAt(Place place) const noexcept {
    return {NameOf(place.at), RecordAt(place.at).length, keys_[place.index]};
}

// The restore moves the cell's own front; a rehearsal starts from it and keeps its own.
std::uint32_t& PendingList::FrontFor(std::size_t cell, const Pass& pass) noexcept {
    if (pass.mark == kConsumed) return cells_[cell].front;
    if (!rehearsalFronts_) {
        if (!Reserve(rehearsalFronts_, rehearsalFrontCount_, cellCount_, cellCount_)) {
            // No memory for fronts of its own: the rehearsal walks on from the restore's
            // front each time, past what it took. Slower, never different.
            scratchFront_ = cells_[cell].front;
            return scratchFront_;
        }
        for (std::size_t i = 0; i < rehearsalFrontCount_; ++i) rehearsalFronts_[i] = {kEnd, kPending};
    }
    RehearsalFront& own = rehearsalFronts_[cell];
    if (own.mark != pass.mark) own = {cells_[cell].front, pass.mark};
    return own.front;
}

PendingList::Cell* PendingList::Find(const Listed& listed, std::uint32_t hash) noexcept {
    const std::size_t mask = cellCount_ - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Cell& cell = cells_[i];
        if (cell.front == kEmpty) return nullptr;
        if (cell.hash == hash && cell.front != kEnd && TextEquals(cell.front, listed)) return &cell;
    }
}

// Over the entries the restore has left, each name's entries chained in stored order.
bool PendingList::BuildIndex() noexcept {
    std::size_t cells = 16;
    while (cells / 2 < pendingCount_) {
        if (cells > SIZE_MAX / 2) return false;
        cells *= 2;
    }
    if (!Reserve(cells_, cellCount_, cells, cells)) return false;
    for (std::size_t i = 0; i < cellCount_; ++i) cells_[i] = {0, kEmpty};
    const std::size_t mask = cellCount_ - 1;
    // While the index is built each entry goes to the head of its name's chain, and a
    // cell whose chain grew past one entry is flagged, to be turned round at the end.
    // Entries start at multiples of four: the flag is the front's lowest bit.
    constexpr std::uint32_t kTurn = 1;
    static_assert(sizeof(Record) % 4 == 0 && (kEmpty & kTurn) == 0, "no entry starts where the flag is set");
    std::size_t flagged = 0;
    const auto insert = [&](std::uint32_t at, std::uint32_t hash) {
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Cell& cell = cells_[i];
            if (cell.front == kEmpty) {
                cell = {hash, at};
                return;
            }
            const std::uint32_t head = cell.front & ~kTurn;
            if (cell.hash == hash && TextEquals(head, {NameOf(at), RecordAt(at).length, 0})) {
                RecordAt(at).next = head;
                flagged += !(cell.front & kTurn);
                cell.front = at | kTurn;
                return;
            }
        }
    };
    // In a large song the cells lie beyond the nearer caches: each entry is then hashed
    // a few entries before it is put in, and its cell fetched meanwhile.
    constexpr std::size_t kNearCache = 32 * 1024;
    const bool fetchAhead = cellCount_ * sizeof(Cell) > kNearCache;
    constexpr std::uint32_t kAhead = 8;
    struct Hashed {
        std::uint32_t at;
        std::uint32_t hash;
    } ahead[kAhead];
    std::uint32_t hashed = 0, inserted = 0;
    for (Place place{0, 0}; place.index < count_; place = After(place)) {
        Record& record = RecordAt(place.at);
        if (record.takenIn == kConsumed) continue;
        record.next = kEnd;
        const std::uint32_t hash = Hash(NameOf(place.at), record.length);
        if (!fetchAhead) {
            insert(place.at, hash);
            continue;
        }
        __builtin_prefetch(&cells_[hash & mask]);
        if (hashed - inserted == kAhead) {
            insert(ahead[inserted % kAhead].at, ahead[inserted % kAhead].hash);
            ++inserted;
        }
        ahead[hashed++ % kAhead] = {place.at, hash};
    }
    for (; inserted < hashed; ++inserted) insert(ahead[inserted % kAhead].at, ahead[inserted % kAhead].hash);
    for (std::size_t i = 0; flagged > 0 && i < cellCount_; ++i) {
        std::uint32_t at = cells_[i].front;
        if (!(at & kTurn)) continue;  // kEmpty among them
        --flagged;
        std::uint32_t turned = kEnd;
        for (at &= ~kTurn; at != kEnd;) {
            const std::uint32_t later = RecordAt(at).next;
            RecordAt(at).next = turned;
            turned = at;
            at = later;
        }
        cells_[i].front = turned;
    }
    return true;
}

void PendingList::ReleaseIndex() noexcept {
    Release(cells_, cellCount_);
    Release(rehearsalFronts_, rehearsalFrontCount_);
}
