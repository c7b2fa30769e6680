// ReBuzz's load, ending at ImportFinished: init leaves the position to the host, which
// sets its own after a load; no tick restores; ImportFinished does, once, asking the
// host only about the matches it finds and calling MuteMachine only for a state that
// differs; and the About window tells what the load's end gave back.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/unit/machine/about/views.h"
#include "tests/unit/machine/rebuzz/fixture.h"

namespace {

// Init asks the host nothing new, and leaves the position to it: the five calls of
// every host, and no SetPosition whatever the block holds.
TEST_F(ReBuzz, InitCallsTheHostAsEverywhereAndNeverSetsThePosition) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.position = 3;
    host.Add("Kick", 1);
    MachinePtr machine = Loaded(host, BlockOf(5, {{"Kick", 0}}));
    EXPECT_EQ(host.calls, InitCalls(host, *machine));
    EXPECT_EQ(host.position, 3);
    EXPECT_EQ(Probe::Reading(*machine).position, 5) << "the block held one";
    EXPECT_FALSE(Probe::PositionTook(*machine));
    machine->ImportFinished();
    EXPECT_EQ(host.Count("SetPosition"), 0u);
    ExpectNoRecordTouched(host);
}

// Ticks come from the moment init returns, while the host still reads the rest of the
// song: none of them restores. ImportFinished does, once in the machine's life.
TEST_F(ReBuzz, OnlyImportFinishedRestoresAndOnlyOnce) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add("Kick", 0);
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}}));
    const std::size_t afterInit = host.calls.size();
    for (int i = 0; i < 5; ++i) machine->Tick();
    EXPECT_EQ(host.calls.size(), afterInit) << "no tick calls the host";
    EXPECT_FALSE(host.Named("Kick")->muted);
    EXPECT_EQ(Probe::Stage(*machine), RestoreSchedule::Stage::WaitingForLoadEnd);
    EXPECT_EQ(Probe::TickCounter(*machine), -1) << "ticks count nothing here";

    machine->ImportFinished();
    EXPECT_EQ(CallsSince(host, afterInit), Join({Remap("Kick")}, MeasuredListing(*machine), Checked("Kick"),
                                                Calls{"IsMachineMuted(Kick)", "MuteMachine(Kick, true)"}));
    EXPECT_TRUE(host.Named("Kick")->muted);
    EXPECT_GT(Probe::TickCounter(*machine), 0) << "every later tick is one comparison";
    EXPECT_EQ(Probe::Stage(*machine), RestoreSchedule::Stage::Done);

    // A later import, or a clone, calls it again on the machines it brought in; a
    // machine that is called anyway restores nothing more.
    host.Named("Kick")->muted = false;
    const std::size_t afterRestore = host.calls.size();
    machine->ImportFinished();
    for (int i = 0; i < 3; ++i) machine->Tick();
    EXPECT_EQ(host.calls.size(), afterRestore);
    EXPECT_FALSE(host.Named("Kick")->muted);
}

