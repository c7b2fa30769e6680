// A song saved and loaded again: the mute bytes and the position come back on a host
// whose state has changed in between, and saving again gives the same block.
#include <gtest/gtest.h>

#include "persist/song/position_accessor.h"
#include "tests/unit/machine_fixture.h"

namespace {

// Saves through one host double and loads the block into a machine on a second one, once per host
// version. Version 1 keeps the position at a fixed place in the fake host memory, versions 2 and 3
// in the host double.
constexpr HostAddress kRecord = 0x00500000;
constexpr HostAddress kFixedPlace = kRecord + PositionAccessor::kPositionOffset;

using RoundTrip = MachineTest;

TEST_F(RoundTrip, SaveLoadTickTwiceGivesTheStateAndTheBlockBack) {
    const std::vector<std::pair<std::string, std::uint8_t>> song = {
        {"Kick", 1}, {"Snare", 0}, {"Hat", 0x80}, {"Bass Line", 1}, {"Pad", 0xFF}};
    for (std::int32_t version : {1, 2, 3}) {
        SCOPED_TRACE("host version " + std::to_string(version));
        const bool fixedPlace = version < 2;
        fake_host_memory::Place(PositionAccessor::kPositionRecordPointer, kRecord);
        fake_host_memory::Place(kFixedPlace, 42);

        HostDouble saving(version);
        saving.position = 42;
        for (const auto& [name, mute] : song) saving.Add(name, mute);
        const Bytes block = Saved(*Fresh(saving));

        HostDouble loading(version);
        // Cleared after the save, so on version 1 the 42 checked below can only come from the
        // load.
        fake_host_memory::Place(kFixedPlace, 0);
        // Inverting makes every byte differ from the saved one: 1 becomes 0xFE, 0x80 becomes 0x7F.
        // The cast drops the high bits that promotion to int adds.
        for (const auto& [name, mute] : song) loading.Add(name, static_cast<std::uint8_t>(~mute));
        MachinePtr machine = Loaded(loading, block);
        EXPECT_EQ(fixedPlace ? static_cast<std::int32_t>(fake_host_memory::At(kFixedPlace)->value) : loading.position, 42);

        // The first tick must still change nothing; the second restores.
        machine->Tick();
        for (const auto& [name, mute] : song) EXPECT_EQ(loading.MuteOf(name), static_cast<std::uint8_t>(~mute)) << name;
        machine->Tick();
        for (const auto& [name, mute] : song) EXPECT_EQ(loading.MuteOf(name), mute) << name;
        EXPECT_TRUE(Probe::Pending(*machine).Empty());

        EXPECT_EQ(Saved(*machine), block);
    }
}

}  // namespace
