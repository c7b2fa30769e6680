// The pending list's memory limits: a refused request leaves the entries before it
// whole, a name longer than an entry holds is refused before memory is asked for,
// walks without memory for an index still follow the rules, and destroying the list
// gives back all it took.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fake_heap.h"
#include "tests/unit/machine_fixture.h"
#include "tests/unit/persist/pending/entries.h"
#include "tests/unit/persist/pending/fixture.h"
#include "tests/unit/persist/pending/probe.h"

namespace {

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
