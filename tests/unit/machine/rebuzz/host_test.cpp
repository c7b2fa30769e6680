// Which host the machine takes itself to be in: the engine window of its own process
// as the main window makes ReBuzz's profile, for either engine; ReBuzz's class on any
// other window, or on another process's window, selects nothing, and on the original
// host every call is the one it was before the machine knew ReBuzz.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/machine/rebuzz/fixture.h"

namespace {

TEST_F(ReBuzz, TheEngineWindowMakesTheProfileOfReBuzzForEitherEngine) {
    for (const char* className : {"ReBuzzEngine64Class", "ReBuzzEngine32Class"}) {
        SCOPED_TRACE(className);
        fake_desktop::Reset();
        HostWindows fresh;
        HWND window = fake_desktop::Create(" - Buzz -");
        window->className = className;
        HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
        MachinePtr machine = Fresh(host, fresh);
        EXPECT_EQ(fresh.MainWindow(), window);
        const HostProfile& profile = Probe::Profile(*machine);
        EXPECT_EQ(profile.version, kReBuzzVersion);
        EXPECT_EQ(profile.mute.Used(), MuteAccess::Way::HostCalls);
        EXPECT_EQ(profile.position, HostProfile::Position::NeverSet);
        EXPECT_EQ(profile.restore, HostProfile::Restore::OnImportFinished);
        EXPECT_EQ(profile.aboutBox, HostProfile::AboutBox::InFrontOfEverything);

        // A later machine of the process takes the answer the lookup already has.
        const int enumerations = fake_desktop::Enumerations();
        MachinePtr second = Fresh(host, fresh);
        EXPECT_EQ(Probe::Profile(*second).restore, HostProfile::Restore::OnImportFinished);
        EXPECT_EQ(Probe::MuteAccessUsed(*second), MuteAccess::Way::HostCalls);
        EXPECT_EQ(fake_desktop::Enumerations(), enumerations);
        EXPECT_EQ(window->classReads, 1);
    }
}

// The class of any window but the main window that the lookup found selects nothing:
// the machine keeps the original host's rules there. Nor does an engine window of
// another process, whatever its title: an engine running beside the original host
// is never taken for this process's host.
TEST_F(ReBuzz, AnEngineClassOnAnyOtherWindowSelectsNothing) {
    struct Window {
        const char* title;
        const char* className;
        int parent;  // an earlier window of the case, or -1 for a top-level one
        DWORD process = fake_desktop::kThisProcess;
    };
    struct Case {
        const char* name;
        std::vector<Window> desktop;
    };
    const Case cases[] = {
        {"on a top-level window without the title",
         {{"ReBuzz", "ReBuzzEngine64Class", -1}, {"song - Buzz -", "Window", -1}}},
        {"on a child of the main window", {{"song - Buzz -", "Window", -1}, {"Machines", "ReBuzzEngine64Class", 0}}},
        {"on a later window with the title",
         {{"song - Buzz -", "Window", -1}, {" - Buzz -", "ReBuzzEngine32Class", -1}}},
        {"no main window at all", {{"ReBuzz", "ReBuzzEngine64Class", -1}}},
        {"a class that only begins like it", {{" - Buzz -", "ReBuzzEngine64ClassX", -1}}},
        {"the class in other letter case", {{" - Buzz -", "rebuzzengine64class", -1}}},
        {"an engine of another process first, then the host",
         {{" - Buzz -", "ReBuzzEngine64Class", -1, fake_desktop::kOtherProcess}, {"song - Buzz -", "Window", -1}}},
        {"an engine of another process alone",
         {{" - Buzz -", "ReBuzzEngine64Class", -1, fake_desktop::kOtherProcess}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_desktop::Reset();
        std::vector<HWND> made;
        for (const Window& w : c.desktop) {
            made.push_back(fake_desktop::Create(w.title, w.parent < 0 ? nullptr : made[static_cast<std::size_t>(w.parent)]));
            made.back()->className = w.className;
            made.back()->processId = w.process;
        }
        HostWindows fresh;
        HostDouble host(2);
        host.Add("Kick", 0x80);
        MachinePtr machine = Loaded(host, BlockOf(4, {{"Kick", 0x5A}}), fresh);
        EXPECT_FALSE(fresh.MainWindowIsReBuzzEngine());
        EXPECT_EQ(Probe::Profile(*machine).restore, HostProfile::Restore::OnSecondTick);
        EXPECT_EQ(Probe::MuteAccessUsed(*machine), MuteAccess::Way::RecordByte);
        EXPECT_EQ(Saved(*machine), BlockOf(4, {{"Kick", 0x5A}}));
        machine->ImportFinished();
        EXPECT_EQ(host.MuteOf("Kick"), 0x80) << "ImportFinished restores nothing here";
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(host.MuteOf("Kick"), 0x5A);
        EXPECT_EQ(host.position, 4);
        EXPECT_EQ(host.Count("MuteMachine") + host.Count("IsMachineMuted") + host.Count("RemapLoadedMachineName"), 0u);
    }
}

// A main window of another class: the host gets exactly the calls it got before the
// machine knew ReBuzz, and Windows one question more, the main window's class.
TEST_F(ReBuzz, OnTheOriginalHostEveryCallIsAsBefore) {
    fake_desktop::Reset();
    HWND other = fake_desktop::Create("Untitled - Notepad");
    HWND main = fake_desktop::Create("song - Buzz -");
    main->className = "BuzzMainWindow";
    HWND machines = fake_desktop::Create("Machines", main);
    HWND view = fake_desktop::Create("", machines);

    HostDouble host(2);
    host.position = 4;
    host.Add("Kick", 0);
    host.Add("Snare", 7);
    host.Add("Lead", 1);
    MachinePtr machine = Loaded(host, BlockOf(9, {{"Kick", 1}, {"Snare", 0}}));
    const Bytes early = Saved(*machine);
    machine->ImportFinished();
    machine->Tick();
    machine->Tick();
    const Bytes late = Saved(*machine);

    const std::string sink = PointerText(Probe::Sink(*machine));
    Calls expected = InitCalls(host, *machine);
    expected.insert(expected.end(), {
        "SetPosition(9)",
        "GetPosition()",
        "ListMachineNames(" + sink + ")",
        "FindMachine(Kick)",
        "FindMachine(Snare)",
        "FindMachine(Lead)",
        "ListMachineNames(" + sink + ")",
        "FindMachine(Kick)",
        "FindMachine(Snare)",
        "GetPosition()",
        "ListMachineNames(" + sink + ")",
        "FindMachine(Kick)",
        "FindMachine(Snare)",
        "FindMachine(Lead)",
    });
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(early, BlockOf(9, {{"Kick", 1}, {"Snare", 0}, {"Lead", 1}}));
    EXPECT_EQ(late, early);
    EXPECT_EQ(host.MuteOf("Kick"), 1);
    EXPECT_EQ(host.MuteOf("Snare"), 0);
    EXPECT_EQ(view->repaints, 1);
    EXPECT_EQ(main->classReads, 1);
    EXPECT_EQ(other->classReads + machines->classReads + view->classReads, 0);
    EXPECT_EQ(Probe::MuteAccessUsed(*machine), MuteAccess::Way::RecordByte);
}

}  // namespace

#endif  // _WIN32
