// The machine between the host's two threads: ticks from the audio thread while the
// user interface's thread writes the About text, ends a load or saves. What the two
// share is made for it: the text is never read while a restore changes it, the audio
// thread never waits for the user interface, and the restore runs once. Built with
// ThreadSanitizer in the threads preset, where any unguarded access fails the run.
// Native only: the stand-in desktop plays the engine's window.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/machine/about/views.h"
#include "tests/unit/machine_fixture.h"

namespace {

using Threads = MachineTest;

constexpr int kMachines = 64;

std::string Name(int i) { return "Machine " + std::to_string(i); }

// A song of kMachines machines, every stored one muted, every one unmuted now.
Bytes MutedSong(HostDouble& host) {
    std::vector<std::pair<std::string, int>> records;
    for (int i = 0; i < kMachines; ++i) {
        host.Add(Name(i), 0);
        records.emplace_back(Name(i), 1);
    }
    return BlockOf(0, records);
}

// The original host: the user interface asks for the About text while the second
// tick's restore is under way, from inside the restore's listing on the audio thread,
// and the listing goes on only once the text has been started. The text waits for
// the whole restore: it is the one after it, never one of a restore half done.
TEST_F(Threads, TheAboutTextNeverSeesAHalfDoneRestore) {
    HostDouble host;
    MachinePtr machine = Loaded(host, MutedSong(host));
    const std::string before = AboutOf(*machine);
    ASSERT_NE(before.find("come back as soon as the song starts playing"), std::string::npos) << before;

    std::atomic<bool> aboutAsked{false};
    std::atomic<bool> aboutStarted{false};
    std::atomic<bool> aboutWritten{false};
    std::string during;
    std::thread userInterface([&] {
        while (!aboutAsked.load(std::memory_order_acquire)) std::this_thread::yield();
        aboutStarted.store(true, std::memory_order_release);
        during = AboutOf(*machine);
        aboutWritten.store(true, std::memory_order_release);
    });
    int restoresUnderWay = 0;
    int switchesWhileListing = 0;
    host.lister = [&](DataOutput& sink) {
        ++restoresUnderWay;
        for (int i = 0; i < kMachines; ++i) {
            const std::string name = Name(i);
            sink.Write(name.c_str(), static_cast<std::int32_t>(name.size() + 1));
            if (i != kMachines / 2) continue;
            // Half the names given back: the About starts now, and the listing waits
            // until it waits for the lock (it gives up its turn) or, were there no
            // lock, has been written.
            const int switches = fake_desktop::ThreadSwitches();
            aboutAsked.store(true, std::memory_order_release);
            while (!aboutStarted.load(std::memory_order_acquire)) std::this_thread::yield();
            while (fake_desktop::ThreadSwitches() == switches && !aboutWritten.load(std::memory_order_acquire))
                std::this_thread::yield();
            switchesWhileListing = fake_desktop::ThreadSwitches() - switches;
        }
    };
    int ticks = 0;
    std::thread audio([&] {
        while (Probe::TickCounter(*machine) <= 0) {
            machine->Tick();
            ++ticks;
        }
        for (int i = 0; i < 100; ++i) machine->Tick();  // after the restore: one comparison each
    });
    audio.join();
    userInterface.join();

    ASSERT_EQ(restoresUnderWay, 1) << "the restore ran once, and the About was asked for inside it";
    EXPECT_EQ(ticks, 2) << "the restore came on the second tick";
    for (int i = 0; i < kMachines; ++i) EXPECT_EQ(host.MuteOf(Name(i)), 1) << Name(i);
    const std::string after = AboutOf(*machine);
    EXPECT_NE(after.find("it gave back " + std::to_string(kMachines) + " of " + std::to_string(kMachines)),
              std::string::npos)
        << after;
    EXPECT_EQ(during, after) << "the About asked for during the restore waits for its end";
    EXPECT_GT(switchesWhileListing, 0) << "the About waited for the restore's lock";
}

// Two machines of one process share its windows: one machine's init, on the user
// interface's thread, finds the host's main window while the other's restore, on
// the audio thread, repaints the view. The restore's listing waits until that init
// has begun; nothing else orders the two, so ThreadSanitizer fails the run on any
// handle that the lookup writes where the repaint reads it.
TEST_F(Threads, OneMachinesInitFindsTheWindowsWhileAnothersRestoreRepaints) {
    HostDouble songHost;
    songHost.Add("Kick", 0);
    MachinePtr loaded = Loaded(songHost, BlockOf(0, {{"Kick", 1}}), windows);
    ASSERT_EQ(windows.MainWindow(), nullptr) << "no main window yet at the first machine's init";
    loaded->Tick();
    HWND main = fake_desktop::Create("song - Buzz -");
    HWND view = fake_desktop::Create("View", fake_desktop::Create("Machines", main));

    std::atomic<bool> initBegun{false};
    bool restoreWaited = false;
    songHost.lister = [&](DataOutput& sink) {
        while (!initBegun.load(std::memory_order_acquire)) std::this_thread::yield();
        restoreWaited = true;
        sink.Write("Kick", 5);
    };
    std::thread audio([&] { loaded->Tick(); });
    HostDouble addedHost;
    initBegun.store(true, std::memory_order_release);
    MachinePtr added = Fresh(addedHost, windows);
    audio.join();

    ASSERT_TRUE(restoreWaited) << "the restore was under way when the other init began";
    EXPECT_EQ(songHost.MuteOf("Kick"), 1);
    EXPECT_EQ(windows.MainWindow(), main) << "the second init found the main window";
    EXPECT_EQ(windows.MachineView(), view);
    EXPECT_LE(view->repaints, 1) << "repainted at most by the one restore, which may have come first";
}

// The same lock, one step at a time: a tick that would restore while the user
// interface holds the lock (here, inside a save's listing) returns at once, and the
// next tick restores.
TEST_F(Threads, ATickWhileTheUserInterfaceHoldsTheLockRestoresOnTheNext) {
    HostDouble host;
    host.Add("Kick", 0);
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}}));
    machine->Tick();
    ASSERT_EQ(Probe::TickCounter(*machine), 0) << "the next tick would restore";

    bool saving = true;
    host.lister = [&](DataOutput& sink) {
        sink.Write("Kick", 5);
        if (!saving) return;
        machine->Tick();
        EXPECT_EQ(Probe::TickCounter(*machine), 0) << "no restore while the save holds the lock";
        EXPECT_EQ(host.MuteOf("Kick"), 0);
    };
    EXPECT_EQ(Saved(*machine), BlockOf(0, {{"Kick", 1}}));
    saving = false;
    EXPECT_EQ(host.Count("ListMachineNames"), 1u) << "the save's alone";

    machine->Tick();
    EXPECT_EQ(host.Count("ListMachineNames"), 2u);
    EXPECT_EQ(host.MuteOf("Kick"), 1);
    EXPECT_EQ(Probe::TickCounter(*machine), 1);
}

