// What the tests of the pending list as a whole share: a clean heap for every test,
// consuming and rehearsing a name given as a string, and machine names by number.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "persist/pending/pending_list.h"
#include "tests/support/fake_heap.h"

using Mute = std::optional<std::uint8_t>;

inline Mute Consume(PendingList& list, const std::string& name) { return list.Consume(name.c_str()); }
inline Mute Rehearse(PendingList& list, const std::string& name) { return list.Rehearse(name.c_str()); }

inline std::string MachineName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%d", i);
    return name;
}

class PendingListTest : public ::testing::Test {
protected:
    void SetUp() override { fake_heap::Reset(); }
    void TearDown() override { fake_heap::Reset(); }
};
