// The marks of the rehearsals of a restore. Each rehearsal marks the entries it takes
// with a mark of its own, so that the next one starts afresh without going over the
// entries: what an earlier mark took is untaken for it. The marks run between the
// untaken mark and the restore's; after four billion rehearsals they start again, and
// whatever keeps marks must then forget the old ones.
#pragma once

#include "persist/pending/entry_arena.h"

class RehearsalMarks {
public:
    using Mark = EntryArena::Mark;
    static constexpr Mark kFirst = EntryArena::kUntaken + 1;
    static constexpr Mark kLast = EntryArena::kRestored - 1;

    // The mark of the next rehearsal, and whether the marks start again with it.
    struct Next {
        Mark mark;
        bool startedAgain;
    };
    Next Advance() noexcept {
        if (last_ >= kLast) {
            last_ = kFirst;
            return {kFirst, true};
        }
        return {++last_, false};
    }

    // The next mark follows this one: a test starts near the last mark to reach the
    // point where the marks start again.
    void StartAfter(Mark last) noexcept { last_ = last; }

private:
    Mark last_ = EntryArena::kUntaken;
};
