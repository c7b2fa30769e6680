// Which path a listing takes: a walk keeps to stored order, keeping aside the few
// entries it passes over, for as long as the listing keeps to that order, and leaves it
// for the index once, when the listing leaves it for good. Whichever path, the entries
// taken are those of a plain walk from the first entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/pending/entry_arena.h"
#include "persist/pending/pending_list.h"
#include "persist/pending/pending_walk.h"
#include "tests/support/fake_heap.h"
#include "tests/unit/persist/pending/entries.h"
#include "tests/unit/persist/pending/probe.h"

namespace {

struct PathCase {
    const char* what;
    std::vector<std::string> listing;  // of the song A to J, saved in that order
    bool inStoredOrder;                 // after the listing
    std::uint32_t keptAside;            // after the listing, while in stored order
};

class PendingWalkTest : public ::testing::Test {
protected:
    void SetUp() override { fake_heap::Reset(); }
    void TearDown() override { fake_heap::Reset(); }
};

TEST_F(PendingWalkTest, AListingKeepsToStoredOrderUntilItLeavesItForGood) {
    const PathCase cases[] = {
        {"stored order", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, true, 0},
        {"one machine deleted since the save", {"A", "B", "D", "E", "F", "G", "H", "I", "J"}, true, 1},
        {"two neighbours swapped", {"B", "A", "C", "D", "E", "F", "G", "H", "I", "J"}, true, 0},
        {"four machines deleted", {"A", "F", "G", "H", "I", "J"}, true, 4},
        {"four deleted apart", {"A", "C", "E", "G", "I", "J"}, true, 4},
        {"a machine added since the save", {"A", "B", "X", "C", "D", "E", "F", "G", "H", "I", "J"}, true, 0},
        {"a machine added after the last", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "X"}, true, 0},
        {"a stranger, then the song", {"X", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, true, 0},
        // More passed over than kept aside: the index.
        {"five machines deleted", {"A", "G", "H", "I", "J"}, false, 0},
        {"five deleted, the last two together", {"A", "C", "E", "G", "J"}, false, 0},
        {"reverse order", {"J", "I", "H", "G", "F", "E", "D", "C", "B", "A"}, false, 0},
        // Two strangers first in the listing look ahead beyond one pass over the song: the index.
        {"two strangers, then the song", {"X", "Y", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, false, 0},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        PendingList list;
        StoredEntries left;
        for (char name = 'A'; name <= 'J'; ++name) {
            left.emplace_back(std::string(1, name), static_cast<std::uint8_t>(name));
            AppendName(list, left.back().first, left.back().second);
        }
        for (const std::string& name : c.listing) ASSERT_EQ(list.Consume(name.c_str()), TakeEarliest(left, name)) << name;
        EXPECT_EQ(list.Size(), left.size());
        EXPECT_EQ(PendingListProbe::RestoreInStoredOrder(list), c.inStoredOrder);
        EXPECT_EQ(PendingListProbe::IndexBuilds(list).made, c.inStoredOrder ? 0u : 1u);
        if (c.inStoredOrder) {
            EXPECT_EQ(PendingListProbe::RestoreKeptAside(list), c.keptAside);
        }
    }
}

// The listing that leaves stored order is the first one the index answers: the walk
// itself gives nothing for it and leaves its cursor where it was.
TEST_F(PendingWalkTest, TheStepThatLeavesStoredOrderTakesNothingItself) {
    EntryArena arena;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) AppendName(arena, name, static_cast<std::uint8_t>(name[0]));
    PendingWalk walk(EntryArena::kRestored);
    const ListedName f = ListedName::Of("F");
    EXPECT_EQ(walk.KeptAside(arena, f), EntryArena::kNoEntry);
    EXPECT_EQ(walk.LookAhead(arena, f), EntryArena::kNoEntry);
    EXPECT_FALSE(walk.InStoredOrder());
    EXPECT_EQ(walk.KeptAsideCount(), 0u);
    EXPECT_EQ(arena.PendingCount(), 6u);
}

// One entry short of leaving: the four passed over are kept aside, and each still comes
// before the later entry of its name at the cursor.
TEST_F(PendingWalkTest, EntriesKeptAsideComeBeforeTheCursorsOfTheirName) {
    EntryArena arena;
    for (const char* name : {"A", "B", "C", "D", "E", "A", "B", "C", "D"}) AppendName(arena, name);
    PendingWalk walk(EntryArena::kRestored);
    const std::uint32_t e = walk.LookAhead(arena, ListedName::Of("E"));
    ASSERT_NE(e, EntryArena::kNoEntry);
    arena.Take(e, walk.TakesAs());
    ASSERT_TRUE(walk.InStoredOrder());
    ASSERT_EQ(walk.KeptAsideCount(), 4u);
    std::vector<std::uint32_t> entries;
    for (EntryArena::Place place = arena.First(); arena.IsEntry(place); place = arena.After(place)) entries.push_back(place.at);
    // The cursor stands at the second A: the first goes first, then the cursor's.
    for (int i = 0; i < 4; ++i) {
        const char name[] = {static_cast<char>('A' + i), '\0'};
        for (const std::uint32_t expected : {entries[i], entries[5 + i]}) {
            const std::uint32_t at = walk.AtCursor(arena, name);
            EXPECT_EQ(at, expected) << name;
            arena.Take(at, walk.TakesAs());
        }
    }
    EXPECT_EQ(walk.KeptAsideCount(), 0u);
    EXPECT_TRUE(walk.InStoredOrder());
}

}  // namespace