// A host that runs a command inside a service call of a save (its window's messages
// handled while it answers) finds the user interface's thread holding the lock
// already: the About text is written at once.
TEST_F(Threads, ACommandInsideASavesListingDoesNotWait) {
    HostDouble host;
    host.Add("Kick", 1);
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 0}}));
    host.lister = [&](DataOutput& sink) {
        sink.Write("Kick", 5);
        machine->Command(0);
    };
    EXPECT_EQ(Saved(*machine), BlockOf(0, {{"Kick", 0}}));
    ASSERT_EQ(fake_desktop::MessageBoxes().size(), 1u);
    host.lister = nullptr;
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.MuteOf("Kick"), 0) << "the lock was given back whole";
}

// ReBuzz: ticks go on the whole time while the user interface writes the About text,
// ends the load with ImportFinished and saves; the ticks restore nothing and ask the
// host nothing, and the restore of ImportFinished runs once.
TEST_F(Threads, InReBuzzTicksGoOnWhileTheLoadEnds) {
    HWND engine = fake_desktop::Create(" - Buzz -");
    engine->className = "ReBuzzEngine64Class";
    HostDouble host(66, HostShape::ReBuzz);
    const Bytes block = MutedSong(host);
    MachinePtr machine = Loaded(host, block);
    const std::size_t afterInit = host.calls.size();

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load(std::memory_order_acquire)) machine->Tick();
    });
    for (int i = 0; i < 200; ++i) AboutOf(*machine);
    EXPECT_EQ(host.calls.size(), afterInit) << "no tick called the host";
    EXPECT_EQ(Saved(*machine), block) << "before the load's end, the stored states";
    machine->ImportFinished();
    for (int i = 0; i < 200; ++i) AboutOf(*machine);
    machine->ImportFinished();
    stop.store(true, std::memory_order_release);
    audio.join();

    EXPECT_EQ(host.Count("ListMachineNames"), 4u) << "the save's, then the restore's, each measured first";
    EXPECT_EQ(host.Count("MuteMachine"), static_cast<std::size_t>(kMachines));
    for (int i = 0; i < kMachines; ++i) EXPECT_TRUE(host.Named(Name(i))->muted) << Name(i);
}

}  // namespace

#endif  // _WIN32
