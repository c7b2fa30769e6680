// The host position: at the fixed place that old hosts point to from 0x4F01B0, or
// through the services once attached; and which of the two a machine uses.
#include <gtest/gtest.h>

#include <climits>

#include "persist/position_accessor.h"
#include "tests/unit/machine_fixture.h"

namespace {

// The word at this address holds the address of the host's record, not the position; the position
// lies 924 bytes into that record, here at 0x00600000 + 0x39C = 0x0060039C.
constexpr HostAddress kPointer = 0x4F01B0;
constexpr HostAddress kRecord = 0x00600000;
constexpr HostAddress kPlace = kRecord + 924;

using PositionAccess = MachineTest;

// The pointer is followed in the constructor only. Moving it afterwards must change neither where
// Get reads nor where Set writes.
TEST_F(PositionAccess, FixedPlaceIsWorkedOutOnceAtConstruction) {
    fake_host_memory::Place(kPointer, kRecord);
    fake_host_memory::Place(kPlace, 1234);
    // A decoy at the same offset in a second record: an accessor that followed the moved pointer
    // would return 999, or overwrite it with -7.
    fake_host_memory::Place(0x00800000 + 924, 999);
    PositionAccessor accessor;
    EXPECT_EQ(fake_host_memory::At(kPointer)->reads, 1);

    // Placing the word again also restarts its read count, so the check below expects 0 although
    // the constructor has read it once.
    fake_host_memory::Place(kPointer, 0x00800000);  // the host moves its record later
    EXPECT_EQ(accessor.Get(), 1234);
    accessor.Set(-7);
    EXPECT_EQ(fake_host_memory::At(kPlace)->value, static_cast<std::uint32_t>(-7));
    EXPECT_EQ(accessor.Get(), -7);
    EXPECT_EQ(fake_host_memory::At(kPointer)->reads, 0) << "the pointer is not read again";
    EXPECT_EQ(fake_host_memory::At(0x00800000 + 924)->value, 999u);
}

TEST_F(PositionAccess, ValuesPassUnchangedInBothModes) {
    // The extremes and -1 would expose a value reserved as a marker, or a sign lost between the
    // signed position and the unsigned word that holds it.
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
    // It differs from the 1234 at the fixed place, so the value Get returns tells which source it
    // used.
    host.position = 77;
    PositionAccessor accessor;
    accessor.Attach(&host);
    EXPECT_EQ(accessor.Get(), 77);
    accessor.Set(78);
    // The whole call list is compared, so neither construction nor Attach may call the host.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"GetPosition()", "SetPosition(78)"}));
    EXPECT_EQ(fake_host_memory::At(kPlace)->reads, 0);
    EXPECT_EQ(fake_host_memory::At(kPlace)->writes, 0);
    EXPECT_EQ(fake_host_memory::At(kPlace)->value, 1234u);
}

// Where the host has no memory, or none that may be written, the position reads as 0
// and setting it does nothing; the accessor never faults.
TEST_F(PositionAccess, AnUnknownPlaceReadsZeroAndIgnoresSet) {
    struct Case {
        const char* name;
        bool pointerPlaced;
        bool placePlaced;
        bool placeWritable;
        std::int32_t expectedGet;
        std::uint32_t placeAfterSet;  // when placed
    };
    // The place starts at 55 and Set tries 9. In the first row the place exists but cannot be
    // reached without the pointer, so Get gives 0 and 55 stays; in the third, reading still works
    // and only the write is dropped.
    const Case cases[] = {
        {"no word at 0x4F01B0", false, true, true, 0, 55},
        {"no word at the fixed place", true, false, true, 0, 0},
        {"fixed place not writable", true, true, false, 55, 55},
        {"fixed place readable and writable", true, true, true, 55, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Words of the previous row would otherwise remain, and the second row would find the
        // place that the first one made.
        fake_host_memory::Reset();
        if (c.pointerPlaced) fake_host_memory::Place(kPointer, kRecord, false);
        if (c.placePlaced) fake_host_memory::Place(kPlace, 55, c.placeWritable);
        PositionAccessor accessor;
        EXPECT_EQ(accessor.Get(), c.expectedGet);
        accessor.Set(9);
        if (c.placePlaced) {
            EXPECT_EQ(fake_host_memory::At(kPlace)->value, c.placeAfterSet);
        } else {
            // Set must not bring a missing word into being.
            EXPECT_EQ(fake_host_memory::At(kPlace), nullptr);
        }
        if (c.pointerPlaced) {
            EXPECT_EQ(fake_host_memory::At(kPointer)->value, kRecord);
        }
    }
}

// On a host below version 2 a machine keeps to the fixed place; from version 2 on it
// uses the services and leaves the fixed place alone. Init never gets, save never sets.
TEST_F(PositionAccess, AMachineChoosesTheModeByHostVersion) {
    struct Case {
        const char* name;
        std::int32_t version;
        bool probe;
        bool throughServices;
    };
    // The first row has version 3 and still expects the fixed place: a sufficient version does not
    // count when the probe gives no answer.
    const Case cases[] = {
        {"no extended services", 3, false, false},
        {"version 1", 1, true, false},
        {"version 2", 2, true, true},
        {"version 5", 5, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_host_memory::Place(kPointer, kRecord);
        fake_host_memory::Place(kPlace, 1);
        HostDouble host(c.version);
        if (!c.probe) host.probeAnswer = nullptr;
        // The fixed place holds 1, the host 2 and the block 77, so each result shows where it came
        // from.
        host.position = 2;
        MachinePtr machine = Loaded(host, FullBlock(77, {}));
        const FakeHostWord& place = *fake_host_memory::At(kPlace);
        if (c.throughServices) {
            EXPECT_EQ(host.CallsNamed("SetPosition"), std::vector<std::string>{"SetPosition(77)"});
            EXPECT_EQ(place.value, 1u);
            // Changed after the load, so the save must ask for the current position; a remembered
            // 77 would fail.
            host.position = 31;
            EXPECT_EQ(Saved(*machine), FullBlock(31, {}));
            EXPECT_EQ(place.reads + place.writes, 0);
        } else {
            EXPECT_EQ(place.value, 77u);
            fake_host_memory::Place(kPlace, 31);
            EXPECT_EQ(Saved(*machine), FullBlock(31, {}));
            EXPECT_EQ(host.position, 2);
        }
        // The counts span load and save together: one set from Init and one get from the save, or
        // none of either at the fixed place.
        EXPECT_EQ(host.Count("SetPosition"), c.throughServices ? 1u : 0u);
        EXPECT_EQ(host.Count("GetPosition"), c.throughServices ? 1u : 0u);
    }
}

// Both machines exist before either Init runs, with the pointer moved between their constructions.
// If they shared one resolved place, the 2 would land on top of the 1.
TEST_F(PositionAccess, EachMachineResolvesItsOwnFixedPlace) {
    HostDouble hostA(1);
    HostDouble hostB(1);
    fake_host_memory::Place(kPointer, kRecord);
    fake_host_memory::Place(kPlace, 0);
    MachinePtr a = Create(hostA);
    fake_host_memory::Place(kPointer, 0x00900000);
    fake_host_memory::Place(0x00900000 + 924, 0);
    MachinePtr b = Create(hostB);

    BlockInputStream inputA(FullBlock(1, {}));
    BlockInputStream inputB(FullBlock(2, {}));
    a->Init(&inputA);
    b->Init(&inputB);
    EXPECT_EQ(fake_host_memory::At(kPlace)->value, 1u);
    EXPECT_EQ(fake_host_memory::At(0x00900000 + 924)->value, 2u);
}

}  // namespace
