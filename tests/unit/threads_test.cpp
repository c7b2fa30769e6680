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

#include "tests/unit/about_views.h"
#include "tests/unit/machine_fixture.h"

namespace {

using Threads = MachineTest;

constexpr int kMachines = 64;
// Enough About texts to meet the restore many times over, few enough to stay quick.
constexpr int kTextsAtMost = 20000;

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

// The original host: the second tick restores while the user interface keeps writing
// the About text. Every text is the one before or the one after the whole restore.
TEST_F(Threads, TheAboutTextNeverSeesAHalfDoneRestore) {
    HostDouble host;
    MachinePtr machine = Loaded(host, MutedSong(host));
    const std::string before = AboutOf(*machine);
    const std::string after = "it gave back " + std::to_string(kMachines) + " of " + std::to_string(kMachines);
    ASSERT_NE(before.find("come back as soon as the song starts playing"), std::string::npos) << before;

    std::atomic<bool> restored{false};
    std::atomic<int> ticks{0};
    std::thread audio([&] {
        while (machine->TickCounter() <= 0) {
            machine->Tick();
            ticks.fetch_add(1, std::memory_order_relaxed);
        }
        for (int i = 0; i < 100; ++i) machine->Tick();  // after the restore: one comparison each
        restored.store(true, std::memory_order_release);
    });
    int seenBefore = 0;
    int seenAfter = 0;
    std::vector<std::string> torn;
    for (int i = 0; i < kTextsAtMost && !restored.load(std::memory_order_acquire); ++i) {
        const std::string text = AboutOf(*machine);
        if (text == before) {
            ++seenBefore;
        } else if (text.find(after) != std::string::npos) {
            ++seenAfter;
        } else if (torn.size() < 3) {
            torn.push_back(text);
        }
    }
    audio.join();

    EXPECT_TRUE(torn.empty()) << "a text of neither state:\n" << (torn.empty() ? "" : torn.front());
    EXPECT_EQ(host.Count("ListMachineNames"), 1u) << "the restore ran once";
    for (int i = 0; i < kMachines; ++i) EXPECT_EQ(host.MuteOf(Name(i)), 1) << Name(i);
    EXPECT_GE(ticks.load(), 2) << "the restore came on the second tick or later";
    EXPECT_NE(AboutOf(*machine).find(after), std::string::npos);
    std::printf("  %d texts before the restore, %d after, %d ticks up to it\n", seenBefore, seenAfter, ticks.load());
}

// The same lock, one step at a time: a tick that would restore while the user
// interface holds the lock (here, inside a save's listing) returns at once, and the
// next tick restores.
TEST_F(Threads, ATickWhileTheUserInterfaceHoldsTheLockRestoresOnTheNext) {
    HostDouble host;
    host.Add("Kick", 0);
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}}));
    machine->Tick();
    ASSERT_EQ(machine->TickCounter(), 0) << "the next tick would restore";

    bool saving = true;
    host.lister = [&](DataOutput& sink) {
        sink.Write("Kick", 5);
        if (!saving) return;
        machine->Tick();
        EXPECT_EQ(machine->TickCounter(), 0) << "no restore while the save holds the lock";
        EXPECT_EQ(host.MuteOf("Kick"), 0);
    };
    EXPECT_EQ(Saved(*machine), BlockOf(0, {{"Kick", 1}}));
    saving = false;
    EXPECT_EQ(host.Count("ListMachineNames"), 1u) << "the save's alone";

    machine->Tick();
    EXPECT_EQ(host.Count("ListMachineNames"), 2u);
    EXPECT_EQ(host.MuteOf("Kick"), 1);
    EXPECT_EQ(machine->TickCounter(), 1);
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
