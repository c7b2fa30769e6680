// The pending list's walk in stored order: the earliest entry of a name first, each
// entry once, only equal text matching, and an entry that looking ahead passed over
// kept aside until its name is listed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/machine_fixture.h"
#include "tests/unit/persist/pending/entries.h"
#include "tests/unit/persist/pending/fixture.h"
#include "tests/unit/persist/pending/probe.h"

namespace {

TEST_F(PendingListTest, EntriesOfOneNameAreConsumedInStoredOrderAmongOthers) {
    PendingList list;
    AppendName(list, "Kick", 1);
    AppendName(list, "Hat", 10);
    Append(list, std::string("Kick\0old", 8), 2);  // the same text with bytes after its zero
    AppendName(list, "Snare", 20);
    Append(list, "Kick", 3);  // the same text without a zero
    ASSERT_EQ(list.Size(), 5u);

    EXPECT_EQ(Consume(list, "Kick"), Mute{1});
    EXPECT_EQ(Consume(list, "Hat"), Mute{10});
    EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{std::string("Kick\0old", 8), 2}, {Stored("Snare"), 20}, {"Kick", 3}}));

    EXPECT_EQ(Consume(list, "Kick"), Mute{2});
    EXPECT_EQ(Consume(list, "Kick"), Mute{3});
    EXPECT_EQ(Consume(list, "Kick"), std::nullopt);
    EXPECT_EQ(Consume(list, "Hat"), std::nullopt);
    EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{Stored("Snare"), 20}}));
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_FALSE(list.Empty());
}

TEST_F(PendingListTest, OnlyEqualTextMatches) {
    PendingList list;
    AppendName(list, "Kick", 1);
    AppendName(list, "", 2);
    for (const char* other : {"kick", "KICK", "Kic", "Kick ", "Kick2", " Kick"}) EXPECT_EQ(Consume(list, other), std::nullopt) << other;
    EXPECT_EQ(Consume(list, ""), Mute{2});
    EXPECT_EQ(Consume(list, "Kick"), Mute{1});
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(Consume(list, "Kick"), std::nullopt);
}

// A listed name shorter or longer than the text of the entry at the cursor is not
// read past its zero.
TEST_F(PendingListTest, TheEntryAtTheCursorIsComparedUpToTheListedZeroOnly) {
    PendingList list;
    AppendName(list, "Kick drum", 1);
    const char shorter[] = {'K', 'i', 'c', 'k', '\0'};
    EXPECT_EQ(list.Consume(shorter), std::nullopt);
    EXPECT_EQ(Consume(list, "Kick drum!"), std::nullopt);
    EXPECT_EQ(Consume(list, "Kick drum"), Mute{1});
}

// An entry passed over while looking ahead is kept aside: it still comes before a
// later entry of its name that the cursor reaches first.
TEST_F(PendingListTest, AnEntryPassedOverComesBeforeTheCursorsOfItsName) {
    PendingList list;
    for (const auto& [name, mute] : std::vector<std::pair<std::string, int>>{{"X", 1}, {"Y", 2}, {"X", 3}, {"Z", 4}})
        AppendName(list, name, static_cast<std::uint8_t>(mute));
    EXPECT_EQ(Consume(list, "Y"), Mute{2});  // X 1 is passed over; the cursor is at X 3
    ASSERT_EQ(PendingListProbe::RestoreKeptAside(list), 1u);
    EXPECT_EQ(Consume(list, "X"), Mute{1});
    EXPECT_EQ(PendingListProbe::RestoreKeptAside(list), 0u);
    EXPECT_EQ(Consume(list, "X"), Mute{3});
    EXPECT_EQ(Consume(list, "Z"), Mute{4});
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(PendingListProbe::RestoreInStoredOrder(list));
    EXPECT_EQ(PendingListProbe::IndexBuilds(list).made, 0u);
}

}  // namespace
