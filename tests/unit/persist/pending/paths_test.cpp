// The pending list's index by name and the paths a listing takes: a walk that leaves
// stored order finds the rest through the index (built once, and anew after entries
// are appended), and whichever way it finds an entry (the cursor, the entries kept
// aside, looking ahead, the index) it agrees with a plain walk from the first entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/machine_fixture.h"
#include "tests/unit/persist/pending/entries.h"
#include "tests/unit/persist/pending/fixture.h"
#include "tests/unit/persist/pending/probe.h"

namespace {

// Many entries of one name with others between them: the walk soon passes over more
// entries than it keeps aside and leaves stored order, and the index gives the rest of
// the name's long chain, turned into stored order when it was built.
TEST_F(PendingListTest, ALongChainOfOneNameComesThroughTheIndexInStoredOrder) {
    PendingList list;
    for (int i = 0; i < 200; ++i) {
        AppendName(list, "Kick", static_cast<std::uint8_t>(i));
        AppendName(list, "Machine " + std::to_string(i), 0);
    }
    ASSERT_EQ(Consume(list, "Kick"), Mute{0});
    ASSERT_TRUE(PendingListProbe::RestoreInStoredOrder(list));
    ASSERT_FALSE(PendingListProbe::IndexBuilt(list));
    for (int i = 1; i < 200; ++i) ASSERT_EQ(Consume(list, "Kick"), Mute(static_cast<std::uint8_t>(i)));
    EXPECT_EQ(Consume(list, "Kick"), std::nullopt);
    EXPECT_FALSE(PendingListProbe::RestoreInStoredOrder(list));
    EXPECT_EQ(PendingListProbe::IndexBuilds(list).made, 1u);
    EXPECT_EQ(list.Size(), 200u);
    EXPECT_EQ(Consume(list, "Machine 199"), Mute{0});
}

// Entries appended after a walk (init reading a block into a list that a save has
// already rehearsed) drop the index, which covers the entries of its time only: the
// next walk that needs it builds it anew, over the new entries too.
TEST_F(PendingListTest, EntriesAppendedAfterAWalkAreFoundThroughAnIndexBuiltAnew) {
    PendingList list;
    for (int i = 0; i < 10; ++i) AppendName(list, MachineName(i), static_cast<std::uint8_t>(i));
    ASSERT_EQ(Consume(list, MachineName(9)), Mute{9});  // passes over nine entries: the index
    list.StartRehearsal();
    ASSERT_EQ(Rehearse(list, MachineName(8)), Mute{8});
    ASSERT_TRUE(PendingListProbe::IndexBuilt(list));
    ASSERT_TRUE(PendingListProbe::HasRehearsalHeads(list));

    AppendName(list, MachineName(9), 19);
    AppendName(list, MachineName(3), 13);
    EXPECT_FALSE(PendingListProbe::IndexBuilt(list));
    EXPECT_FALSE(PendingListProbe::HasRehearsalHeads(list));

    list.StartRehearsal();
    EXPECT_EQ(Rehearse(list, MachineName(9)), Mute{19});
    EXPECT_EQ(Rehearse(list, MachineName(3)), Mute{3});
    EXPECT_EQ(Rehearse(list, MachineName(3)), Mute{13});
    EXPECT_EQ(PendingListProbe::IndexBuilds(list).made, 2u);
    for (const auto& [name, mute] : StoredEntries{{MachineName(3), 3}, {MachineName(3), 13}, {MachineName(9), 19}})
        EXPECT_EQ(Consume(list, name), Mute{mute}) << name;
    EXPECT_EQ(Consume(list, MachineName(9)), std::nullopt);
    EXPECT_EQ(PendingListProbe::IndexBuilds(list).made, 2u);
    EXPECT_EQ(list.Size(), 8u);
}

// Names consumed all through a large index: every other name is still found, in
// any order, past the places that the consumed names leave behind.
TEST_F(PendingListTest, ConsumedNamesLeaveTheOthersFindable) {
    PendingList list;
    constexpr int kNames = 3000;
    for (int i = 0; i < kNames; ++i) AppendName(list, MachineName(i), static_cast<std::uint8_t>(i % 251));
    for (int i = kNames - 1; i >= 0; i -= 2) ASSERT_TRUE(Consume(list, MachineName(i))) << i;
    // One index, large enough to be built as a large one.
    ASSERT_EQ(PendingListProbe::IndexBuilds(list).made, 1u);
    ASSERT_EQ(PendingListProbe::IndexBuilds(list).fetchingAhead, 1u);
    for (int i = kNames - 1; i >= 0; i -= 2) EXPECT_EQ(Consume(list, MachineName(i)), std::nullopt) << i;
    for (int i = 0; i < kNames; i += 2) ASSERT_EQ(Consume(list, MachineName(i)), Mute(static_cast<std::uint8_t>(i % 251))) << i;
    EXPECT_TRUE(list.Empty());
}

// A large song whose names repeat, listed in an order of its own with strangers among
// the names and some entries left out: through its index each name still gives its
// entries in stored order, in a rehearsal and in the restore.
TEST_F(PendingListTest, ALargeSongWithRepeatedNamesAgreesWithAPlainWalk) {
    std::minstd_rand random(3);
    constexpr int kEntries = 6000;
    constexpr int kNames = 2000;
    PendingList list;
    std::map<std::string, std::deque<std::uint8_t>> entriesOf;  // each name's entries, in stored order
    std::vector<std::string> listing;
    for (int i = 0; i < kEntries; ++i) {
        const std::string name = MachineName(static_cast<int>(random() % kNames));
        const auto mute = static_cast<std::uint8_t>(random());
        AppendName(list, name, mute);
        entriesOf[name].push_back(mute);
        listing.push_back(name);
    }
    for (int i = 0; i < 100; ++i) listing.push_back(MachineName(kNames + i));
    std::shuffle(listing.begin(), listing.end(), random);
    listing.resize(listing.size() - 500);

    std::vector<Mute> plain;
    std::size_t taken = 0;
    for (const std::string& name : listing) {
        std::deque<std::uint8_t>& entries = entriesOf[name];
        plain.push_back(entries.empty() ? Mute{} : Mute{entries.front()});
        if (!entries.empty()) {
            entries.pop_front();
            ++taken;
        }
    }
    list.StartRehearsal();
    std::vector<Mute> rehearsed, restored;
    for (const std::string& name : listing) rehearsed.push_back(Rehearse(list, name));
    for (const std::string& name : listing) restored.push_back(Consume(list, name));
    EXPECT_EQ(rehearsed, plain);
    EXPECT_EQ(restored, plain);
    EXPECT_EQ(list.Size(), kEntries - taken);
    EXPECT_FALSE(PendingListProbe::RestoreInStoredOrder(list));
    EXPECT_GE(PendingListProbe::IndexBuilds(list).made, 1u);
}

// A listing that starts in stored order and then jumps too far to keep aside what it
// passes over: the entries taken in stored order before the index was built and those
// taken through it never meet twice.
TEST_F(PendingListTest, StoredOrderAndIndexTakeEachEntryOnce) {
    PendingList list;
    const std::vector<std::pair<std::string, int>> stored = {{"A", 1}, {"B", 2}, {"A", 3}, {"D", 4}, {"E", 5},
                                                             {"F", 6}, {"G", 7}, {"C", 8}, {"B", 9}, {"A", 10}};
    for (const auto& [name, mute] : stored) AppendName(list, name, static_cast<std::uint8_t>(mute));
    // A and B at the cursor.
    EXPECT_EQ(Consume(list, "A"), Mute{1});
    EXPECT_EQ(Consume(list, "B"), Mute{2});
    ASSERT_EQ(PendingListProbe::IndexBuilds(list).made, 0u);
    // C passes over five entries, one more than a walk keeps aside: C through the index.
    EXPECT_EQ(Consume(list, "C"), Mute{8});
    ASSERT_FALSE(PendingListProbe::RestoreInStoredOrder(list));
    ASSERT_EQ(PendingListProbe::IndexBuilds(list).made, 1u);
    // Then A twice: its second and third entries; B: its second.
    EXPECT_EQ(Consume(list, "A"), Mute{3});
    EXPECT_EQ(Consume(list, "A"), Mute{10});
    EXPECT_EQ(Consume(list, "A"), std::nullopt);
    EXPECT_EQ(Consume(list, "B"), Mute{9});
    EXPECT_EQ(Consume(list, "B"), std::nullopt);
    for (const char* name : {"G", "F", "E", "D"}) EXPECT_EQ(Consume(list, name), Mute{static_cast<std::uint8_t>(name[0] - 'A' + 1)}) << name;
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(PendingListProbe::IndexBuilds(list).made, 1u);  // built once, for the rest of the walk
}

// Which way a walk's step found its entry, as the probe shows it from the walk's state
// before and after the step.
enum class Path { Cursor, KeptAside, LookingAhead, Index };
constexpr const char* kPathNames[] = {"the cursor", "the entries kept aside", "looking ahead", "the index"};

struct WalkState {
    bool inStoredOrder;
    std::uint32_t keptAside;
};

WalkState RestoreState(const PendingList& list) {
    return {PendingListProbe::RestoreInStoredOrder(list), PendingListProbe::RestoreKeptAside(list)};
}
WalkState RehearsalState(const PendingList& list) {
    return {PendingListProbe::RehearsalInStoredOrder(list), PendingListProbe::RehearsalKeptAside(list)};
}

// Looking ahead passes over the entry at the cursor at least, and keeps it aside.
Path PathOf(const WalkState& before, const WalkState& after) {
    if (!after.inStoredOrder) return Path::Index;
    if (after.keptAside < before.keptAside) return Path::KeptAside;
    if (after.keptAside > before.keptAside) return Path::LookingAhead;
    return Path::Cursor;
}

// Listings that keep to stored order with gaps, jump about, repeat names and name
// strangers, against a plain walk from the first entry: every way the list finds an
// entry (the cursor, the entries kept aside, looking ahead, the index) gives the same
// bytes, in a rehearsal and in the restore, and each of them finds entries in both.
TEST_F(PendingListTest, AnyListingAgreesWithAPlainWalk) {
    std::minstd_rand random(7);
    std::size_t restorePaths[4] = {}, rehearsalPaths[4] = {};
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int names = 1 + static_cast<int>(random() % 12);
        const int entries = static_cast<int>(random() % 40);
        StoredEntries stored;
        PendingList list;
        for (int i = 0; i < entries; ++i) {
            stored.emplace_back(MachineName(static_cast<int>(random() % names)), static_cast<std::uint8_t>(i));
            AppendName(list, stored.back().first, stored.back().second);
        }
        // Mostly stored order, with entries left out, names moved and strangers put in.
        std::vector<std::string> listing;
        for (const auto& entry : stored) {
            const unsigned roll = random() % 10;
            if (roll == 0) continue;
            if (roll == 1) listing.push_back(MachineName(names + static_cast<int>(random() % 3)));
            if (roll == 2) listing.insert(listing.begin() + static_cast<long>(random() % (listing.size() + 1)), entry.first);
            else listing.push_back(entry.first);
        }
        if (trial % 3 == 0) std::shuffle(listing.begin(), listing.end(), random);

        std::vector<Mute> plain;
        auto left = stored;
        for (const std::string& name : listing) plain.push_back(TakeEarliest(left, name));
        list.StartRehearsal();
        std::vector<Mute> rehearsed, restored;
        for (const std::string& name : listing) {
            const WalkState before = RehearsalState(list);
            rehearsed.push_back(Rehearse(list, name));
            if (rehearsed.back()) ++rehearsalPaths[static_cast<int>(PathOf(before, RehearsalState(list)))];
        }
        for (const std::string& name : listing) {
            const WalkState before = RestoreState(list);
            restored.push_back(Consume(list, name));
            if (restored.back()) ++restorePaths[static_cast<int>(PathOf(before, RestoreState(list)))];
        }
        ASSERT_EQ(rehearsed, plain);
        ASSERT_EQ(restored, plain);
        std::vector<Entry> expectedLeft;
        for (const auto& [name, mute] : left) expectedLeft.emplace_back(Stored(name), mute);
        ASSERT_EQ(EntriesOf(list), expectedLeft);
    }
    for (int path = 0; path < 4; ++path) {
        EXPECT_GT(restorePaths[path], 0u) << "the restore never found an entry through " << kPathNames[path];
        EXPECT_GT(rehearsalPaths[path], 0u) << "no rehearsal found an entry through " << kPathNames[path];
    }
}

}  // namespace
