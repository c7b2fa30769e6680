// The host version that init learns, and what it selects: the position through the
// services from version 2 on (and the fixed place left alone), below it the fixed
// place (and the services' position never called); the mute byte at 233 or 253; the
// empty block for 0. Init never gets the position, save never sets it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "persist/song/position_accessor.h"
#include "tests/unit/machine_fixture.h"

namespace {

constexpr HostAddress kRecord = 0x00700000;  // where the test host keeps its position record
constexpr HostAddress kFixedPlace = kRecord + PositionAccessor::kPositionOffset;

class HostVersion : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        fake_host_memory::Place(PositionAccessor::kPositionRecordPointer, kRecord);
        fake_host_memory::Place(kFixedPlace, 40);
    }
};

TEST_F(HostVersion, ProbeAndReportDecideTheVersionAndWhatItSelects) {
    struct Case {
        const char* name;
        std::uintptr_t probe;
        std::int32_t reported;
        std::int32_t version;
        bool asksHostVersion;
        bool positionThroughServices;
        int muteOffset;
    };
    const Case cases[] = {
        {"no extended services", 0, 5, 1, false, false, 253},
        {"no extended services, a version above 2 all the same", 0, 3, 1, false, false, 253},
        {"probe 1, version 2", 1, 2, 2, true, true, 233},
        {"probe whose low byte is 0", 0x100, 3, 3, true, true, 233},
        {"probe with only the top bit", 0x80000000u, 7, 7, true, true, 233},
        {"version 5", 1, 5, 5, true, true, 233},
        {"version 1 reported", 1, 1, 1, true, false, 253},
        {"negative version is below 2", 1, -5, -5, true, false, 253},
        {"most negative version", 1, INT_MIN, INT_MIN, true, false, 253},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_host_memory::Place(kFixedPlace, 40);
        HostDouble host(c.reported);
        host.probeAnswer = reinterpret_cast<void*>(c.probe);
        host.position = 50;
        HostDouble::Machine& kick = host.Add("Kick");
        kick.record[233] = 0x33;
        kick.record[253] = 0x55;
        MachinePtr machine = Loaded(host, BlockOf(77, {}));
        const FakeHostWord& place = *fake_host_memory::At(kFixedPlace);

        EXPECT_EQ(Probe::HostVersionField(*machine), c.version);
        EXPECT_EQ(host.Count("HostVersion"), c.asksHostVersion ? 1u : 0u);
        EXPECT_EQ(host.CallsNamed("ProbeExtendedServices"), std::vector<std::string>{"ProbeExtendedServices(-2, -2)"});

        if (c.positionThroughServices) {
            EXPECT_EQ(host.CallsNamed("SetPosition"), std::vector<std::string>{"SetPosition(77)"});
            EXPECT_EQ(place.value, 40u);
            host.position = 50;
        } else {
            EXPECT_EQ(place.value, 77u);
            EXPECT_EQ(host.position, 50);
            fake_host_memory::Place(kFixedPlace, 40);
        }
        EXPECT_EQ(host.Count("GetPosition"), 0u) << "init never gets";

        const Bytes block = Saved(*machine);
        const std::int32_t position = c.positionThroughServices ? 50 : 40;
        const int mute = c.muteOffset == 233 ? 0x33 : 0x55;
        EXPECT_EQ(block, BlockOf(position, {{"Kick", mute}}));
        EXPECT_EQ(host.Count("GetPosition"), c.positionThroughServices ? 1u : 0u);
        EXPECT_EQ(host.Count("SetPosition"), c.positionThroughServices ? 1u : 0u) << "save never sets";
        if (c.positionThroughServices) {
            EXPECT_EQ(place.reads + place.writes, 0) << "the fixed place left alone";
        }
    }
}

// A host that reports 0: the empty block is saved, the mute byte is 253, and a later
// init asks the host again until it answers otherwise.
TEST_F(HostVersion, ReportedZeroLeavesItUnknownAndAsksAgain) {
    HostDouble host(0);
    host.Add("Kick");
    MachinePtr machine = Loaded(host, BlockOf(8, {{"Kick", 9}}));
    EXPECT_EQ(Probe::HostVersionField(*machine), 0);
    EXPECT_EQ(host.Count("SetPosition"), 0u);
    EXPECT_EQ(fake_host_memory::At(kFixedPlace)->value, 8u) << "the position goes to the fixed place";
    EXPECT_EQ(Saved(*machine), kit::Block().Word(0).bytes);

    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.Named("Kick")->record[253], 9);
    EXPECT_EQ(host.Named("Kick")->record[233], 0);

    machine->Init(nullptr);
    EXPECT_EQ(Probe::HostVersionField(*machine), 0);
    EXPECT_EQ(host.Count("ProbeExtendedServices"), 2u);
    EXPECT_EQ(host.Count("HostVersion"), 2u);

    host.version = 4;
    machine->Init(nullptr);
    EXPECT_EQ(Probe::HostVersionField(*machine), 4);
    machine->Init(nullptr);
    EXPECT_EQ(Probe::HostVersionField(*machine), 4);
    EXPECT_EQ(host.Count("ProbeExtendedServices"), 3u) << "a known version is not asked for again";
    EXPECT_EQ(host.Count("HostVersion"), 3u);
}

}  // namespace
