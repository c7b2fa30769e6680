// A save after a load and before the restore: the song's machines still hold the
// bytes they had before the load, so the save records, for each listed machine,
// the byte that the restore is going to give it, and consumes nothing.
#include <gtest/gtest.h>

#include "tests/unit/machine_fixture.h"

namespace {

using EarlySave = MachineTest;

// The song as saved: four machines, two muted; by the time of the load every mute
// state has been changed.
const std::vector<Entry> kStored = {{Stored("Kick"), 1}, {Stored("Snare"), 0}, {Stored("Hat"), 1}, {Stored("Bass"), 0}};
const Bytes kStoredBlock = BlockOf(16, {{"Kick", 1}, {"Snare", 0}, {"Hat", 1}, {"Bass", 0}});

void AddScrambled(HostDouble& host) {
    host.Add("Kick", 0);
    host.Add("Snare", 1);
    host.Add("Hat", 0);
    host.Add("Bass", 1);
}

std::vector<int> Mutes(HostDouble& host) {
    std::vector<int> mutes;
    for (const auto& machine : host.song) mutes.push_back(host.MuteOf(machine.name));
    return mutes;
}

TEST_F(EarlySave, WithTheSameMachinesItIsTheBlockThatWasLoaded) {
    const Bytes block = kStoredBlock;
    for (int ticks : {0, 1}) {
        SCOPED_TRACE(std::to_string(ticks) + " tick(s) before the save");
        HostDouble host;
        AddScrambled(host);
        MachinePtr machine = Loaded(host, block);
        for (int i = 0; i < ticks; ++i) machine->Tick();
        EXPECT_EQ(Saved(*machine), block);
        EXPECT_EQ(Saved(*machine), block) << "a second early save is the same";
        EXPECT_EQ(EntriesOf(Probe::Pending(*machine)), kStored) << "nothing consumed";
    }
}

// The restore after early saves writes what it writes without them, and takes the
// same entries; the save after it records the host's bytes as ever.
TEST_F(EarlySave, TheRestoreAfterItIsTheSameAsWithout) {
    const Bytes block = kStoredBlock;
    HostDouble plain;
    AddScrambled(plain);
    MachinePtr without = Loaded(plain, block);
    without->Tick();
    without->Tick();

    HostDouble host;
    AddScrambled(host);
    MachinePtr machine = Loaded(host, block);
    Saved(*machine);
    machine->Tick();
    Saved(*machine);
    machine->Tick();
    EXPECT_EQ(Mutes(host), Mutes(plain));
    EXPECT_EQ(Mutes(host), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(EntriesOf(Probe::Pending(*machine)), EntriesOf(Probe::Pending(*without)));

    host.MuteOf("Hat") = 5;
    EXPECT_EQ(Saved(*machine), BlockOf(16, {{"Kick", 1}, {"Snare", 0}, {"Hat", 5}, {"Bass", 0}}));
}

// A machine renamed since the save and one added to the song keep their own bytes,
// exactly as the restore leaves them; the stored name that matches nothing is lost
// from the new block, as it is from the song.
TEST_F(EarlySave, RenamedAndAddedMachinesKeepTheirOwnBytes) {
    HostDouble host;
    host.Add("Kick", 0);
    host.Add("Snare 2", 1);  // was "Snare"
    host.Add("Hat", 0);
    host.Add("Lead", 1);     // new
    host.Add("Bass", 1);
    MachinePtr machine = Loaded(host, kStoredBlock);
    const Bytes early = Saved(*machine);
    EXPECT_EQ(early, BlockOf(16, {{"Kick", 1}, {"Snare 2", 1}, {"Hat", 1},
                                    {"Lead", 1}, {"Bass", 0}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(Saved(*machine), early) << "the early save held what the restore applied";
}

// Only a loaded machine whose restore is still to come rehearses it: a new machine,
// one whose block held nothing, and one after its restore record the host's bytes.
TEST_F(EarlySave, OtherwiseASaveRecordsTheHostsBytes) {
    HostDouble host;
    host.Add("Kick", 4);
    EXPECT_EQ(Saved(*Fresh(host)), BlockOf(0, {{"Kick", 4}}));
    EXPECT_EQ(Saved(*Loaded(host, kit::Block().Word(999).bytes)), BlockOf(0, {{"Kick", 4}}));
    MachinePtr restored = Loaded(host, BlockOf(0, {{"Kick", 1}, {"Kick", 2}}));
    restored->Tick();
    restored->Tick();
    host.MuteOf("Kick") = 4;
    EXPECT_EQ(Saved(*restored), BlockOf(0, {{"Kick", 4}})) << "the entry left over is not used";
}

}  // namespace
