// One walk of a listing, the restore or one rehearsal of it, while the listing keeps
// to stored order. A cursor goes through the entries in stored order: a listed name is
// first held against the entry at the cursor, and for a song listed in stored order
// that one comparison is the whole cost. A name that is not there is looked for further
// on, keys first; the few entries that this passes over (a machine deleted since the
// save) are kept aside and held against every later name, so that the earliest entry of
// a name is always the one taken.
//
// When the listing leaves stored order for good (more entries passed over than can be
// kept aside, or looking ahead beyond one pass over the list in all) the walk says so,
// once: from that listing on, the index by name answers for it.
//
// Each step gives the entry it chose, the walk already moved past it, for the caller
// to take with the walk's mark; or kNoEntry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persist/pending/entry_arena.h"

class PendingWalk {
public:
    using Mark = EntryArena::Mark;
    using Place = EntryArena::Place;
    static constexpr std::uint32_t kNoEntry = EntryArena::kNoEntry;
    static constexpr std::uint32_t kAside = 4;  // entries kept aside before the walk leaves stored order

    explicit PendingWalk(Mark mark) noexcept : mark_(mark) {}

    // What an entry taken in this walk is marked with.
    Mark TakesAs() const noexcept { return mark_; }
    bool InStoredOrder() const noexcept { return inStoredOrder_; }
    std::uint32_t KeptAsideCount() const noexcept { return asideCount_; }

    // Goes on from where other stands, as the walk of this mark.
    void StartFrom(const PendingWalk& other, Mark mark) noexcept {
        *this = other;
        mark_ = mark;
    }

    // The entry at the cursor, when its text is the listed name; but an entry of that
    // name kept aside stands before it, and goes first.
    std::uint32_t AtCursor(const EntryArena& arena, const char* listed) noexcept {
        while (arena.IsEntry(cursor_) && arena.TakenBy(cursor_.at, mark_)) cursor_ = arena.After(cursor_);
        if (!arena.IsEntry(cursor_) || !arena.TextEquals(cursor_.at, listed)) return kNoEntry;
        if (asideCount_ > 0) {
            const std::uint32_t aside = KeptAside(arena, arena.NameOf(cursor_));
            if (aside != kNoEntry) return aside;
        }
        const std::uint32_t at = cursor_.at;
        cursor_ = arena.After(cursor_);
        return at;
    }

    // The earliest entry of the name among those kept aside.
    std::uint32_t KeptAside(const EntryArena& arena, const ListedName& listed) noexcept {
        for (std::uint32_t k = 0; k < asideCount_; ++k) {
            if (!arena.NameEquals(aside_[k], listed)) continue;
            const std::uint32_t at = aside_[k].at;
            for (--asideCount_; k < asideCount_; ++k) aside_[k] = aside_[k + 1];
            return at;
        }
        return kNoEntry;
    }

    // The name further on than the cursor. The keys are compared first; the entries
    // are walked to only as far as a key that matches. Kept apart from the cursor's
    // step, which it would otherwise crowd.
    [[gnu::noinline]] std::uint32_t LookAhead(const EntryArena& arena, const ListedName& listed) noexcept {
        const std::uint32_t count = arena.Count();
        if (cursor_.index >= count) return kNoEntry;
        // Looking ahead may cost one pass over the list in all; beyond that the index is cheaper.
        const std::size_t budget = count - lookedAhead_;
        const std::uint32_t from = cursor_.index + 1;
        const std::uint32_t to = count - from > budget ? static_cast<std::uint32_t>(from + budget) : count;
        Place walked = cursor_;
        for (std::uint32_t i = from; i < to; ++i) {
            if (arena.KeyAt(i) != listed.key) continue;
            while (walked.index < i) walked = arena.After(walked);
            if (!arena.TakenBy(walked.at, mark_) && arena.TextEquals(walked.at, listed)) {
                lookedAhead_ += i - from;
                return PassOverTo(arena, walked);
            }
        }
        lookedAhead_ += to - from;
        if (to < count) LeaveStoredOrder();
        return kNoEntry;
    }

private:
    // The cursor moves on past found; the entries it passes over are kept aside, unless
    // they are too many.
    std::uint32_t PassOverTo(const EntryArena& arena, Place found) noexcept {
        std::uint32_t passedOver = 0;
        for (Place place = cursor_; place.index < found.index; place = arena.After(place))
            passedOver += !arena.TakenBy(place.at, mark_);
        if (asideCount_ + passedOver > kAside) {
            LeaveStoredOrder();
            return kNoEntry;
        }
        for (Place place = cursor_; place.index < found.index; place = arena.After(place))
            if (!arena.TakenBy(place.at, mark_)) aside_[asideCount_++] = place;
        cursor_ = arena.After(found);
        return found.at;
    }

    // The listing has left stored order for good: the rest of the walk goes by the index.
    void LeaveStoredOrder() noexcept { inStoredOrder_ = false; }

    Mark mark_;
    Place cursor_{0, 0};          // every entry before it is taken or kept aside
    Place aside_[kAside] = {};    // entries passed over and left, in stored order
    std::uint32_t asideCount_ = 0;
    std::size_t lookedAhead_ = 0; // entries looked at beyond the cursor in all
    bool inStoredOrder_ = true;
};
