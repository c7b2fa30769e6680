// The machine in ReBuzz: the host's main window is its engine's hidden window, of
// class "ReBuzzEngine64Class" ("ReBuzzEngine32Class" in its 64-bit engine), and its
// machine records hold no mute byte. There the machine reads and writes no byte of
// any record: a save asks IsMachineMuted and records 1 or 0, the restore calls
// MuteMachine. The block is the same, so a song moves between the hosts. Against
// the stand-in desktop: under Wine the programs that drive the DLL cover it.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/machine_fixture.h"

namespace {

constexpr std::int32_t kReBuzzVersion = 66;

class ReBuzz : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine = fake_desktop::Create(" - Buzz -");
        engine->className = "ReBuzzEngine64Class";
    }

    // Every record and what lies after it still holds the pattern: no byte was written.
    static void ExpectNoRecordTouched(const HostDouble& host) {
        for (const HostDouble::Machine& machine : host.song)
            EXPECT_EQ(machine.record, HostDouble::ReBuzzRecordPattern()) << machine.name << "'s record was written";
        EXPECT_EQ(host.ownRecord, HostDouble::ReBuzzRecordPattern()) << "the machine's own record was written";
    }

    // The calls made since the given count.
    static std::vector<std::string> CallsSince(const HostDouble& host, std::size_t count) {
        return {host.calls.begin() + static_cast<std::ptrdiff_t>(count), host.calls.end()};
    }

    HWND engine = nullptr;
};

TEST_F(ReBuzz, TheEngineWindowSelectsTheHostsCallsForEitherEngine) {
    for (const char* className : {"ReBuzzEngine64Class", "ReBuzzEngine32Class"}) {
        SCOPED_TRACE(className);
        fake_desktop::Reset();
        HostWindows fresh;
        HWND window = fake_desktop::Create(" - Buzz -");
        window->className = className;
        HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
        MachinePtr machine(new (std::nothrow) KeeperMachine(fresh));
        ASSERT_NE(machine, nullptr);
        machine->services = &host;
        machine->Init(nullptr);
        EXPECT_EQ(fresh.MainWindow(), window);
        EXPECT_EQ(machine->MuteAccessUsed(), MuteAccess::Way::HostCalls);

        // A later machine of the process takes the answer the lookup already has.
        MachinePtr second(new (std::nothrow) KeeperMachine(fresh));
        ASSERT_NE(second, nullptr);
        second->services = &host;
        const int enumerations = fake_desktop::Enumerations();
        second->Init(nullptr);
        EXPECT_EQ(second->MuteAccessUsed(), MuteAccess::Way::HostCalls);
        EXPECT_EQ(fake_desktop::Enumerations(), enumerations);
        EXPECT_EQ(window->classReads, 1);
    }
}

// Init asks the host nothing new: the same five calls as everywhere.
TEST_F(ReBuzz, InitCallsTheHostAsEverywhere) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add("Kick", 1);
    MachinePtr machine = Loaded(host, FullBlock(5, {{Stored("Kick"), 0}}));
    std::vector<std::string> expected = InitCalls(host, *machine);
    expected.push_back("SetPosition(5)");
    EXPECT_EQ(host.calls, expected);
    ExpectNoRecordTouched(host);
}

TEST_F(ReBuzz, ASaveRecordsOneForAMutedMachineAndZeroOtherwise) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.position = 7;
    host.Add("Kick", 1);
    host.Add("Snare", 0);
    host.Add("Ghost", 1).findable = false;
    host.Add("Bass Line", 1);
    MachinePtr machine = Fresh(host);
    const std::size_t afterInit = host.calls.size();
    EXPECT_EQ(Saved(*machine), FullBlock(7, {{Stored("Kick"), 1}, {Stored("Snare"), 0}, {Stored("Bass Line"), 1}}));
    EXPECT_EQ(CallsSince(host, afterInit), (std::vector<std::string>{
                                               "GetPosition()",
                                               "ListMachineNames(" + PointerText(machine->Sink()) + ")",
                                               "FindMachine(Kick)",
                                               "IsMachineMuted(Kick)",
                                               "FindMachine(Snare)",
                                               "IsMachineMuted(Snare)",
                                               "FindMachine(Ghost)",
                                               "FindMachine(Bass Line)",
                                               "IsMachineMuted(Bass Line)",
                                           }));
    ExpectNoRecordTouched(host);
}

