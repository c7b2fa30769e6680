#include "persist/pending_list.h"

#include <new>
#include <utility>

bool PendingList::Append(NameBuffer name, std::int32_t size, std::uint8_t mute) noexcept {
    try {
        slots_.push_back({PendingEntry{std::move(name), size, mute}});
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::size_t index = slots_.size() - 1;
    try {
        const auto [it, fresh] = byName_.try_emplace(slots_[index].entry.Text(), Chain{index, index});
        if (!fresh) {
            slots_[it->second.back].nextSameName = index;
            it->second.back = index;
        }
    } catch (const std::bad_alloc&) {
        slots_.pop_back();
        return false;
    }
    ++pendingCount_;
    return true;
}

std::optional<std::uint8_t> PendingList::Consume(std::string_view listedName) noexcept {
    const auto it = byName_.find(listedName);
    if (it == byName_.end()) return std::nullopt;

    Slot& front = slots_[it->second.front];
    const std::uint8_t mute = front.entry.mute;
    if (front.nextSameName == kNone) {
        byName_.erase(it);
    } else {
        // The key points into the buffer about to be released: re-point it at the next
        // entry's equal name. Moving the node allocates nothing.
        auto node = byName_.extract(it);
        node.mapped().front = front.nextSameName;
        node.key() = slots_[front.nextSameName].entry.Text();
        byName_.insert(std::move(node));
    }
    front.entry.name.reset();
    --pendingCount_;
    return mute;
}
