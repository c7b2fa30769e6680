// The About box that position 8 shows: command 0 opens one information box owned by
// the host's main window, every other index nothing; the box's loop lets the host go
// on without the machine; and in ReBuzz it comes up topmost and in front. Against the
// stand-in desktop, which records the box: under Wine a real one would wait for a click.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "tests/unit/machine/about/views.h"
#include "tests/unit/machine/rebuzz/fixture.h"

namespace {

// Position 8 with 0, "&About...": one information box titled with the machine's name,
// owned by the host's main window once it is known, saying what the text says.
TEST_F(About, CommandZeroShowsTheTextInABoxOwnedByTheMainWindow) {
    for (const bool mainKnown : {true, false}) {
        SCOPED_TRACE(mainKnown ? "main window found" : "no main window");
        fake_desktop::Reset();
        HostWindows fresh;
        HWND main = mainKnown ? fake_desktop::Create("song - Buzz -") : nullptr;
        fake_desktop::Create("Untitled - Notepad");
        HostDouble host;
        host.Add("Kick");
        MachinePtr machine = Loaded(host, BlockOf(16, {{"Kick", 1}, {"Bass line", 1}}), fresh);
        machine->Tick();
        machine->Tick();
        const std::size_t calls = host.calls.size();
        machine->Command(0);
        ASSERT_EQ(fake_desktop::MessageBoxes().size(), 1u);
        const ShownMessageBox& box = fake_desktop::MessageBoxes()[0];
        EXPECT_EQ(box.owner, main);
        EXPECT_EQ(box.caption, "Velkor Sorvane");
        EXPECT_EQ(box.type, MB_OK | MB_ICONINFORMATION);
        EXPECT_EQ(box.text, AboutOf(*machine));
        EXPECT_NE(box.text.find("  \"Bass line\"\n"), std::string::npos) << box.text;
        EXPECT_EQ(host.calls.size(), calls);
    }
}

TEST_F(About, EveryOtherCommandIndexShowsNothing) {
    HostDouble host;
    MachinePtr machine = Fresh(host);
    const std::size_t calls = host.calls.size();
    for (const std::int32_t index : {1, 2, -1, INT_MAX, INT_MIN}) machine->Command(index);
    EXPECT_TRUE(fake_desktop::MessageBoxes().empty());
    EXPECT_EQ(host.calls.size(), calls);
}

// The box's loop lets the host go on. The text was built before the box opened, so a
// restore meanwhile does not change it, and a machine destroyed meanwhile is not
// touched again (the sanitizer would see it).
TEST_F(About, TheBoxNeedsNothingOfTheMachineWhileItIsOpen) {
    HostDouble host;
    host.Add("Kick");
    MachinePtr machine = Loaded(host, BlockOf(16, {{"Kick", 1}}));
    const std::string beforeRestore = AboutOf(*machine);
    fake_desktop::WhileMessageBoxOpen([&] {
        machine->Tick();
        machine->Tick();
    });
    machine->Command(0);
    ASSERT_EQ(fake_desktop::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake_desktop::MessageBoxes()[0].text, beforeRestore);
    EXPECT_EQ(fake_desktop::MessageBoxes()[0].textAtClose, beforeRestore);
    EXPECT_EQ(host.MuteOf("Kick"), 1) << "the restore ran while the box was open";

    KeeperMachine* open = machine.get();
    fake_desktop::WhileMessageBoxOpen([&] { machine.reset(); });
    open->Command(0);
    EXPECT_EQ(machine, nullptr);
    EXPECT_EQ(fake_desktop::MessageBoxes().size(), 2u);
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

}  // namespace

#endif  // _WIN32
