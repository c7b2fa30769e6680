#include "persist/pending_list.h"

#include <cstring>

#include "persist/heap.h"

namespace {

// FNV-1a over the bytes of a name: names are short.
constexpr std::uint32_t kHashStart = 2166136261u;
std::uint32_t HashStep(std::uint32_t hash, char c) noexcept { return (hash ^ static_cast<unsigned char>(c)) * 16777619u; }

std::uint32_t Hash(const char* text, std::uint32_t length) noexcept {
    std::uint32_t hash = kHashStart;
    for (std::uint32_t i = 0; i < length; ++i) hash = HashStep(hash, text[i]);
    return hash;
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

}  // namespace

PendingList::~PendingList() {
    FreeHeapBlock(names_);
    FreeHeapBlock(slots_);
    FreeHeapBlock(cells_);
}

char* PendingList::NameSpace(std::int32_t size) noexcept {
    const auto bytes = static_cast<std::size_t>(size);
    // Entries are numbered, and their names placed, in 32 bits; kEmpty and kEnd are no entry.
    if (size <= 0 || count_ >= kEmpty - 1 || bytes > UINT32_MAX - namesUsed_) return nullptr;
    if (!Reserve(slots_, slotsCapacity_, std::size_t{count_} + 1, 16)) return nullptr;
    if (!Reserve(names_, namesCapacity_, namesUsed_ + bytes, 1024)) return nullptr;
    char* place = names_ + namesUsed_;
    std::memset(place, 0, bytes);  // a short read leaves defined bytes
    reserved_ = bytes;
    return place;
}

void PendingList::Append(std::uint8_t mute) noexcept {
    const char* name = names_ + namesUsed_;
    const auto* zero = static_cast<const char*>(std::memchr(name, 0, reserved_));
    const auto length = static_cast<std::uint32_t>(zero ? static_cast<std::size_t>(zero - name) : reserved_);
    slots_[count_] = {static_cast<std::uint32_t>(namesUsed_), static_cast<std::int32_t>(reserved_), length, 0, kEnd,
                      kPending, mute};
    namesUsed_ += reserved_;
    reserved_ = 0;
    ++count_;
    ++pendingCount_;
    if (cells_) DropIndex();  // it covers the entries of its time only; a miss builds it anew
}

std::optional<std::uint8_t> PendingList::Consume(const char* listedName) noexcept {
    return Take(restore_, listedName);
}

void PendingList::StartRehearsal() noexcept {
    if (++rehearsal_.mark == kConsumed) {
        // After four billion rehearsals the marks start again: forget the old ones.
        for (std::uint32_t i = 0; i < count_; ++i)
            if (slots_[i].takenIn != kConsumed) slots_[i].takenIn = kPending;
        for (std::size_t i = 0; i < cellCount_; ++i) cells_[i].rehearsalMark = kPending;
        rehearsal_.mark = 1;
    }
    rehearsal_.front = restore_.front;
}

std::optional<std::uint8_t> PendingList::Rehearse(const char* listedName) noexcept {
    return Take(rehearsal_, listedName);
}

std::optional<std::uint8_t> PendingList::Take(Pass& pass, const char* listedName) noexcept {
    while (pass.front < count_ && TakenIn(slots_[pass.front], pass)) ++pass.front;
    if (pass.front == count_) return std::nullopt;
    if (FrontEquals(slots_[pass.front], listedName)) return TakeSlot(pass, pass.front);

    Listed listed{listedName, 0, kHashStart};
    for (; listedName[listed.length] != '\0'; ++listed.length) listed.hash = HashStep(listed.hash, listedName[listed.length]);
    if (!cells_ && !BuildIndex()) return Scan(pass, listed);
    Cell* cell = Find(listed);
    if (!cell) return std::nullopt;
    std::uint32_t& front = FrontFor(*cell, pass);
    while (front != kEnd && TakenIn(slots_[front], pass)) front = slots_[front].next;
    if (front == kEnd) return std::nullopt;
    const std::uint32_t taken = front;
    front = slots_[taken].next;
    return TakeSlot(pass, taken);
}

std::uint8_t PendingList::TakeSlot(Pass& pass, std::uint32_t i) noexcept {
    Slot& slot = slots_[i];
    slot.takenIn = pass.mark;
    if (pass.mark == kConsumed) --pendingCount_;
    return slot.mute;
}

// Without the memory for an index, a miss walks on from the front: slower, never different.
std::optional<std::uint8_t> PendingList::Scan(Pass& pass, const Listed& listed) noexcept {
    for (std::uint32_t i = pass.front + 1; i < count_; ++i)
        if (!TakenIn(slots_[i], pass) && TextEquals(slots_[i], listed)) return TakeSlot(pass, i);
    return std::nullopt;
}

// The listed name is read up to its zero and no further, whatever its length.
bool PendingList::FrontEquals(const Slot& slot, const char* listedName) const noexcept {
    return std::strncmp(names_ + slot.nameAt, listedName, slot.length) == 0 && listedName[slot.length] == '\0';
}

bool PendingList::TextEquals(const Slot& slot, const Listed& listed) const noexcept {
    return slot.length == listed.length && std::memcmp(names_ + slot.nameAt, listed.text, listed.length) == 0;
}

// The restore moves the cell's own front; a rehearsal starts from it and keeps its own.
std::uint32_t& PendingList::FrontFor(Cell& cell, const Pass& pass) noexcept {
    if (pass.mark == kConsumed) return cell.front;
    if (cell.rehearsalMark != pass.mark) {
        cell.rehearsalMark = pass.mark;
        cell.rehearsalFront = cell.front;
    }
    return cell.rehearsalFront;
}

PendingList::Cell* PendingList::Find(const Listed& listed) noexcept {
    const std::size_t mask = cellCount_ - 1;
    for (std::size_t i = listed.hash & mask;; i = (i + 1) & mask) {
        Cell& cell = cells_[i];
        if (cell.front == kEmpty) return nullptr;
        if (cell.hash == listed.hash && TextEquals(slots_[cell.last], listed)) return &cell;
    }
}

// Over the entries the restore has left: each name's entries chained in stored order.
bool PendingList::BuildIndex() noexcept {
    std::size_t cells = 16;
    while (cells / 2 < pendingCount_) {
        if (cells > SIZE_MAX / 2) return false;
        cells *= 2;
    }
    if (!Reserve(cells_, cellCount_, cells, cells)) return false;
    for (std::size_t i = 0; i < cellCount_; ++i) cells_[i] = {0, kEmpty, kEnd, kEnd, kPending};
    for (std::uint32_t i = 0; i < count_; ++i) {
        Slot& slot = slots_[i];
        if (slot.takenIn == kConsumed) continue;
        slot.hash = Hash(names_ + slot.nameAt, slot.length);
        slot.next = kEnd;
        const Listed text{names_ + slot.nameAt, slot.length, slot.hash};
        if (Cell* cell = Find(text)) {
            slots_[cell->last].next = i;
            cell->last = i;
            continue;
        }
        const std::size_t mask = cellCount_ - 1;
        std::size_t free = slot.hash & mask;
        while (cells_[free].front != kEmpty) free = (free + 1) & mask;
        cells_[free] = {slot.hash, i, i, kEnd, kPending};
    }
    return true;
}

void PendingList::DropIndex() noexcept {
    FreeHeapBlock(cells_);
    cells_ = nullptr;
    cellCount_ = 0;
}
