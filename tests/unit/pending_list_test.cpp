// The pending list keeps the rules of a plain walk from the first entry whichever way
// it finds an entry (the entry at the walk's cursor, one it kept aside, looking ahead,
// the index by name, or a scan when the index gets no memory): the earliest entry of a
// name first, each entry once, the stored order unchanged. A rehearsal takes entries
// by the same rules and consumes none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <random>

#include "tests/support/fake_heap.h"
#include "tests/unit/machine_fixture.h"
#include "tests/unit/pending_entries.h"
#include "tests/unit/pending_list_probe.h"

namespace {

using Mute = std::optional<std::uint8_t>;

Mute Consume(PendingList& list, const std::string& name) { return list.Consume(name.c_str()); }
Mute Rehearse(PendingList& list, const std::string& name) { return list.Rehearse(name.c_str()); }

std::string MachineName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%d", i);
    return name;
}

class PendingListTest : public ::testing::Test {
protected:
    void SetUp() override { fake_heap::Reset(); }
    void TearDown() override { fake_heap::Reset(); }
};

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

// Names lie in one arena that grows as records come: every request refused, at any
// point of the growth, leaves the records before it whole and the list as it was.
TEST_F(PendingListTest, ARefusedRequestLeavesTheRecordsBefore) {
    constexpr int kRecords = 300;  // enough for the arena and the entries to grow several times
    fake_heap::Reset();
    {
        PendingList list;
        for (int i = 0; i < kRecords; ++i) AppendName(list, "Machine number " + std::to_string(i), 1);
    }
    const std::size_t requests = fake_heap::Requests();
    ASSERT_GT(requests, 4u);
    for (std::size_t refused = 0; refused < requests; ++refused) {
        SCOPED_TRACE("request " + std::to_string(refused) + " refused");
        fake_heap::Reset();
        fake_heap::RefuseFrom(refused);
        PendingList list;
        int appended = 0;
        for (; appended < kRecords; ++appended) {
            const std::string name = Stored("Machine number " + std::to_string(appended));
            char* place = list.NameBuffer(static_cast<std::int32_t>(name.size()));
            if (!place) break;
            std::memcpy(place, name.data(), name.size());
            list.Append(static_cast<std::uint8_t>(appended));
        }
        ASSERT_LT(appended, kRecords);
        ASSERT_EQ(list.Size(), static_cast<std::size_t>(appended));
        std::vector<Entry> expected;
        for (int i = 0; i < appended; ++i)
            expected.emplace_back(Stored("Machine number " + std::to_string(i)), static_cast<std::uint8_t>(i));
        EXPECT_EQ(EntriesOf(list), expected);
        // Without memory for an index, a listing out of order still finds every entry.
        for (int i = appended - 1; i >= 0; --i)
            ASSERT_EQ(Consume(list, "Machine number " + std::to_string(i)), Mute(static_cast<std::uint8_t>(i)));
        EXPECT_TRUE(list.Empty());
        EXPECT_EQ(PendingListProbe::IndexBuilds(list).made, 0u);
    }
    fake_heap::Reset();
}

// An entry keeps its text's length in 24 bits: a name of that length is held whole,
// and a longer one, or none, is refused before any memory is asked for.
TEST_F(PendingListTest, ANameLongerThanAnEntryHoldsIsRefused) {
    PendingList list;
    for (const std::int32_t size : {EntryArena::kLongestName + 1, INT32_MAX, 0, -1}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(list.NameBuffer(size), nullptr);
        EXPECT_EQ(fake_heap::Requests(), 0u);
    }
    const std::string longest(static_cast<std::size_t>(EntryArena::kLongestName), 'x');
    Append(list, longest, 7);
    ASSERT_EQ(list.Size(), 1u);
    list.ForEach([&](const PendingEntry& entry) {
        EXPECT_EQ(entry.size, EntryArena::kLongestName);
        EXPECT_EQ(entry.Text(), longest);
    });
    EXPECT_EQ(Consume(list, longest), Mute{7});
}

TEST_F(PendingListTest, WithoutAnIndexMissesStillFollowTheRules) {
    PendingList list;
    for (int i = 0; i < 50; ++i) AppendName(list, MachineName(i % 10), static_cast<std::uint8_t>(i));
    fake_heap::RefuseFrom(fake_heap::Requests());  // the index will get no memory
    list.StartRehearsal();
    EXPECT_EQ(Rehearse(list, MachineName(3)), Mute{3});
    EXPECT_EQ(Rehearse(list, MachineName(3)), Mute{13});
    for (int i = 49; i >= 0; --i) ASSERT_EQ(Consume(list, MachineName(i % 10)), Mute(static_cast<std::uint8_t>(i % 10 + (4 - i / 10) * 10))) << i;
    EXPECT_TRUE(list.Empty());
    // The walk left stored order at the first jump, and no index was made.
    EXPECT_FALSE(PendingListProbe::RestoreInStoredOrder(list));
    EXPECT_EQ(PendingListProbe::IndexBuilds(list).made, 0u);
}

TEST_F(PendingListTest, DestroyingTheListReleasesEverything) {
    const std::size_t before = fake_heap::Held();
    {
        PendingList list;
        for (int i = 0; i < 100; ++i) AppendName(list, MachineName(i), 0);
        Consume(list, MachineName(50));  // passes over fifty entries: builds the index
        ASSERT_EQ(PendingListProbe::IndexBuilds(list).made, 1u);
        list.StartRehearsal();
        Rehearse(list, MachineName(60));  // through the index: the rehearsal's heads
        ASSERT_TRUE(PendingListProbe::HasRehearsalHeads(list));
        EXPECT_GT(fake_heap::Held(), before);
    }
    EXPECT_EQ(fake_heap::Held(), before);
}

}  // namespace
