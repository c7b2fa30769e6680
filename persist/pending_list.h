// The entries read from a saved block and not yet applied, in stored order. An
// index by name finds the front-most entry of a listed name in constant time, so a
// restore costs the same whatever order the host lists its machines in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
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
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Slot {
        PendingEntry entry;
        std::size_t nextSameName = kNone;  // the next pending entry of this name, in stored order
    };
    struct Chain {
        std::size_t front;
        std::size_t back;
    };

    std::vector<Slot> slots_;                             // stored order; consumed slots stay empty
    std::unordered_map<std::string_view, Chain> byName_;  // keys point into the front entry's buffer
    std::size_t pendingCount_ = 0;
};
