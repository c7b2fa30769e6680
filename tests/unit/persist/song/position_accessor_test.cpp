// The host position: at the fixed place that old hosts point to from a fixed
// address, or through the services once attached (which of the two a machine takes
// is the host version's: tests/unit/machine/host_version_test.cpp).
#include <gtest/gtest.h>

#include <climits>

#include "persist/song/position_accessor.h"
#include "tests/unit/machine_fixture.h"

namespace {

constexpr HostAddress kPointer = PositionAccessor::kPositionRecordPointer;
constexpr HostAddress kRecord = 0x00600000;
constexpr HostAddress kPlace = kRecord + PositionAccessor::kPositionOffset;
constexpr HostAddress kLaterRecord = 0x00800000;
constexpr HostAddress kOtherRecord = 0x00900000;

using PositionAccess = MachineTest;

TEST_F(PositionAccess, FixedPlaceIsWorkedOutOnceAtConstruction) {
    fake_host_memory::Place(kPointer, kRecord);
    fake_host_memory::Place(kPlace, 1234);
    fake_host_memory::Place(kLaterRecord + PositionAccessor::kPositionOffset, 999);
    PositionAccessor accessor;
    EXPECT_EQ(fake_host_memory::At(kPointer)->reads, 1);

    fake_host_memory::Place(kPointer, kLaterRecord);  // the host moves its record later
    EXPECT_EQ(accessor.Get(), 1234);
    accessor.Set(-7);
    EXPECT_EQ(fake_host_memory::At(kPlace)->value, static_cast<std::uint32_t>(-7));
    EXPECT_EQ(accessor.Get(), -7);
    EXPECT_EQ(fake_host_memory::At(kPointer)->reads, 0) << "the pointer is not read again";
    EXPECT_EQ(fake_host_memory::At(kLaterRecord + PositionAccessor::kPositionOffset)->value, 999u);
}

TEST_F(PositionAccess, ValuesPassUnchangedInBothModes) {
    for (std::int32_t value : {0, 1, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        fake_host_memory::Place(kPointer, kRecord);
        fake_host_memory::Place(kPlace, 0);
        PositionAccessor fixed;
        fixed.Set(value);
        EXPECT_EQ(fixed.Get(), value);

        HostDouble host;
        PositionAccessor attached;
        attached.Attach(&host);
        attached.Set(value);
        EXPECT_EQ(host.position, value);
        EXPECT_EQ(attached.Get(), value);
    }
}

TEST_F(PositionAccess, AttachedItGoesThroughTheServicesOnly) {
    fake_host_memory::Place(kPointer, kRecord);
    fake_host_memory::Place(kPlace, 1234);
    HostDouble host;
    host.position = 77;
    PositionAccessor accessor;
    accessor.Attach(&host);
    EXPECT_EQ(accessor.Get(), 77);
    accessor.Set(78);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"GetPosition()", "SetPosition(78)"}));
    EXPECT_EQ(fake_host_memory::At(kPlace)->reads, 0);
    EXPECT_EQ(fake_host_memory::At(kPlace)->writes, 0);
    EXPECT_EQ(fake_host_memory::At(kPlace)->value, 1234u);
}

// Where the host has no memory, or none that may be written, the position reads as 0
// and setting it does nothing, and says so; the accessor never faults.
TEST_F(PositionAccess, AnUnknownPlaceReadsZeroAndIgnoresSet) {
    struct Case {
        const char* name;
        bool pointerPlaced;
        bool placePlaced;
        bool placeWritable;
        std::int32_t expectedGet;
        std::uint32_t placeAfterSet;  // when placed
        bool took;
    };
    const Case cases[] = {
        {"no word at the pointer's address", false, true, true, 0, 55, false},
        {"no word at the fixed place", true, false, true, 0, 0, false},
        {"fixed place not writable", true, true, false, 55, 55, false},
        {"fixed place readable and writable", true, true, true, 55, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_host_memory::Reset();
        if (c.pointerPlaced) fake_host_memory::Place(kPointer, kRecord, false);
        if (c.placePlaced) fake_host_memory::Place(kPlace, 55, c.placeWritable);
        PositionAccessor accessor;
        EXPECT_EQ(accessor.Get(), c.expectedGet);
        EXPECT_EQ(accessor.Set(9), c.took);
        if (c.placePlaced) {
            EXPECT_EQ(fake_host_memory::At(kPlace)->value, c.placeAfterSet);
        } else {
            EXPECT_EQ(fake_host_memory::At(kPlace), nullptr);
        }
        if (c.pointerPlaced) {
            EXPECT_EQ(fake_host_memory::At(kPointer)->value, kRecord);
        }
    }
}

// Through the services a set always takes, and the fixed place is left alone.
TEST_F(PositionAccess, ThroughTheServicesASetAlwaysTakes) {
    fake_host_memory::Place(kPointer, kRecord);
    fake_host_memory::Place(kPlace, 55);
    HostDouble host;
    PositionAccessor attached;
    attached.Attach(&host);
    EXPECT_TRUE(attached.Set(5));
    EXPECT_TRUE(attached.Set(-6));
    EXPECT_EQ(host.CallsNamed("SetPosition"), (std::vector<std::string>{"SetPosition(5)", "SetPosition(-6)"}));
    EXPECT_EQ(fake_host_memory::At(kPlace)->value, 55u);
}

TEST_F(PositionAccess, EachMachineResolvesItsOwnFixedPlace) {
    HostDouble hostA(1);
    HostDouble hostB(1);
    fake_host_memory::Place(kPointer, kRecord);
    fake_host_memory::Place(kPlace, 0);
    MachinePtr a = Create(hostA);
    fake_host_memory::Place(kPointer, kOtherRecord);
    fake_host_memory::Place(kOtherRecord + PositionAccessor::kPositionOffset, 0);
    MachinePtr b = Create(hostB);

    BlockInputStream inputA(BlockOf(1, {}));
    BlockInputStream inputB(BlockOf(2, {}));
    a->Init(&inputA);
    b->Init(&inputB);
    EXPECT_EQ(fake_host_memory::At(kPlace)->value, 1u);
    EXPECT_EQ(fake_host_memory::At(kOtherRecord + PositionAccessor::kPositionOffset)->value, 2u);
}

}  // namespace
