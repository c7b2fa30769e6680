// The index by name over an arena of entries: after its build each name's entries come
// in stored order, whichever way the build went; the restore moves its heads for good,
// and each rehearsal starts afresh from them, with heads of its own or without.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "persist/pending/entry_arena.h"
#include "persist/pending/name_index.h"
#include "tests/support/fake_heap.h"
#include "tests/unit/persist/pending/entries.h"

namespace {

using Mark = EntryArena::Mark;
constexpr std::uint32_t kNoEntry = EntryArena::kNoEntry;

std::string Stored(const std::string& text) { return text + std::string(1, '\0'); }

// Where each entry of the text starts, in stored order, among those the restore left.
std::vector<std::uint32_t> EntriesOf(const EntryArena& arena, const std::string& text) {
    std::vector<std::uint32_t> entries;
    for (EntryArena::Place place = arena.First(); arena.IsEntry(place); place = arena.After(place))
        if (!arena.TakenBy(place.at, EntryArena::kRestored) && arena.TextEquals(place.at, text.c_str()))
            entries.push_back(place.at);
    return entries;
}

// The entries of the name as the index gives them to a walk of this mark, taken as the
// walk takes them, until it gives none.
std::vector<std::uint32_t> TakeAll(NameIndex& index, EntryArena& arena, const std::string& text, Mark walk) {
    std::vector<std::uint32_t> taken;
    const ListedName listed = ListedName::Of(text.c_str());
    for (std::uint32_t at; (at = index.TakeNext(arena, listed, walk)) != kNoEntry;) {
        arena.Take(at, walk);
        taken.push_back(at);
        if (taken.size() > arena.Count()) break;  // a head that never ends
    }
    return taken;
}

std::string Name(int i) { return "Machine " + std::to_string(i); }

class NameIndexTest : public ::testing::Test {
protected:
    void SetUp() override { fake_heap::Reset(); }
    void TearDown() override { fake_heap::Reset(); }
};

struct ChainCase {
    const char* what;
    std::vector<std::string> stored;  // all n bytes of each entry
    std::size_t nearCache;            // in bytes of cells
    bool fetchingAhead;
};

std::vector<std::string> Repeating(int entries, int names) {
    std::vector<std::string> stored;
    for (int i = 0; i < entries; ++i) stored.push_back(Stored(Name((i * 7) % names)));
    return stored;
}

TEST_F(NameIndexTest, AfterTheBuildEachNamesEntriesComeInStoredOrder) {
    const std::vector<std::string> mixed = {Stored("Kick"), Stored("Hat"), std::string("Kick\0old", 8),
                                            Stored("Snare"), "Kick", Stored("Hat"), Stored("Kick")};
    const ChainCase cases[] = {
        {"names that all differ", Repeating(40, 40), NameIndex::kNearCache, false},
        {"one name throughout", Repeating(40, 1), NameIndex::kNearCache, false},
        {"three names in turn", Repeating(40, 3), NameIndex::kNearCache, false},
        {"texts alike but for bytes after their zero", mixed, NameIndex::kNearCache, false},
        // Tables lowered below the threshold: the build that fetches cells ahead, with
        // fewer entries than it hashes ahead and with many more.
        {"fetching ahead, fewer entries than it looks ahead", Repeating(5, 2), 0, true},
        {"fetching ahead, names that all differ", Repeating(40, 40), 0, true},
        {"fetching ahead, three names in turn", Repeating(41, 3), 0, true},
        {"fetching ahead, texts alike", mixed, 0, true},
        // At the threshold itself: 1024 names take 2048 cells of 8 bytes, 16 KB; 3000
        // take 8192, 64 KB, beyond the nearer caches.
        {"a song of 1024 machines", Repeating(1024, 512), NameIndex::kNearCache, false},
        {"a song of 3000 machines", Repeating(3000, 1000), NameIndex::kNearCache, true},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        EntryArena arena;
        for (const std::string& bytes : c.stored) Append(arena, bytes);
        NameIndex index(c.nearCache);
        ASSERT_TRUE(index.Build(arena));
        EXPECT_EQ(index.BuildsMade().made, 1u);
        EXPECT_EQ(index.BuildsMade().fetchingAhead, c.fetchingAhead ? 1u : 0u);

        std::vector<std::string> texts;
        for (const std::string& bytes : c.stored) {
            const std::string text = bytes.substr(0, bytes.find('\0'));
            if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
        }
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            const std::vector<std::uint32_t> expected = EntriesOf(arena, text);
            ASSERT_EQ(TakeAll(index, arena, text, EntryArena::kRestored), expected);
        }
        EXPECT_EQ(arena.PendingCount(), 0u);
    }
}

