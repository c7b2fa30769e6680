// The machine in ReBuzz: the host's main window is its engine's hidden window, of
// class "ReBuzzEngine64Class" ("ReBuzzEngine32Class" in its 64-bit engine), made by
// the machine's own process, and its machine records hold no mute byte. There the
// machine reads and writes no byte of any record: a save asks IsMachineMuted and
// records 1 or 0; the restore runs when the host calls ImportFinished at the end of
// its load, never on a tick, takes each stored name as the host renamed it, and
// calls MuteMachine only for a state that differs. The host sets its own position
// after a load: the machine never sets it. The block is the same, so a song moves
// between the hosts. Against the stand-in desktop: under Wine the programs that
// drive the DLL cover it.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/renamed_names.h"
#include "tests/unit/machine_fixture.h"

namespace {

constexpr std::int32_t kReBuzzVersion = 66;

using Calls = std::vector<std::string>;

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
    static Calls CallsSince(const HostDouble& host, std::size_t count) {
        return {host.calls.begin() + static_cast<std::ptrdiff_t>(count), host.calls.end()};
    }

    static std::string Remap(const std::string& name) {
        return "RemapLoadedMachineName(" + name + ", " + std::to_string(kRenamedNameSize) + ")";
    }

    HWND engine = nullptr;
};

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
        const HostProfile& profile = machine->Profile();
        EXPECT_TRUE(profile.rebuzz);
        EXPECT_EQ(profile.version, kReBuzzVersion);
        EXPECT_EQ(profile.mute.Used(), MuteAccess::Way::HostCalls);
        EXPECT_EQ(profile.position, HostProfile::Position::NeverSet);
        EXPECT_EQ(profile.restore, HostProfile::Restore::OnImportFinished);
        EXPECT_TRUE(profile.renamesOnImport);
        EXPECT_EQ(profile.aboutBoxFlags, MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_SETFOREGROUND);

        // A later machine of the process takes the answer the lookup already has.
        const int enumerations = fake_desktop::Enumerations();
        MachinePtr second = Fresh(host, fresh);
        EXPECT_TRUE(second->Profile().rebuzz);
        EXPECT_EQ(second->MuteAccessUsed(), MuteAccess::Way::HostCalls);
        EXPECT_EQ(fake_desktop::Enumerations(), enumerations);
        EXPECT_EQ(window->classReads, 1);
    }
}

