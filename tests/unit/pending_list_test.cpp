// The pending list's index by name keeps the rules of a walk from the front: the
// front-most entry of a name first, each entry once, the stored order unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "tests/unit/machine_fixture.h"

namespace {

void Append(PendingList& list, const std::string& bytes, std::uint8_t mute) {
    NameBuffer name = NewNameBuffer(static_cast<std::int32_t>(bytes.size()));
    std::memcpy(name.get(), bytes.data(), bytes.size());
    ASSERT_TRUE(list.Append(std::move(name), static_cast<std::int32_t>(bytes.size()), mute));
}

TEST(PendingListIndex, EntriesOfOneNameAreConsumedInStoredOrderAmongOthers) {
    PendingList list;
    Append(list, Stored("Kick"), 1);
    Append(list, Stored("Hat"), 10);
    Append(list, std::string("Kick\0old", 8), 2);  // the same text with bytes after its zero
    Append(list, Stored("Snare"), 20);
    Append(list, "Kick", 3);  // the same text without a zero
    ASSERT_EQ(list.Size(), 5u);

    EXPECT_EQ(list.Consume("Kick"), std::optional<std::uint8_t>{1});
    EXPECT_EQ(list.Consume("Hat"), std::optional<std::uint8_t>{10});
    EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{std::string("Kick\0old", 8), 2}, {Stored("Snare"), 20}, {"Kick", 3}}));

    EXPECT_EQ(list.Consume("Kick"), std::optional<std::uint8_t>{2});
    EXPECT_EQ(list.Consume("Kick"), std::optional<std::uint8_t>{3});
    EXPECT_EQ(list.Consume("Kick"), std::nullopt);
    EXPECT_EQ(list.Consume("Hat"), std::nullopt);
    EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{Stored("Snare"), 20}}));
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_FALSE(list.Empty());
}

TEST(PendingListIndex, OnlyEqualTextMatches) {
    PendingList list;
    Append(list, Stored("Kick"), 1);
    Append(list, Stored(""), 2);
    for (const char* other : {"kick", "KICK", "Kic", "Kick ", "Kick2", " Kick"}) EXPECT_EQ(list.Consume(other), std::nullopt) << other;
    EXPECT_EQ(list.Consume(""), std::optional<std::uint8_t>{2});
    EXPECT_EQ(list.Consume("Kick"), std::optional<std::uint8_t>{1});
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Consume("Kick"), std::nullopt);
}

// Many entries of one name, consumed while others are appended between them: the
// index must never point at a released buffer (the sanitizer build checks).
TEST(PendingListIndex, LongChainsOfOneNameSurviveGrowth) {
    PendingList list;
    for (int i = 0; i < 200; ++i) {
        Append(list, Stored("Kick"), static_cast<std::uint8_t>(i));
        Append(list, Stored("Machine " + std::to_string(i)), 0);
    }
    for (int i = 0; i < 200; ++i) ASSERT_EQ(list.Consume("Kick"), std::optional<std::uint8_t>(static_cast<std::uint8_t>(i)));
    EXPECT_EQ(list.Consume("Kick"), std::nullopt);
    EXPECT_EQ(list.Size(), 200u);
    EXPECT_EQ(list.Consume("Machine 199"), std::optional<std::uint8_t>{0});
}

// Names consumed all through a large index: every other name is still found, in
// any order, past the places that the consumed names leave behind.
std::string MachineName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%d", i);
    return name;
}

TEST(PendingListIndex, ConsumedNamesLeaveTheOthersFindable) {
    PendingList list;
    constexpr int kNames = 3000;
    for (int i = 0; i < kNames; ++i) Append(list, Stored(MachineName(i)), static_cast<std::uint8_t>(i % 251));
    for (int i = kNames - 1; i >= 0; i -= 2) ASSERT_TRUE(list.Consume(MachineName(i))) << i;
    for (int i = kNames - 1; i >= 0; i -= 2) EXPECT_EQ(list.Consume(MachineName(i)), std::nullopt) << i;
    for (int i = 0; i < kNames; i += 2)
        ASSERT_EQ(list.Consume(MachineName(i)), std::optional<std::uint8_t>(static_cast<std::uint8_t>(i % 251))) << i;
    EXPECT_TRUE(list.Empty());
}

}  // namespace
