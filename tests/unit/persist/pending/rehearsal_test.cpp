// The pending list's rehearsals, as a save runs them before the restore: a rehearsal
// takes what the restore would, consumes nothing, sees only what the restore left,
// and starts afresh each time, however many came before it.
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

// The same listing, run as rehearsals and then as the restore, gives the same bytes
// each time; a rehearsal consumes nothing and the next one starts afresh.
TEST_F(PendingListTest, ARehearsalTakesWhatTheRestoreWouldAndConsumesNothing) {
    const std::vector<std::pair<std::string, int>> stored = {{"A", 1}, {"B", 2}, {"A", 3}, {"C", 4}, {"B", 5}, {"D", 6}};
    const std::vector<std::string> listings[] = {
        {"A", "B", "A", "C", "B", "D"},       // stored order
        {"D", "B", "C", "A", "B", "A"},       // reversed
        {"A", "A", "A", "X", "B", "B", "B"},  // repeats beyond the entries, and a stranger
        {"C", "A", "D"},                      // some entries left over
    };
    for (const auto& listing : listings) {
        SCOPED_TRACE(testing::PrintToString(listing));
        PendingList list;
        for (const auto& [name, mute] : stored) AppendName(list, name, static_cast<std::uint8_t>(mute));
        std::vector<Mute> rehearsed[2];
        for (auto& rehearsal : rehearsed) {
            list.StartRehearsal();
            for (const std::string& name : listing) rehearsal.push_back(Rehearse(list, name));
            EXPECT_EQ(list.Size(), stored.size());
        }
        std::vector<Mute> restored;
        for (const std::string& name : listing) restored.push_back(Consume(list, name));
        EXPECT_EQ(rehearsed[0], restored);
        EXPECT_EQ(rehearsed[1], restored);
    }
}

// A rehearsal after the restore has begun starts from what the restore left.
TEST_F(PendingListTest, ARehearsalSeesOnlyWhatTheRestoreLeft) {
    PendingList list;
    for (const char* name : {"A", "B", "A"}) AppendName(list, name, static_cast<std::uint8_t>(name[0]));
    AppendName(list, "B", 9);
    EXPECT_EQ(Consume(list, "B"), Mute{'B'});
    list.StartRehearsal();
    EXPECT_EQ(Rehearse(list, "B"), Mute{9});
    EXPECT_EQ(Rehearse(list, "B"), std::nullopt);
    EXPECT_EQ(Rehearse(list, "A"), Mute{'A'});
    list.StartRehearsal();
    EXPECT_EQ(Rehearse(list, "B"), Mute{9});
    EXPECT_EQ(Consume(list, "B"), Mute{9});
    EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{Stored("A"), 'A'}, {Stored("A"), 'A'}}));
}

// A song may be saved many times before its restore, each save rehearsing it: every
// rehearsal starts afresh, however long ago an earlier one took an entry. Here the
// first rehearsal takes every entry, and rehearsal r only entry r - 1, so that entry i
// is next taken i + 1 rehearsals later; the restore takes one entry now and then.
// Each rehearsal first lists the last entry, far from where it starts, so that the
// others are looked up by name.
TEST_F(PendingListTest, EveryRehearsalStartsAfreshHoweverLongAgoAnEntryWasTaken) {
    constexpr int kEntries = 300;
    const std::string distant = "Far";
    PendingList list;
    StoredEntries left;
    for (int i = 0; i < kEntries; ++i) left.emplace_back(MachineName(i), static_cast<std::uint8_t>(i));
    left.emplace_back(distant, 0xFF);
    for (const auto& [name, mute] : left) AppendName(list, name, mute);

    list.StartRehearsal();
    ASSERT_EQ(Rehearse(list, distant), Mute{0xFF});
    ASSERT_FALSE(PendingListProbe::RehearsalInStoredOrder(list));
    ASSERT_TRUE(PendingListProbe::IndexBuilt(list));
    for (int i = 0; i < kEntries; ++i) ASSERT_EQ(Rehearse(list, MachineName(i)), Mute{static_cast<std::uint8_t>(i)});
    for (int rehearsal = 1; rehearsal <= kEntries; ++rehearsal) {
        SCOPED_TRACE("rehearsal " + std::to_string(rehearsal));
        const std::string name = MachineName(rehearsal - 1);
        auto rehearsed = left;
        list.StartRehearsal();
        ASSERT_EQ(Rehearse(list, distant), Mute{0xFF});
        ASSERT_EQ(Rehearse(list, name), TakeEarliest(rehearsed, name));
        ASSERT_EQ(Rehearse(list, name), std::nullopt);
        if (rehearsal % 25 == 0) {
            ASSERT_EQ(Consume(list, MachineName(rehearsal)), TakeEarliest(left, MachineName(rehearsal)));
        }
    }
    std::vector<Entry> expectedLeft;
    for (const auto& [name, mute] : left) expectedLeft.emplace_back(Stored(name), mute);
    EXPECT_EQ(EntriesOf(list), expectedLeft);
}

}  // namespace
