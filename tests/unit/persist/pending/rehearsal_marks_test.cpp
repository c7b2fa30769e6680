// The marks of rehearsals: each rehearsal gets a mark that is neither the untaken mark
// nor the restore's, and after four billion of them the marks start again, the old
// marks forgotten, so that a rehearsal then starts as afresh as any other.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "persist/pending/pending_list.h"
#include "persist/pending/rehearsal_marks.h"
#include "tests/support/fake_heap.h"
#include "tests/unit/persist/pending/entries.h"
#include "tests/unit/persist/pending/probe.h"

namespace {

using Mark = EntryArena::Mark;
using Mute = std::optional<std::uint8_t>;

TEST(RehearsalMarksTest, MarksAreNeitherUntakenNorTheRestoresAndStartAgainAfterTheLast) {
    struct Case {
        const char* what;
        Mark after;
        std::vector<RehearsalMarks::Next> expected;
    };
    const Case cases[] = {
        {"from the start", EntryArena::kUntaken, {{1, false}, {2, false}, {3, false}}},
        {"up to the last", RehearsalMarks::kLast - 2, {{RehearsalMarks::kLast - 1, false}, {RehearsalMarks::kLast, false}, {1, true}, {2, false}}},
        {"at the last", RehearsalMarks::kLast, {{1, true}, {2, false}}},
    };
    static_assert(RehearsalMarks::kLast == EntryArena::kRestored - 1 && RehearsalMarks::kFirst == EntryArena::kUntaken + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RehearsalMarks marks;
        marks.StartAfter(c.after);
        for (const RehearsalMarks::Next& expected : c.expected) {
            const RehearsalMarks::Next next = marks.Advance();
            EXPECT_EQ(next.mark, expected.mark);
            EXPECT_EQ(next.startedAgain, expected.startedAgain);
        }
    }
}

std::vector<Mute> Rehearse(PendingList& list, const std::vector<std::string>& listing) {
    list.StartRehearsal();
    std::vector<Mute> given;
    for (const std::string& name : listing) given.push_back(list.Rehearse(name.c_str()));
    return given;
}

// The first rehearsal takes entries with the first mark; four billion rehearsals later
// (the marks set forward) the marks start again, and the rehearsal that has the first
// mark once more finds those entries in place: in stored order through the entries'
// marks, out of it through the index's heads as well.
TEST(RehearsalMarksTest, ARehearsalAfterTheMarksStartAgainFindsWhatTheFirstTook) {
    struct Case {
        const char* what;
        std::vector<std::string> listing;
        bool inStoredOrder;
    };
    const Case cases[] = {
        {"stored order", {"A", "B", "A", "M3", "M4"}, true},
        {"out of order, through the index", {"M9", "A", "A", "B", "M3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_heap::Reset();
        PendingList list;
        AppendName(list, "A", 1);
        AppendName(list, "B", 2);
        AppendName(list, "A", 3);
        for (int i = 3; i < 10; ++i)
            AppendName(list, std::string("M").append(std::to_string(i)), static_cast<std::uint8_t>(10 + i));
        const std::vector<Mute> first = Rehearse(list, c.listing);
        ASSERT_EQ(PendingListProbe::RehearsalInStoredOrder(list), c.inStoredOrder);
        ASSERT_EQ(PendingListProbe::HasRehearsalHeads(list), !c.inStoredOrder);
        for (const Mute& mute : first) ASSERT_TRUE(mute.has_value());

        PendingListProbe::StartRehearsalsAfter(list, RehearsalMarks::kLast - 1);
        EXPECT_EQ(Rehearse(list, {"B", "M5"}), (std::vector<Mute>{2, 15}));  // the last mark
        EXPECT_EQ(Rehearse(list, c.listing), first);                        // the first mark again
        EXPECT_EQ(Rehearse(list, c.listing), first);
        EXPECT_EQ(list.Size(), 10u);
        std::vector<Mute> restored;
        for (const std::string& name : c.listing) restored.push_back(list.Consume(name.c_str()));
        EXPECT_EQ(restored, first);
    }
    fake_heap::Reset();
}

}  // namespace
