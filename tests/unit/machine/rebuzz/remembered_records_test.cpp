// ReBuzz's engine remembers, for the machine's whole life, the record it first gave
// for each name. After a rename or a delete, a later lookup of the old name can give
// a machine that carries another name now, or none: the machine uses a record only
// when the host names its machine as listed, so a save never stores one machine's
// state under another's name and the restore never gives a state to the wrong one.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/unit/machine/about/views.h"
#include "tests/unit/machine/rebuzz/fixture.h"

namespace {

// What the musician does to the song after the restore, before the next save.
struct Edit {
    const char* name;
    void (*apply)(HostDouble& host);
    Bytes saved;               // what the next save stores
    const char* leftOutLine;   // the About window's line on it
};

// Kick (muted by the restore) becomes Bass and a new, unmuted Kick comes in; or Hat
// (muted by the restore) is deleted and a new, unmuted Hat comes in. The old name's
// remembered record is the other machine's: nothing is stored for it, and ReBuzz,
// which keeps its own record of mute states, puts back the new machine's.
TEST_F(ReBuzz, ASaveAfterARenameOrADeleteStoresNothingUnderTheOldName) {
    const Edit edits[] = {
        {"Kick renamed Bass, a new Kick added",
         [](HostDouble& host) {
             host.Rename("Kick", "Bass");
             host.Add("Kick", 0);
         },
         BlockOf(0, {{"Bass", 1}, {"Hat", 1}}), "Left out of it: 1 machine: for each of these names ReBuzz gave a "
                                                "machine that carries another name now"},
        {"Hat deleted, a new Hat added",
         [](HostDouble& host) {
             host.Delete("Hat");
             host.Add("Hat", 0);
         },
         BlockOf(0, {{"Kick", 1}}), "Left out of it: 1 machine: for each of these names ReBuzz gave a machine that "
                                    "carries another name now"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
        host.song.reserve(8);
        host.Add("Kick", 0);
        host.Add("Hat", 0);
        MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}, {"Hat", 1}}));
        machine->ImportFinished();
        ASSERT_TRUE(host.Named("Kick")->muted);
        ASSERT_TRUE(host.Named("Hat")->muted);

        edit.apply(host);
        EXPECT_EQ(Saved(*machine), edit.saved);
        EXPECT_EQ(host.Count("MuteMachine"), 2u) << "only the restore's";
        const std::string about = AboutOf(*machine);
        EXPECT_NE(about.find(edit.leftOutLine), std::string::npos) << about;
        EXPECT_NE(about.find("ReBuzz keeps its own record of mute states.\n"), std::string::npos) << about;

        // The saved song, opened again: the new machine of the old name keeps its own state.
        HostDouble reopened(kReBuzzVersion, HostShape::ReBuzz);
        for (const HostDouble::Machine& was : host.song)
            if (!was.deleted) reopened.Add(was.name, was.muted);
        MachinePtr again = Loaded(reopened, Saved(*machine));
        again->ImportFinished();
        for (const HostDouble::Machine& now : reopened.song)
            EXPECT_EQ(now.muted, host.Named(now.name)->muted) << now.name << " after the song was opened again";
        ExpectNoRecordTouched(host);
        ExpectNoRecordTouched(reopened);
    }
}

// A save before the load's end looked Kick up; Kick is renamed before ImportFinished
// and a new Kick comes in: the restore gives the stored state to no machine, and the
// About window says which name and why.
TEST_F(ReBuzz, TheRestoreGivesNothingThroughARememberedRecordOfAnotherMachine) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.song.reserve(8);
    host.Add("Kick", 0);
    host.Add("Snare", 0);
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}, {"Snare", 1}}));
    Saved(*machine);
    host.Rename("Kick", "Bass");
    host.Add("Kick", 0);

    machine->ImportFinished();
    EXPECT_FALSE(host.Named("Bass")->muted) << "the remembered record's machine";
    EXPECT_FALSE(host.Named("Kick")->muted) << "the new Kick";
    EXPECT_TRUE(host.Named("Snare")->muted);
    EXPECT_EQ(host.CallsNamed("MuteMachine"), Calls{"MuteMachine(Snare, true)"});
    EXPECT_TRUE(Probe::Pending(*machine).Empty()) << "the entry is taken all the same";
    const std::string about = AboutOf(*machine);
    EXPECT_NE(about.find("it gave back 1 of 2 stored mute states.\n"
                         "1 stored mute state went to no machine: for each of these names ReBuzz gave a machine "
                         "that carries another name now (renamed or deleted since this machine first asked for the "
                         "name). ReBuzz keeps its own record of mute states.\n"
                         "  \"Kick\"\n"),
              std::string::npos)
        << about;
    EXPECT_EQ(about.find("Every stored machine was found"), std::string::npos) << about;
}

