#include "persist/pending_list.h"

#include <new>
#include <utility>

namespace {

std::uint32_t Hash(std::string_view name) noexcept {
    std::uint32_t hash = 2166136261u;  // FNV-1a: names are short
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

}  // namespace

PendingList::Cell& PendingList::FreeCell(std::vector<Cell>& cells, std::uint32_t hash) noexcept {
    const std::size_t mask = cells.size() - 1;
    std::size_t i = hash & mask;
    while (cells[i].front != kNone) i = (i + 1) & mask;
    return cells[i];
}

PendingList::Cell* PendingList::Find(std::string_view name, std::uint32_t hash) noexcept {
    if (cells_.empty()) return nullptr;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Cell& cell = cells_[i];
        if (cell.front == kNone) return nullptr;
        if (cell.front != kGone && cell.hash == hash && slots_[cell.front].entry.Text() == name) return &cell;
    }
}

bool PendingList::Grow() noexcept {
    std::vector<Cell> cells;
    try {
        cells.resize(cells_.empty() ? 16 : cells_.size() * 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    usedCells_ = 0;
    for (const Cell& cell : cells_) {
        if (cell.front == kNone || cell.front == kGone) continue;
        FreeCell(cells, cell.hash) = cell;
        ++usedCells_;
    }
    cells_ = std::move(cells);
    return true;
}

bool PendingList::Append(NameBuffer name, std::int32_t size, std::uint8_t mute) noexcept {
    if (slots_.size() >= kGone) return false;
    if ((usedCells_ + 1) * 2 > cells_.size() && !Grow()) return false;
    const auto index = static_cast<std::uint32_t>(slots_.size());
    try {
        slots_.push_back({PendingEntry{std::move(name), size, mute}});
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::string_view text = slots_.back().entry.Text();
    const std::uint32_t hash = Hash(text);
    if (Cell* cell = Find(text, hash)) {
        slots_[cell->back].nextSameName = index;  // an equal name queues behind the earlier ones
        cell->back = index;
    } else {
        FreeCell(cells_, hash) = {hash, index, index};
        ++usedCells_;
    }
    ++pendingCount_;
    return true;
}

std::optional<std::uint8_t> PendingList::Consume(std::string_view listedName) noexcept {
    Cell* cell = Find(listedName, Hash(listedName));
    if (!cell) return std::nullopt;
    Slot& front = slots_[cell->front];
    const std::uint8_t mute = front.entry.mute;
    // A cell whose names are all consumed stays in place, so later probes still pass it.
    cell->front = front.nextSameName == kNone ? kGone : front.nextSameName;
    front.entry.name.reset();
    --pendingCount_;
    return mute;
}
