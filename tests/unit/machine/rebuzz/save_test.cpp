// A save in ReBuzz and the host's mute calls: the machine reads and writes no byte of
// any record, asks IsMachineMuted and records 1 or 0; before ImportFinished it records
// the stored bytes it is going to give back. The block is the same on both hosts, so
// a song moves between them.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/unit/machine/rebuzz/fixture.h"

namespace {

TEST_F(ReBuzz, ASaveRecordsOneForAMutedMachineAndZeroOtherwise) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.position = 7;
    host.Add("Kick", 1);
    host.Add("Snare", 0);
    host.Add("Ghost", 1).findable = false;
    host.Add("Bass Line", 1);
    MachinePtr machine = Fresh(host);
    const std::size_t afterInit = host.calls.size();
    EXPECT_EQ(Saved(*machine), BlockOf(7, {{"Kick", 1}, {"Snare", 0}, {"Bass Line", 1}}));
    EXPECT_EQ(CallsSince(host, afterInit),
              Join({"GetPosition()"}, MeasuredListing(*machine), Checked("Kick"), Calls{"IsMachineMuted(Kick)"},
                   Checked("Snare"), Calls{"IsMachineMuted(Snare)", "FindMachine(Ghost)"}, Checked("Bass Line"),
                   Calls{"IsMachineMuted(Bass Line)"}));
    ExpectNoRecordTouched(host);
}

// A save between the load and ImportFinished, after any number of ticks, records the
// stored byte of the entry that the restore is going to take, as it was stored, and
// asks the host only about the machines that no entry matches. After the restore a
// save records 1 or 0.
TEST_F(ReBuzz, ASaveBeforeImportFinishedRecordsTheStoredBytesUnchanged) {
    const Bytes block = BlockOf(16, {{"Kick", 0x80}, {"Snare", 0}, {"Hat", 2}});
    for (int ticks : {0, 1, 2, 5}) {
        SCOPED_TRACE(std::to_string(ticks) + " tick(s) before the save");
        HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
        host.position = 16;
        host.Add("Kick", 0);
        host.Add("Snare", 1);
        host.Add("Lead", 1);  // no entry
        host.Add("Hat", 0);
        MachinePtr machine = Loaded(host, block);
        for (int i = 0; i < ticks; ++i) machine->Tick();
        const std::size_t beforeSave = host.calls.size();
        EXPECT_EQ(Saved(*machine), BlockOf(16, {{"Kick", 0x80}, {"Snare", 0}, {"Lead", 1}, {"Hat", 2}}));
        EXPECT_EQ(host.CallsNamed("IsMachineMuted"), Calls{"IsMachineMuted(Lead)"});
        EXPECT_EQ(host.Count("MuteMachine"), 0u);
        EXPECT_EQ(host.calls.size() - beforeSave, 12u)
            << "position, two listings, four lookups each checked, one question";
        EXPECT_EQ(EntriesOf(Probe::Pending(*machine)).size(), 3u) << "nothing consumed";

        machine->ImportFinished();
        EXPECT_EQ((std::vector<bool>{host.Named("Kick")->muted, host.Named("Snare")->muted, host.Named("Lead")->muted,
                                     host.Named("Hat")->muted}),
                  (std::vector<bool>{true, false, true, true}));
        EXPECT_EQ(Saved(*machine), BlockOf(16, {{"Kick", 1}, {"Snare", 0}, {"Lead", 1}, {"Hat", 1}}));
        ExpectNoRecordTouched(host);
    }
}

// The block is the same on both hosts: a song saved by one is loaded by the other. A
// nonzero byte of the original host mutes in ReBuzz; the 1 and 0 of ReBuzz are
// written as they are by the original host.
TEST_F(ReBuzz, ASongMovesBetweenTheOriginalHostAndReBuzz) {
    struct Machine {
        std::string name;
        std::uint8_t originalByte;
        bool muted;  // in ReBuzz
    };
    const std::vector<Machine> song = {
        {"Kick", 1, true}, {"Snare", 0, false}, {"Hat", 0x5A, true}, {"Bass Line", 0xFF, true}, {"Pad", 0, false}};
    struct Case {
        const char* name;
        std::int32_t originalVersion;
        bool originalSaves;  // else ReBuzz saves and the original host loads
    };
    const Case cases[] = {
        {"original host of version 2 to ReBuzz", 2, true},
        {"original host of version 1 to ReBuzz", 1, true},
        {"ReBuzz to the original host of version 2", 2, false},
        {"ReBuzz to the original host of version 1", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_host_memory::Reset();
        // Each machine starts on a desktop of its own host: the original host's main
        // window, or ReBuzz's engine window.
        HostWindows original;
        HostWindows rebuzz;
        const auto desktopOf = [](HostWindows& windows, bool isReBuzz) {
            fake_desktop::Reset();
            HWND main = fake_desktop::Create(isReBuzz ? " - Buzz -" : "song - Buzz -");
            if (isReBuzz) main->className = "ReBuzzEngine64Class";
            windows.Lookup();
            EXPECT_EQ(windows.MainWindowIsReBuzzEngine(), isReBuzz);
        };
        desktopOf(original, false);
        desktopOf(rebuzz, true);

        HostDouble originalHost(c.originalVersion);
        HostDouble rebuzzHost(kReBuzzVersion, HostShape::ReBuzz);
        for (const Machine& m : song) {
            originalHost.Add(m.name, c.originalSaves ? m.originalByte : 0x33);
            rebuzzHost.Add(m.name, c.originalSaves ? !m.muted : m.muted);
        }
        HostDouble& saving = c.originalSaves ? originalHost : rebuzzHost;
        HostDouble& loading = c.originalSaves ? rebuzzHost : originalHost;
        const Bytes block = Saved(*Fresh(saving, c.originalSaves ? original : rebuzz));

        // Each host ends its load its own way: the original with ticks, ReBuzz with ImportFinished.
        MachinePtr machine = Loaded(loading, block, c.originalSaves ? rebuzz : original);
        machine->Tick();
        machine->Tick();
        machine->ImportFinished();
        for (const Machine& m : song) {
            SCOPED_TRACE(m.name);
            if (c.originalSaves) {
                EXPECT_EQ(rebuzzHost.Named(m.name)->muted, m.muted);
            } else {
                EXPECT_EQ(originalHost.MuteOf(m.name), m.muted ? 1 : 0);
            }
        }
        EXPECT_EQ(originalHost.Count("MuteMachine") + originalHost.Count("IsMachineMuted") +
                      originalHost.Count("RemapLoadedMachineName"),
                  0u);
        ExpectNoRecordTouched(rebuzzHost);
    }
}

}  // namespace

#endif  // _WIN32