// Whatever byte the song stored, the restore mutes for nonzero and unmutes for 0.
TEST_F(ReBuzz, TheSecondTickMutesForANonzeroStoredByte) {
    struct Case {
        std::uint8_t stored;
        bool before;
        bool after;
    };
    const Case cases[] = {{1, false, true}, {0, true, false}, {0x80, false, true}, {0xFF, false, true},
                          {2, true, true},  {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored byte " + std::to_string(c.stored) + ", muted before: " + (c.before ? "yes" : "no"));
        HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
        host.Add("Kick", c.before);
        MachinePtr machine = Loaded(host, FullBlock(0, {{Stored("Kick"), c.stored}}));
        machine->Tick();
        EXPECT_EQ(host.Named("Kick")->muted, c.before) << "the first tick changes nothing";
        const std::size_t afterFirst = host.calls.size();
        machine->Tick();
        EXPECT_EQ(CallsSince(host, afterFirst),
                  (std::vector<std::string>{"ListMachineNames(" + PointerText(machine->Sink()) + ")",
                                            "FindMachine(Kick)",
                                            std::string("MuteMachine(Kick, ") + (c.stored ? "true" : "false") + ")"}));
        EXPECT_EQ(host.Named("Kick")->muted, c.after);
        ExpectNoRecordTouched(host);
    }
}

// Which entry a listing takes is as on every host: only a match that the host finds
// is muted or unmuted, and a name without an entry is not even looked up.
TEST_F(ReBuzz, TheRestoreCallsTheHostOnlyForMatchesItFinds) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add("Kick", 0);
    host.Add("Ghost", 0).findable = false;
    host.Add("Lead", 1);  // added since the save
    host.Add("Hat", 0);
    MachinePtr machine =
        Loaded(host, FullBlock(3, {{Stored("Kick"), 1}, {Stored("Ghost"), 1}, {Stored("Gone"), 1}, {Stored("Hat"), 1},
                                   {Stored("Kick"), 0}}));
    machine->Tick();
    const std::size_t afterFirst = host.calls.size();
    machine->Tick();
    EXPECT_EQ(CallsSince(host, afterFirst), (std::vector<std::string>{
                                                "ListMachineNames(" + PointerText(machine->Sink()) + ")",
                                                "FindMachine(Kick)",
                                                "MuteMachine(Kick, true)",
                                                "FindMachine(Ghost)",
                                                "FindMachine(Hat)",
                                                "MuteMachine(Hat, true)",
                                            }));
    EXPECT_EQ(EntriesOf(machine->Pending()), (std::vector<Entry>{{Stored("Gone"), 1}, {Stored("Kick"), 0}}));
    EXPECT_TRUE(host.Named("Lead")->muted) << "a machine without an entry keeps its state";
    ExpectNoRecordTouched(host);
}

// A save between the load and the restore records the stored byte of the entry that
// the restore is going to take, as it was stored, and asks the host only for the
// machines that no entry matches. After the restore a save records 1 or 0.
TEST_F(ReBuzz, ASaveBeforeTheRestoreRecordsTheStoredBytesUnchanged) {
    const Bytes block = FullBlock(16, {{Stored("Kick"), 0x80}, {Stored("Snare"), 0}, {Stored("Hat"), 2}});
    for (int ticks : {0, 1}) {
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
        EXPECT_EQ(Saved(*machine), FullBlock(16, {{Stored("Kick"), 0x80},
                                                  {Stored("Snare"), 0},
                                                  {Stored("Lead"), 1},
                                                  {Stored("Hat"), 2}}));
        EXPECT_EQ(host.CallsNamed("IsMachineMuted"), std::vector<std::string>{"IsMachineMuted(Lead)"});
        EXPECT_EQ(host.Count("MuteMachine"), 0u);
        EXPECT_EQ(host.calls.size() - beforeSave, 7u) << "position, listing, four lookups, one question";
        EXPECT_EQ(EntriesOf(machine->Pending()).size(), 3u) << "nothing consumed";

        for (int i = ticks; i < 2; ++i) machine->Tick();
        EXPECT_EQ((std::vector<bool>{host.Named("Kick")->muted, host.Named("Snare")->muted, host.Named("Lead")->muted,
                                     host.Named("Hat")->muted}),
                  (std::vector<bool>{true, false, true, true}));
        EXPECT_EQ(Saved(*machine),
                  FullBlock(16, {{Stored("Kick"), 1}, {Stored("Snare"), 0}, {Stored("Lead"), 1}, {Stored("Hat"), 1}}));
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
            EXPECT_EQ(windows.IsReBuzz(), isReBuzz);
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
        const auto start = [&](HostDouble& host, HostWindows& windows, DataInput* input) {
            MachinePtr machine(new (std::nothrow) KeeperMachine(windows));
            if (!machine) std::abort();
            machine->services = &host;
            machine->Init(input);
            return machine;
        };
        const Bytes block = Saved(*start(saving, c.originalSaves ? original : rebuzz, nullptr));

        BlockInputStream input(block);
        MachinePtr machine = start(loading, c.originalSaves ? rebuzz : original, &input);
        machine->Tick();
        machine->Tick();
        for (const Machine& m : song) {
            SCOPED_TRACE(m.name);
            if (c.originalSaves) {
                EXPECT_EQ(rebuzzHost.Named(m.name)->muted, m.muted);
            } else {
                EXPECT_EQ(originalHost.MuteOf(m.name), m.muted ? 1 : 0);
            }
        }
        EXPECT_EQ(originalHost.Count("MuteMachine") + originalHost.Count("IsMachineMuted"), 0u);
        ExpectNoRecordTouched(rebuzzHost);
    }
}