// A machine added since the load, or one whose block held nothing, has nothing to
// give back: the new one asks nothing, the loaded one only lists, as on every host.
TEST_F(ReBuzz, ImportFinishedOfAMachineWithoutStatesChangesNothing) {
    struct Case {
        const char* name;
        bool loaded;
        Bytes block;
    };
    const Case cases[] = {
        {"a new machine", false, {}},
        {"an empty block", true, kit::Block().Word(0).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
        host.Add("Kick", 1);
        MachinePtr machine = c.loaded ? Loaded(host, c.block) : Fresh(host);
        const std::size_t afterInit = host.calls.size();
        machine->ImportFinished();
        EXPECT_EQ(CallsSince(host, afterInit),
                  c.loaded ? MeasuredListing(*machine) : Calls{});
        EXPECT_TRUE(host.Named("Kick")->muted);
    }
}

// Whatever byte the song stored, the restore mutes for nonzero and unmutes for 0;
// a machine already in that state is left alone, so that a song whose states the
// host put back itself is not marked as changed.
TEST_F(ReBuzz, TheRestoreSetsOnlyAStateThatDiffers) {
    struct Case {
        std::uint8_t stored;
        bool before;
        bool after;
        bool set;
    };
    const Case cases[] = {{1, false, true, true},   {0, true, false, true},  {0x80, false, true, true},
                          {0xFF, false, true, true}, {2, true, true, false}, {0, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored byte " + std::to_string(c.stored) + ", muted before: " + (c.before ? "yes" : "no"));
        HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
        host.Add("Kick", c.before);
        MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", c.stored}}));
        const std::size_t afterInit = host.calls.size();
        machine->ImportFinished();
        Calls expected = Join({Remap("Kick")}, MeasuredListing(*machine), Checked("Kick"), Calls{"IsMachineMuted(Kick)"});
        if (c.set) expected.push_back(std::string("MuteMachine(Kick, ") + (c.after ? "true" : "false") + ")");
        EXPECT_EQ(CallsSince(host, afterInit), expected);
        EXPECT_EQ(host.Named("Kick")->muted, c.after);
        ExpectNoRecordTouched(host);
    }
}

// Which entry a listing takes is as on every host: only a match that the host finds
// is asked about and set, and a name without an entry is not even looked up.
TEST_F(ReBuzz, TheRestoreCallsTheHostOnlyForMatchesItFinds) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add("Kick", 0);
    host.Add("Ghost", 0).findable = false;
    host.Add("Lead", 1);  // added since the save
    host.Add("Hat", 0);
    MachinePtr machine =
        Loaded(host, BlockOf(3, {{"Kick", 1}, {"Ghost", 1}, {"Gone", 1}, {"Hat", 1}, {"Kick", 0}}));
    const std::size_t afterInit = host.calls.size();
    machine->ImportFinished();
    EXPECT_EQ(CallsSince(host, afterInit),
              Join({Remap("Kick"), Remap("Ghost"), Remap("Gone"), Remap("Hat"), Remap("Kick")}, MeasuredListing(*machine),
                   Checked("Kick"), Calls{"IsMachineMuted(Kick)", "MuteMachine(Kick, true)", "FindMachine(Ghost)"},
                   Checked("Hat"), Calls{"IsMachineMuted(Hat)", "MuteMachine(Hat, true)"}));
    EXPECT_EQ(EntriesOf(Probe::Pending(*machine)), (std::vector<Entry>{{Stored("Gone"), 1}, {Stored("Kick"), 0}}));
    EXPECT_TRUE(host.Named("Lead")->muted) << "a machine without an entry keeps its state";
    ExpectNoRecordTouched(host);
}

// The About window counts on ReBuzz as it does elsewhere (the states given back, and
// a match that the host could not find) and says when they come back, and that the
// position is the host's.
TEST_F(ReBuzz, TheAboutWindowTellsWhatTheLoadsEndGaveBack) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add("Kick", 0);
    host.Add("Snare", 1);
    host.Add("Ghost").findable = false;
    MachinePtr machine = Loaded(host, BlockOf(2, {{"Kick", 1}, {"Snare", 0}, {"Ghost", 1}, {"Gone", 1}}));
    const std::string before = AboutOf(*machine);
    EXPECT_NE(before.find("The song brought 4 mute states and position 2.\n"
                          "The mute states come back as soon as the host has loaded the whole song."),
              std::string::npos)
        << before;
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(AboutOf(*machine), before) << "ticks change nothing";

    machine->ImportFinished();
    const std::string after = AboutOf(*machine);
    EXPECT_NE(after.find("The song brought position 2, which this machine leaves to the host: it sets its own "
                         "after a load.\n"
                         "When the host had loaded the whole song, it gave back 2 of 4 stored mute states.\n"
                         "1 stored machine matched a machine of the song that the host could not find.\n"
                         "Stored machines that no machine of the song matched"),
              std::string::npos)
        << after;
}

}  // namespace

#endif  // _WIN32