// Built in the middle of a restore, the index holds only what the restore left.
TEST_F(NameIndexTest, TheBuildLeavesOutWhatTheRestoreTook) {
    EntryArena arena;
    for (const char* name : {"A", "B", "A", "C", "A", "B"}) AppendName(arena, name);
    const std::vector<std::uint32_t> as = EntriesOf(arena, "A"), bs = EntriesOf(arena, "B"), cs = EntriesOf(arena, "C");
    arena.Take(as[0], EntryArena::kRestored);
    arena.Take(as[2], EntryArena::kRestored);
    arena.Take(cs[0], EntryArena::kRestored);
    arena.Take(bs[0], 7);  // a rehearsal's mark: still the restore's to take
    NameIndex index;
    ASSERT_TRUE(index.Build(arena));
    EXPECT_EQ(TakeAll(index, arena, "A", EntryArena::kRestored), std::vector<std::uint32_t>{as[1]});
    EXPECT_EQ(TakeAll(index, arena, "C", EntryArena::kRestored), std::vector<std::uint32_t>{});
    EXPECT_EQ(TakeAll(index, arena, "B", EntryArena::kRestored), bs);
    EXPECT_EQ(TakeAll(index, arena, "D", EntryArena::kRestored), std::vector<std::uint32_t>{});
}

// A rehearsal takes from where the restore stands and leaves the restore's heads as
// they were; the next rehearsal, with a mark of its own, starts afresh. Without the
// memory for heads of their own the rehearsals give the same entries.
TEST_F(NameIndexTest, RehearsalsStartFromTheRestoresHeadsWithOrWithoutMemoryOfTheirOwn) {
    for (const bool memory : {true, false}) {
        SCOPED_TRACE(memory ? "heads of their own" : "no memory for heads of their own");
        fake_heap::Reset();
        EntryArena arena;
        for (int i = 0; i < 12; ++i) AppendName(arena, i % 3 == 0 ? "Kick" : Name(i));
        const std::vector<std::uint32_t> kicks = EntriesOf(arena, "Kick");
        ASSERT_EQ(kicks.size(), 4u);
        NameIndex index;
        ASSERT_TRUE(index.Build(arena));
        if (!memory) fake_heap::RefuseFrom(fake_heap::Requests());

        const ListedName kick = ListedName::Of("Kick");
        ASSERT_EQ(index.TakeNext(arena, kick, EntryArena::kRestored), kicks[0]);
        arena.Take(kicks[0], EntryArena::kRestored);

        EXPECT_EQ(TakeAll(index, arena, "Kick", 1), (std::vector<std::uint32_t>{kicks[1], kicks[2], kicks[3]}));
        EXPECT_EQ(index.HasRehearsalHeads(), memory);
        std::vector<std::uint32_t> second;
        for (int i = 0; i < 2; ++i) {
            const std::uint32_t at = index.TakeNext(arena, kick, 2);
            arena.Take(at, 2);
            second.push_back(at);
        }
        EXPECT_EQ(second, (std::vector<std::uint32_t>{kicks[1], kicks[2]}));
        // The restore goes on from its own head, whatever the rehearsals took.
        EXPECT_EQ(TakeAll(index, arena, "Kick", EntryArena::kRestored), (std::vector<std::uint32_t>{kicks[1], kicks[2], kicks[3]}));
        EXPECT_EQ(TakeAll(index, arena, "Kick", 3), std::vector<std::uint32_t>{});
    }
}

// After the marks start again, a head kept by a rehearsal of the same mark long ago
// is not taken for the new one's.
TEST_F(NameIndexTest, ForgottenRehearsalHeadsStartFromTheRestoresAgain) {
    EntryArena arena;
    for (const char* name : {"A", "B", "A"}) AppendName(arena, name);
    NameIndex index;
    ASSERT_TRUE(index.Build(arena));
    const std::vector<std::uint32_t> as = EntriesOf(arena, "A");
    EXPECT_EQ(TakeAll(index, arena, "A", 1), as);
    ASSERT_TRUE(index.HasRehearsalHeads());
    index.ForgetRehearsals();
    arena.ForgetRehearsals();
    EXPECT_EQ(TakeAll(index, arena, "A", 1), as);
}

TEST_F(NameIndexTest, ABuildWithoutMemoryLeavesNoIndexAndDropReleasesAll) {
    EntryArena arena;
    for (int i = 0; i < 100; ++i) AppendName(arena, Name(i % 30));
    const std::size_t held = fake_heap::Held();
    {
        fake_heap::RefuseFrom(fake_heap::Requests());
        NameIndex index;
        EXPECT_FALSE(index.Build(arena));
        EXPECT_FALSE(index.Built());
        EXPECT_EQ(index.BuildsMade().made, 0u);
    }
    fake_heap::RefuseFrom(SIZE_MAX);
    NameIndex index;
    ASSERT_TRUE(index.Build(arena));
    TakeAll(index, arena, Name(3), 1);
    ASSERT_TRUE(index.HasRehearsalHeads());
    EXPECT_GT(fake_heap::Held(), held);
    index.Drop();
    EXPECT_FALSE(index.Built());
    EXPECT_EQ(fake_heap::Held(), held);
    // Built again over the same entries, with the chains of the same order.
    ASSERT_TRUE(index.Build(arena));
    EXPECT_EQ(index.BuildsMade().made, 2u);
    EXPECT_EQ(TakeAll(index, arena, Name(3), EntryArena::kRestored), EntriesOf(arena, Name(3)));
}

}  // namespace