// The class of any window but the main window that the lookup found selects nothing:
// the machine keeps the record byte there, as on every other host.
TEST_F(ReBuzz, AnEngineClassOnAnyOtherWindowSelectsNothing) {
    struct Window {
        const char* title;
        const char* className;
        int parent;  // an earlier window of the case, or -1 for a top-level one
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_desktop::Reset();
        std::vector<HWND> made;
        for (const Window& w : c.desktop) {
            made.push_back(fake_desktop::Create(w.title, w.parent < 0 ? nullptr : made[static_cast<std::size_t>(w.parent)]));
            made.back()->className = w.className;
        }
        HostWindows fresh;
        HostDouble host(2);
        host.Add("Kick", 0x80);
        MachinePtr machine(new (std::nothrow) KeeperMachine(fresh));
        ASSERT_NE(machine, nullptr);
        machine->services = &host;
        BlockInputStream input(FullBlock(0, {{Stored("Kick"), 0x5A}}));
        machine->Init(&input);
        EXPECT_FALSE(fresh.IsReBuzz());
        EXPECT_EQ(machine->MuteAccessUsed(), MuteAccess::Way::RecordByte);
        EXPECT_EQ(Saved(*machine), FullBlock(0, {{Stored("Kick"), 0x5A}}));
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(host.MuteOf("Kick"), 0x5A);
        EXPECT_EQ(host.Count("MuteMachine") + host.Count("IsMachineMuted"), 0u);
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
    MachinePtr machine = Loaded(host, FullBlock(9, {{Stored("Kick"), 1}, {Stored("Snare"), 0}}));
    const Bytes early = Saved(*machine);
    machine->Tick();
    machine->Tick();
    const Bytes late = Saved(*machine);

    const std::string sink = PointerText(machine->Sink());
    std::vector<std::string> expected = InitCalls(host, *machine);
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
    EXPECT_EQ(early, FullBlock(9, {{Stored("Kick"), 1}, {Stored("Snare"), 0}, {Stored("Lead"), 1}}));
    EXPECT_EQ(late, early);
    EXPECT_EQ(host.MuteOf("Kick"), 1);
    EXPECT_EQ(host.MuteOf("Snare"), 0);
    EXPECT_EQ(view->repaints, 1);
    EXPECT_EQ(main->classReads, 1);
    EXPECT_EQ(other->classReads + machines->classReads + view->classReads, 0);
    EXPECT_EQ(machine->MuteAccessUsed(), MuteAccess::Way::RecordByte);
}

// In ReBuzz the host's own window belongs to another process and waits for Command
// without a time limit: the box comes up topmost and in front, owned by the engine
// window. Elsewhere it is the box it always was.
TEST_F(ReBuzz, TheAboutBoxComesUpInFrontOnlyInReBuzz) {
    struct Case {
        const char* name;
        const char* mainClass;  // null: no main window
        UINT type;
    };
    const Case cases[] = {
        {"ReBuzz's 32-bit engine", "ReBuzzEngine64Class", MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_SETFOREGROUND},
        {"ReBuzz's 64-bit engine", "ReBuzzEngine32Class", MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_SETFOREGROUND},
        {"the original host", "BuzzMainWindow", MB_OK | MB_ICONINFORMATION},
        {"no main window", nullptr, MB_OK | MB_ICONINFORMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_desktop::Reset();
        HostWindows fresh;
        HWND main = nullptr;
        if (c.mainClass) {
            main = fake_desktop::Create(" - Buzz -");
            main->className = c.mainClass;
        }
        HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
        MachinePtr machine(new (std::nothrow) KeeperMachine(fresh));
        ASSERT_NE(machine, nullptr);
        machine->services = &host;
        machine->Init(nullptr);
        machine->Command(0);
        ASSERT_EQ(fake_desktop::MessageBoxes().size(), 1u);
        EXPECT_EQ(fake_desktop::MessageBoxes()[0].owner, main);
        EXPECT_EQ(fake_desktop::MessageBoxes()[0].type, c.type);
        EXPECT_EQ(fake_desktop::MessageBoxes()[0].caption, "Velkor Sorvane");
    }
}

// The About window counts on ReBuzz as it does elsewhere: the states given back, and
// a match that the host could not find.
TEST_F(ReBuzz, TheAboutWindowCountsWhatTheHostsCallsGaveBack) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add("Kick", 0);
    host.Add("Snare", 1);
    host.Add("Ghost").findable = false;
    MachinePtr machine = Loaded(
        host, FullBlock(2, {{Stored("Kick"), 1}, {Stored("Snare"), 0}, {Stored("Ghost"), 1}, {Stored("Gone"), 1}}));
    machine->Tick();
    machine->Tick();
    char buffer[kAboutTextSize];
    BoundedText text(buffer);
    machine->WriteAbout(text);
    const std::string about(text.View());
    EXPECT_NE(about.find("When the song started playing, it gave back 2 of 4 stored mute states.\n"
                         "1 stored machine matched a machine of the song that the host could not find.\n"
                         "Stored machines that no machine of the song matched"),
              std::string::npos)
        << about;
}

}  // namespace

#endif  // _WIN32