// The host's copy of a name holds 255 bytes. A listing whose names all fit has each
// record checked; one that holds a longer name, whoever carries it, has none checked
// (a remembered record may be that very machine's) and every record it gave left out.
TEST_F(ReBuzz, TheHostIsAskedANameOnlyWhenEveryListedNameFits) {
    struct Case {
        std::size_t longest;
        bool checked;
    };
    for (const Case c : {Case{1, true}, Case{255, true}, Case{256, false}, Case{5000, false}}) {
        SCOPED_TRACE("the longest listed name: " + std::to_string(c.longest) + " bytes");
        HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
        host.Add("Kick", 1);
        host.Add(std::string(c.longest, 'x'), 0);
        MachinePtr machine = Fresh(host);
        const Bytes saved = Saved(*machine);
        EXPECT_EQ(host.Count("GetMachineName"), c.checked ? 2u : 0u);
        EXPECT_EQ(host.Count("IsMachineMuted"), c.checked ? 2u : 0u);
        if (c.checked) {
            EXPECT_EQ(saved, BlockOf(0, {{"Kick", 1}, {std::string(c.longest, 'x'), 0}}));
        } else {
            EXPECT_EQ(saved, BlockOf(0, {}));
            const std::string about = AboutOf(*machine);
            EXPECT_NE(about.find("Left out of it: 2 machines: a machine of the song has a name longer than 255 "
                                 "bytes, too long to ask ReBuzz about, so the machine it gave for each name could "
                                 "not be checked. ReBuzz keeps its own record of mute states.\n"
                                 "  \"Kick\"\n"
                                 "  \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"... ("),
                      std::string::npos)
                << about;
        }
    }
}

// The About window lists at most ten of the names left out, each cut as the other
// names it shows, then how many more; a later save that leaves nothing out says nothing.
TEST_F(ReBuzz, TheAboutWindowListsTenNamesLeftOutThenCountsTheRest) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.song.reserve(32);
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("Machine " + std::to_string(i) + std::string(40, '-'));
    for (const std::string& name : names) host.Add(name, 0);
    MachinePtr machine = Fresh(host);
    Saved(*machine);  // every name asked once: remembered
    for (std::size_t i = 0; i < names.size(); ++i) host.Rename(names[i], "Renamed " + std::to_string(i));
    for (const std::string& name : names) host.Add(name, 1);
    Saved(*machine);
    const std::vector<std::string> lines = LinesOf(AboutOf(*machine));
    const auto first = std::find(lines.begin(), lines.end(), "Last save: 12 machines recorded.");
    ASSERT_NE(first, lines.end());
    ASSERT_GE(lines.end() - first, 13);
    const auto shown = [](const std::string& name) {
        return "  \"" + name.substr(0, kAboutNameBytesShown) + "\"... (" +
               std::to_string(name.size() - kAboutNameBytesShown) + " more bytes)";
    };
    EXPECT_EQ(first[2], shown(names[0]));
    EXPECT_EQ(first[11], shown(names[9]));
    EXPECT_EQ(first[12], "  and 2 more");

    for (std::size_t i = 0; i < names.size(); ++i) host.Delete(names[i]);
    Saved(*machine);
    EXPECT_EQ(AboutOf(*machine).find("Left out"), std::string::npos);
}

// The original host answers every lookup afresh: its path asks no name, lists once
// and, after the same rename, records the new Kick's own byte.
TEST_F(MachineTest, TheOriginalHostIsAskedNothingNewAfterARename) {
    HostDouble host;  // version 2, mute bytes in the records
    host.song.reserve(8);
    host.Add("Kick", 0);
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}}));
    machine->Tick();
    machine->Tick();
    ASSERT_EQ(host.MuteOf("Kick"), 1);
    host.Rename("Kick", "Bass");
    host.Add("Kick", 0);
    const std::size_t beforeSave = host.calls.size();
    EXPECT_EQ(Saved(*machine), BlockOf(0, {{"Bass", 1}, {"Kick", 0}}));
    EXPECT_EQ(CallsSince(host, beforeSave),
              (Calls{"GetPosition()", "ListMachineNames(" + PointerText(Probe::Sink(*machine)) + ")", "FindMachine(Bass)",
                     "FindMachine(Kick)"}));
    EXPECT_EQ(host.Count("GetMachineName"), 0u);
}

}  // namespace

#endif  // _WIN32