// Init asks the host nothing new, and leaves the position to it: the five calls of
// every host, and no SetPosition whatever the block holds.
TEST_F(ReBuzz, InitCallsTheHostAsEverywhereAndNeverSetsThePosition) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.position = 3;
    host.Add("Kick", 1);
    MachinePtr machine = Loaded(host, BlockOf(5, {{"Kick", 0}}));
    EXPECT_EQ(host.calls, InitCalls(host, *machine));
    EXPECT_EQ(host.position, 3);
    EXPECT_TRUE(machine->Reading().positionSet) << "the block held one";
    machine->ImportFinished();
    EXPECT_EQ(host.Count("SetPosition"), 0u);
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
    EXPECT_EQ(Saved(*machine), BlockOf(7, {{"Kick", 1}, {"Snare", 0}, {"Bass Line", 1}}));
    EXPECT_EQ(CallsSince(host, afterInit), (Calls{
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

    machine->ImportFinished();
    EXPECT_EQ(CallsSince(host, afterInit), (Calls{Remap("Kick"),
                                                  "ListMachineNames(" + PointerText(machine->Sink()) + ")",
                                                  "FindMachine(Kick)", "IsMachineMuted(Kick)",
                                                  "MuteMachine(Kick, true)"}));
    EXPECT_TRUE(host.Named("Kick")->muted);
    EXPECT_GT(machine->TickCounter(), 0) << "every later tick is one comparison";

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
        {"an empty block", true, host_kit::Block().Word(0).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
        host.Add("Kick", 1);
        MachinePtr machine = c.loaded ? Loaded(host, c.block) : Fresh(host);
        const std::size_t afterInit = host.calls.size();
        machine->ImportFinished();
        EXPECT_EQ(CallsSince(host, afterInit),
                  c.loaded ? Calls{"ListMachineNames(" + PointerText(machine->Sink()) + ")"} : Calls{});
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
        Calls expected = {Remap("Kick"), "ListMachineNames(" + PointerText(machine->Sink()) + ")",
                          "FindMachine(Kick)", "IsMachineMuted(Kick)"};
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
    EXPECT_EQ(CallsSince(host, afterInit), (Calls{
                                               Remap("Kick"),
                                               Remap("Ghost"),
                                               Remap("Gone"),
                                               Remap("Hat"),
                                               Remap("Kick"),
                                               "ListMachineNames(" + PointerText(machine->Sink()) + ")",
                                               "FindMachine(Kick)",
                                               "IsMachineMuted(Kick)",
                                               "MuteMachine(Kick, true)",
                                               "FindMachine(Ghost)",
                                               "FindMachine(Hat)",
                                               "IsMachineMuted(Hat)",
                                               "MuteMachine(Hat, true)",
                                           }));
    EXPECT_EQ(EntriesOf(machine->Pending()), (std::vector<Entry>{{Stored("Gone"), 1}, {Stored("Kick"), 0}}));
    EXPECT_TRUE(host.Named("Lead")->muted) << "a machine without an entry keeps its state";
    ExpectNoRecordTouched(host);
}

// An imported song's machines come in renamed where the song it joins has their
// names: their states go to them, never to the namesakes that were there before.
// The rules of matching hold for the new names: the front-most entry of a name
// wins, an entry is taken once, and a match the host cannot find is taken and counted.
TEST_F(ReBuzz, AnImportedSongsStatesGoToItsRenamedMachines) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add("Kick", 0);         // of the song that was open
    host.Add("Snare", 1);        // of the song that was open
    host.Add("Kick | 2", 0);     // came in as the import's "Kick"
    host.Add("Snare | 2", 0);    // came in as the import's "Snare"
    host.Add("Hat | 2", 0).findable = false;
    host.Add("Pad", 0);          // the import's, under its own name
    host.renames = {{"Kick", "Kick | 2"}, {"Snare", "Snare | 2"}, {"Hat", "Hat | 2"}};
    MachinePtr machine =
        Loaded(host, BlockOf(0, {{"Kick", 1}, {"Snare", 0}, {"Hat", 1}, {"Pad", 1}, {"Kick", 0}}));
    machine->ImportFinished();

    EXPECT_FALSE(host.Named("Kick")->muted) << "the namesake keeps its state";
    EXPECT_TRUE(host.Named("Snare")->muted) << "the namesake keeps its state";
    EXPECT_TRUE(host.Named("Kick | 2")->muted);
    EXPECT_FALSE(host.Named("Snare | 2")->muted);
    EXPECT_TRUE(host.Named("Pad")->muted);
    EXPECT_EQ(host.CallsNamed("MuteMachine"), (Calls{"MuteMachine(Kick | 2, true)", "MuteMachine(Pad, true)"}));
    EXPECT_EQ(host.CallsNamed("IsMachineMuted"),
              (Calls{"IsMachineMuted(Kick | 2)", "IsMachineMuted(Snare | 2)", "IsMachineMuted(Pad)"}))
        << "the current song's machines are never asked";
    EXPECT_EQ(EntriesOf(machine->Pending()), (std::vector<Entry>{{Stored("Kick | 2"), 0}}))
        << "the second entry of a name stays, under its new name";
    EXPECT_EQ(machine->Reading().records, 5u);

    char buffer[kAboutTextSize];
    BoundedText text(buffer);
    machine->WriteAbout(text);
    const std::string about(text.View());
    EXPECT_NE(about.find("it gave back 3 of 5 stored mute states.\n"
                         "1 stored machine matched a machine of the song that the host could not find.\n"),
              std::string::npos)
        << about;
    EXPECT_NE(about.find("\"Kick | 2\""), std::string::npos) << about;
}

// The host cuts a new name to the buffer it is given, less one byte for the zero:
// the buffer holds any name it may give back, however long the stored one was.
TEST_F(ReBuzz, ANewNameLongerThanTheStoredOneComesBackWhole) {
    const std::string stored(kNameSizeLimit - 1, 'k');  // the longest name the reader takes
    const std::string renamed = stored + " | 12";
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add(stored, 0);
    host.Add(renamed, 0);
    host.renames = {{stored, renamed}};
    MachinePtr machine = Loaded(host, BlockOf(0, {{stored, 1}}));
    machine->ImportFinished();
    EXPECT_TRUE(host.Named(renamed)->muted);
    EXPECT_FALSE(host.Named(stored)->muted);
    EXPECT_TRUE(machine->Pending().Empty());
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
        EXPECT_EQ(host.calls.size() - beforeSave, 7u) << "position, listing, four lookups, one question";
        EXPECT_EQ(EntriesOf(machine->Pending()).size(), 3u) << "nothing consumed";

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
        EXPECT_FALSE(machine->Profile().rebuzz);
        EXPECT_EQ(machine->MuteAccessUsed(), MuteAccess::Way::RecordByte);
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

    const std::string sink = PointerText(machine->Sink());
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
        MachinePtr machine = Fresh(host, fresh);
        machine->Command(0);
        ASSERT_EQ(fake_desktop::MessageBoxes().size(), 1u);
        EXPECT_EQ(fake_desktop::MessageBoxes()[0].owner, main);
        EXPECT_EQ(fake_desktop::MessageBoxes()[0].type, c.type);
        EXPECT_EQ(fake_desktop::MessageBoxes()[0].caption, "Velkor Sorvane");
    }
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
    const auto about = [&] {
        char buffer[kAboutTextSize];
        BoundedText text(buffer);
        machine->WriteAbout(text);
        return std::string(text.View());
    };
    const std::string before = about();
    EXPECT_NE(before.find("The song brought 4 mute states and position 2.\n"
                          "The mute states come back as soon as the host has loaded the whole song."),
              std::string::npos)
        << before;
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(about(), before) << "ticks change nothing";

    machine->ImportFinished();
    const std::string after = about();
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
