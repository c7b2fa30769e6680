// What the About window's text says as the machine starts, loads, restores and saves:
// its name and version, before init, new in the song, what a loaded song brought,
// what the restore gave back and which stored machines nothing matched, a host of
// version 0, the last save; and that building the text changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "persist/song/position_accessor.h"
#include "tests/unit/machine/about/views.h"

namespace {

TEST_F(About, NamesTheMachineAndTheVersionOfTheBuild) {
    HostDouble host;
    const std::string text = AboutOf(*Fresh(host));
    EXPECT_EQ(text.substr(0, text.find('\n')), "Velkor Sorvane " KEEPER_VERSION);
    EXPECT_EQ(text.compare(0, kHeader.size(), kHeader), 0) << text;
}

TEST_F(About, ANewMachineKeepsTheSongFromTheNextSaveOn) {
    HostDouble host;
    host.Add("Kick", 1);
    EXPECT_EQ(AboutOf(*Fresh(host)),
              kHeader + "Added to the song since the song was loaded: the song's mute states and position will be "
                        "kept from the next save on.");
}

TEST_F(About, BeforeInitTheMachineSaysSo) {
    HostDouble host;
    EXPECT_EQ(AboutOf(*Create(host)), kHeader + "The host has not started this machine yet.");
}

// Loaded, restore not yet run: what the song brought, and when the mute states come.
TEST_F(About, BeforeTheRestoreItTellsWhatTheSongBrought) {
    struct Case {
        const char* name;
        Bytes block;
        int ticks;
        std::string expected;
    };
    const Bytes three = BlockOf(16, {{"Kick", 1}, {"Snare", 0}, {"Hats", 1}});
    const std::string threeText =
        "The song brought 3 mute states and position 16.\n"
        "The mute states come back as soon as the song starts playing.";
    const Case cases[] = {
        {"right after the load", three, 0, threeText},
        {"after the first tick", three, 1, threeText},
        {"one record, a negative position", BlockOf(-3, {{"Kick", 1}}), 0,
         "The song brought 1 mute state and position -3.\n"
         "The mute states come back as soon as the song starts playing."},
        {"no records", BlockOf(5, {}), 0, "The song brought no mute states and position 5."},
        {"version 1000: no position", kit::Block().Word(1000).Record("Kick", 1).Word(0).bytes, 0,
         "The song brought 1 mute state and no position.\n"
         "The mute states come back as soon as the song starts playing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host;
        host.Add("Kick");
        MachinePtr machine = Loaded(host, c.block);
        for (int i = 0; i < c.ticks; ++i) machine->Tick();
        EXPECT_EQ(AboutOf(*machine), kHeader + c.expected);
    }
}

// Loaded and restored: the position set, the mute states given back, and by name the
// stored machines that the song no longer has, with the advice to save.
TEST_F(About, AfterTheRestoreItNamesTheStoredMachinesThatNothingMatched) {
    HostDouble host;
    host.Add("Kick");
    host.Add("Snare");
    host.Add("Bass");  // was "Bass line" when the song was saved
    MachinePtr machine = Loaded(host, BlockOf(16, {{"Kick", 1},
                                                     {"Bass line", 1},
                                                     {"Snare", 0},
                                                     {"Pad", 1}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(AboutOf(*machine),
              kHeader +
                  "When the song was loaded, this machine set position 16.\n"
                  "When the song started playing, it gave back 2 of 4 stored mute states.\n"
                  "Stored machines that no machine of the song matched (renamed or deleted since the song was saved):\n"
                  "  \"Bass line\"\n"
                  "  \"Pad\"\n"
                  "Saving the song now keeps the current names.");
}

TEST_F(About, AfterTheRestoreOfAWholeSongEveryMachineWasFound) {
    struct Case {
        const char* name;
        Bytes block;
        std::string expected;
    };
    const Case cases[] = {
        {"every record matched", BlockOf(0, {{"Kick", 1}, {"Snare", 0}}),
         "When the song was loaded, this machine set position 0.\n"
         "When the song started playing, it gave back 2 of 2 stored mute states.\n"
         "Every stored machine was found in the song."},
        {"one record", BlockOf(4, {{"Kick", 1}}),
         "When the song was loaded, this machine set position 4.\n"
         "When the song started playing, it gave back 1 of 1 stored mute state.\n"
         "Every stored machine was found in the song."},
        {"no records", BlockOf(4, {}),
         "When the song was loaded, this machine set position 4.\n"
         "The song brought no mute states."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host;
        host.Add("Kick");
        host.Add("Snare");
        MachinePtr machine = Loaded(host, c.block);
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(AboutOf(*machine), kHeader + c.expected);
    }
}

// After the restore the position's line says what became of it: set where the host's
// position could be reached, and on an old host without the fixed place, that it
// could not be set. Before the restore the text says only what the song brought.
TEST_F(About, AfterTheRestoreThePositionLineSaysWhetherItWasSet) {
    constexpr HostAddress kRecord = 0x00600000;
    struct Case {
        const char* name;
        std::int32_t version;
        bool fixedPlace;  // the host's memory holds the fixed place, writable
        std::string line;
    };
    const std::string set = "When the song was loaded, this machine set position 16.";
    const std::string notSet =
        "The song brought position 16, which this machine could not set: this host's position cannot be reached.";
    const Case cases[] = {
        {"version 2: through the services", 2, false, set},
        {"version 1 with the fixed place", 1, true, set},
        {"version 1 without it", 1, false, notSet},
        {"version 0 without it", 0, false, notSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_host_memory::Reset();
        if (c.fixedPlace) {
            fake_host_memory::Place(PositionAccessor::kPositionRecordPointer, kRecord);
            fake_host_memory::Place(kRecord + PositionAccessor::kPositionOffset, 0);
        }
        HostDouble host(c.version);
        if (c.version < 2) host.probeAnswer = nullptr;  // no extended services: a version below 2
        host.Add("Kick");
        MachinePtr machine = Loaded(host, BlockOf(16, {{"Kick", 1}}));
        EXPECT_EQ(Probe::PositionTook(*machine), c.line == set);
        EXPECT_EQ(LinesOf(AboutOf(*machine))[0], "The song brought 1 mute state and position 16.");
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(LinesOf(AboutOf(*machine))[0], c.line);
        if (c.fixedPlace) {
            EXPECT_EQ(fake_host_memory::At(kRecord + PositionAccessor::kPositionOffset)->value, 16u);
        }
    }
}

// A listed name that matched, but for which the host then found no machine, used up
// its record without giving anything back: neither given back nor unmatched.
TEST_F(About, AMatchTheHostCouldNotFindIsCountedApart) {
    HostDouble host;
    host.Add("Kick").findable = false;
    host.Add("Snare");
    MachinePtr machine = Loaded(host, BlockOf(1, {{"Kick", 1}, {"Snare", 1}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(LinesOf(AboutOf(*machine)),
              (std::vector<std::string>{"When the song was loaded, this machine set position 1.",
                                        "When the song started playing, it gave back 1 of 2 stored mute states.",
                                        "1 stored machine matched a machine of the song that the host could not find.",
                                        "Every stored machine was found in the song."}));
}

// At most ten names, in stored order, then how many more.
TEST_F(About, AtMostTenUnmatchedNamesAreShown) {
    for (const int stored : {10, 11, 25}) {
        SCOPED_TRACE(std::to_string(stored) + " unmatched names");
        std::vector<Entry> records;
        for (int i = 0; i < stored; ++i) records.emplace_back("Gone " + std::to_string(i), 1);
        HostDouble host;
        host.Add("Kick");
        MachinePtr machine = Loaded(host, BlockOf(0, records));
        machine->Tick();
        machine->Tick();
        std::vector<std::string> expected = {
            "When the song was loaded, this machine set position 0.",
            "When the song started playing, it gave back 0 of " + std::to_string(stored) + " stored mute states.",
            "Stored machines that no machine of the song matched (renamed or deleted since the song was saved):"};
        for (int i = 0; i < 10; ++i) expected.push_back("  \"Gone " + std::to_string(i) + "\"");
        if (stored > 10) expected.push_back("  and " + std::to_string(stored - 10) + " more");
        expected.push_back("Saving the song now keeps the current names.");
        EXPECT_EQ(LinesOf(AboutOf(*machine)), expected);
    }
}

TEST_F(About, AHostOfVersionZeroSavesNoMuteStates) {
    HostDouble host(0);
    host.Add("Kick", 1);
    MachinePtr fresh = Fresh(host);
    EXPECT_EQ(LinesOf(AboutOf(*fresh)),
              (std::vector<std::string>{"Added to the song since the song was loaded.", "",
                                        "This host reports version 0: mute states are not saved on this host."}));
    Saved(*fresh);
    EXPECT_EQ(LinesOf(AboutOf(*fresh)),
              (std::vector<std::string>{"Added to the song since the song was loaded.", "",
                                        "This host reports version 0: mute states are not saved on this host.", "",
                                        "Last save: no machines recorded."}));

    MachinePtr loaded = Loaded(host, BlockOf(3, {{"Kick", 0}}));
    EXPECT_EQ(LinesOf(AboutOf(*loaded)),
              (std::vector<std::string>{"The song brought 1 mute state and position 3.",
                                        "The mute states come back as soon as the song starts playing.", "",
                                        "This host reports version 0: mute states are not saved on this host."}));
}

// The last save in this instance's life: the machines it recorded, the ones the host
// could find; a save without an output is no save.
TEST_F(About, TheLastSaveTellsHowManyMachinesItRecorded) {
    HostDouble host;
    host.Add("Kick", 1);
    host.Add("Ghost").findable = false;
    host.Add("Snare", 0);
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}}));
    machine->Save(nullptr);
    EXPECT_EQ(LinesOf(AboutOf(*machine)).back(), "The mute states come back as soon as the song starts playing.");
    Saved(*machine);
    EXPECT_EQ(LinesOf(AboutOf(*machine)).back(), "Last save: 2 machines recorded.");
    host.song.resize(1);
    Saved(*machine);
    EXPECT_EQ(LinesOf(AboutOf(*machine)).back(), "Last save: 1 machine recorded.");
    host.song.clear();
    Saved(*machine);
    EXPECT_EQ(LinesOf(AboutOf(*machine)).back(), "Last save: no machines recorded.");
}

// The text is made of what the machine already knows: building it at every stage asks
// the host nothing, and the machine's restore and next save are as without it.
TEST_F(About, BuildingTheTextChangesNothing) {
    const auto run = [&](bool about) {
        HostDouble host;
        host.Add("Kick", 0);
        host.Add("Bass", 1);
        host.position = 12;
        MachinePtr machine = Create(host);
        const auto look = [&] {
            if (!about) return;
            const std::size_t before = host.calls.size();
            AboutOf(*machine);
            EXPECT_EQ(host.calls.size(), before) << "building the text called the host";
        };
        look();
        BlockInputStream input(BlockOf(5, {{"Kick", 1}, {"Bass line", 0}}));
        machine->Init(&input);
        look();
        machine->Tick();
        look();
        const Bytes early = Saved(*machine);
        look();
        machine->Tick();
        look();
        const Bytes late = Saved(*machine);
        look();
        return std::tuple{CallNames(host), early, late, host.position, host.MuteOf("Kick"), host.MuteOf("Bass"),
                          EntriesOf(Probe::Pending(*machine)), Probe::TickCounter(*machine)};
    };
    EXPECT_EQ(run(true), run(false));
}

}  // namespace
