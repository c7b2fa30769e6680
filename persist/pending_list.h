// The entries read from a saved block and not yet applied, in stored order. A flat
// index by name finds the front-most entry of a listed name in constant time, so a
// restore costs the same whatever order the host lists its machines in, and the
// index of a large song stays small enough to sit in the processor's cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "persist/pending_entry.h"

class PendingList {
public:
    // Takes the name buffer of n bytes. False, with nothing kept, when no memory is left.
    bool Append(NameBuffer name, std::int32_t size, std::uint8_t mute) noexcept;

    // Consumes the front-most entry whose name equals the listed one; its mute byte, or
    // nothing when no entry matches. The entry's name buffer is released.
    std::optional<std::uint8_t> Consume(std::string_view listedName) noexcept;

    bool Empty() const noexcept { return pendingCount_ == 0; }
    std::size_t Size() const noexcept { return pendingCount_; }

    // Visits the entries still pending, front to back.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const Slot& slot : slots_)
            if (slot.entry.name) visit(slot.entry);
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;      // no next entry; a cell never used
    static constexpr std::uint32_t kGone = UINT32_MAX - 1;  // a cell whose name is all consumed

    struct Slot {
        PendingEntry entry;
        std::uint32_t nextSameName = kNone;  // the next pending entry of this name, in stored order
    };
    // One cell per distinct name: open addressing, probed linearly, at most half full.
    struct Cell {
        std::uint32_t hash = 0;
        std::uint32_t front = kNone;
        std::uint32_t back = kNone;
    };

    static Cell& FreeCell(std::vector<Cell>& cells, std::uint32_t hash) noexcept;
    Cell* Find(std::string_view name, std::uint32_t hash) noexcept;
    bool Grow() noexcept;

    std::vector<Slot> slots_;  // stored order; consumed slots stay empty
    std::vector<Cell> cells_;  // a power of two of them, or none
    std::size_t usedCells_ = 0;
    std::size_t pendingCount_ = 0;
};
