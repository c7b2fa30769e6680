// How the host's main window and machine view are found by their titles, against
// the stand-in desktop. Under Wine the real desktop is used instead; the program
// in tests/host_windows covers it there.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/hex.h"
#include "machine/host_windows.h"

namespace {

// Each test gets an empty desktop and a HostWindows of its own.
class HostWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { fake_desktop::Reset(); }
    void TearDown() override { fake_desktop::Reset(); }

    // A main window candidate with a "Machines" window and its view below it.
    HWND ViewUnder(HWND parent) { return fake_desktop::Create("View", fake_desktop::Create("Machines", parent)); }

    HostWindows windows;
};

struct TitleCase {
    std::string title;
    bool found;
};

// A title as a trace line: long ones shortened, one with bytes beyond ASCII in hex.
std::string Shown(const std::string& title) {
    if (title.size() > 40) return title.substr(0, 10) + "...(" + std::to_string(title.size()) + " chars)";
    for (const unsigned char c : title)
        if (c < 0x20 || c >= 0x7F) return kit::HexBytes(title.data(), title.size());
    return "\"" + title + "\"";
}

TEST_F(HostWindowsTest, MainWindowIsTheTopLevelWindowWhoseTitleHoldsTheTextExactly) {
    const std::vector<TitleCase> cases = {
        {"My song - Buzz - [1.2]", true},
        {"- Buzz -", true},
        {"- buzz -", false},
        {"- BUZZ -", false},
        {"-Buzz-", false},
        {"- Buzz-", false},
        {"", false},
        // Only the first 999 characters are read: the text must end by the 999th.
        {std::string(991, 'x') + "- Buzz -" + std::string(50, 'y'), true},
        {std::string(992, 'x') + "- Buzz -" + std::string(50, 'y'), false},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(Shown(c.title));
        fake_desktop::Reset();
        HostWindows fresh;
        HWND main = fake_desktop::Create(c.title);
        HWND view = ViewUnder(main);
        fresh.Lookup();
        EXPECT_EQ(fresh.MainWindow(), c.found ? main : nullptr);
        EXPECT_EQ(fresh.MachineView(), c.found ? view : nullptr);
    }
}

TEST_F(HostWindowsTest, FirstCandidateInEnumerationOrderWinsAndTheOtherIsNeverRead) {
    HWND first = fake_desktop::Create("one - Buzz -");
    HWND firstView = ViewUnder(first);
    HWND second = fake_desktop::Create("two - Buzz -");
    ViewUnder(second);
    windows.Lookup();
    EXPECT_EQ(windows.MainWindow(), first);
    EXPECT_EQ(windows.MachineView(), firstView);
    EXPECT_EQ(second->titleReads, 0);
}

// A window of another process is never the host's, whatever its title and class: not
// even its title is read. Another host beside this one (an engine of ReBuzz beside
// the original host, say) leaves this process's lookup as if it were not there.
TEST_F(HostWindowsTest, OnlyWindowsOfThisProcessAreTheHosts) {
    struct Window {
        const char* title;
        const char* className;
        DWORD process;
    };
    struct Case {
        const char* name;
        std::vector<Window> desktop;  // top of the Z order first
        int main;                     // the index of the main window found, or -1
        bool engine;
    };
    constexpr DWORD kOwn = fake_desktop::kThisProcess;
    constexpr DWORD kOther = fake_desktop::kOtherProcess;
    const Case cases[] = {
        {"another host's window first", {{"other - Buzz -", "Window", kOther}, {"song - Buzz -", "Window", kOwn}}, 1,
         false},
        {"an engine window of another process first",
         {{" - Buzz -", "ReBuzzEngine64Class", kOther}, {"song - Buzz -", "BuzzMainWindow", kOwn}}, 1, false},
        {"only another process's windows",
         {{" - Buzz -", "ReBuzzEngine64Class", kOther}, {"song - Buzz -", "Window", kOther}}, -1, false},
        {"this process's engine window behind another's",
         {{" - Buzz -", "ReBuzzEngine32Class", kOther}, {" - Buzz -", "ReBuzzEngine64Class", kOwn}}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_desktop::Reset();
        std::vector<HWND> made;
        std::vector<HWND> views;
        for (const Window& w : c.desktop) {
            made.push_back(fake_desktop::Create(w.title));
            made.back()->className = w.className;
            made.back()->processId = w.process;
            views.push_back(ViewUnder(made.back()));
        }
        HostWindows fresh;
        fresh.Lookup();
        EXPECT_EQ(fresh.MainWindow(), c.main < 0 ? nullptr : made[static_cast<std::size_t>(c.main)]);
        EXPECT_EQ(fresh.MachineView(), c.main < 0 ? nullptr : views[static_cast<std::size_t>(c.main)]);
        EXPECT_EQ(fresh.MainWindowIsReBuzzEngine(), c.engine);
        fresh.RepaintMachineView();
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (c.desktop[i].process == kOwn) continue;
            EXPECT_EQ(made[i]->titleReads + made[i]->classReads, 0) << "window " << i << " was read";
            EXPECT_EQ(views[i]->repaints, 0) << "window " << i << "'s view was repainted";
        }
    }
}

TEST_F(HostWindowsTest, UnreadableTitleCountsAsEmptyAndTheSearchGoesOn) {
    HWND unreadable = fake_desktop::Create("hidden - Buzz -");
    unreadable->unreadable = true;
    ViewUnder(unreadable);
    HWND main = fake_desktop::Create("song - Buzz -");
    HWND view = ViewUnder(main);
    windows.Lookup();
    EXPECT_EQ(unreadable->titleReads, 1);
    EXPECT_EQ(windows.MainWindow(), main);
    EXPECT_EQ(windows.MachineView(), view);
}

TEST_F(HostWindowsTest, MachinesTitleMatchesWholeWithOnlyAsciiLettersFolded) {
    const std::vector<TitleCase> cases = {
        {"Machines", true},
        {"MACHINES", true},
        {"machines", true},
        {"mAcHiNeS", true},
        {"Machines ", false},
        {" Machines", false},
        {"Machine", false},
        {"Machiness", false},
        {"", false},
        {"Mach\xAD" "ines", false},  // a soft hyphen, which locale-aware comparisons skip
        {"MACH\xCDNES", false},      // an accented I, which accent-blind comparisons take for I
        {"MACH\xC9NES", false},      // 0xC9 is 'I' with the top bit set
        {"mach\xE9nes", false},      // 0xE9 is 'i' with the top bit set
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(Shown(c.title));
        fake_desktop::Reset();
        HostWindows fresh;
        HWND main = fake_desktop::Create("song - Buzz -");
        HWND view = fake_desktop::Create("View", fake_desktop::Create(c.title, main));
        fresh.Lookup();
        EXPECT_EQ(fresh.MainWindow(), main);
        EXPECT_EQ(fresh.MachineView(), c.found ? view : nullptr);
    }
}

TEST_F(HostWindowsTest, ViewIsTheTopChildOfTheFirstMachinesWindowThatHasOneAtAnyDepth) {
    HWND main = fake_desktop::Create("song - Buzz -");
    HWND childless = fake_desktop::Create("Machines", fake_desktop::Create("Panel", main));
    HWND machines = fake_desktop::Create("Machines", fake_desktop::Create("Frame", fake_desktop::Create("Panel", main)));
    HWND view = fake_desktop::Create("View", machines);
    fake_desktop::Create("Below the view", machines);
    HWND later = fake_desktop::Create("Machines", main);
    fake_desktop::Create("Other view", later);
    windows.Lookup();
    EXPECT_EQ(childless->titleReads, 1);
    EXPECT_EQ(windows.MachineView(), view);
    EXPECT_EQ(later->titleReads, 0) << "the search ends at the first view";
}

TEST_F(HostWindowsTest, OnceTheMainWindowIsKnownLookupDoesNothing) {
    HWND main = fake_desktop::Create("song - Buzz -");
    HWND view = ViewUnder(main);
    windows.Lookup();
    const int enumerations = fake_desktop::Enumerations();
    const int mainReads = main->titleReads;
    fake_desktop::Create("newer - Buzz -");
    windows.Lookup();
    EXPECT_EQ(fake_desktop::Enumerations(), enumerations);
    EXPECT_EQ(main->titleReads, mainReads);
    EXPECT_EQ(windows.MainWindow(), main);
    EXPECT_EQ(windows.MachineView(), view);
}

TEST_F(HostWindowsTest, MainWindowWithoutViewStaysWithoutOne) {
    for (const bool machinesWithoutChild : {false, true}) {
        SCOPED_TRACE(machinesWithoutChild ? "a childless \"Machines\"" : "no \"Machines\" at all");
        fake_desktop::Reset();
        HostWindows fresh;
        HWND main = fake_desktop::Create("song - Buzz -");
        fake_desktop::Create("Mixer", main);
        HWND machines = machinesWithoutChild ? fake_desktop::Create("Machines", main) : nullptr;
        fresh.Lookup();
        ASSERT_EQ(fresh.MainWindow(), main);
        const int enumerations = fake_desktop::Enumerations();
        fake_desktop::Create("View", machines ? machines : fake_desktop::Create("Machines", main));
        fresh.Lookup();
        EXPECT_EQ(fake_desktop::Enumerations(), enumerations);
        EXPECT_EQ(fresh.MachineView(), nullptr);
        fresh.RepaintMachineView();  // nothing to repaint, and nothing breaks
    }
}

TEST_F(HostWindowsTest, WithoutMainWindowEveryLookupSearchesAgain) {
    HWND other = fake_desktop::Create("Untitled - Notepad");
    windows.Lookup();
    EXPECT_EQ(windows.MainWindow(), nullptr);
    EXPECT_EQ(fake_desktop::Enumerations(), 1) << "no descendants are searched without a main window";
    HWND main = fake_desktop::Create("song - Buzz -");
    HWND view = ViewUnder(main);
    windows.Lookup();
    EXPECT_EQ(other->titleReads, 2);
    EXPECT_EQ(windows.MainWindow(), main);
    EXPECT_EQ(windows.MachineView(), view);
}

// The one class read is the main window's, once, in the lookup that finds it: a
// lookup that finds no main window reads no class, and a later one reads nothing.
TEST_F(HostWindowsTest, OnlyTheMainWindowsClassIsReadAndOnlyOnce) {
    HWND engineLike = fake_desktop::Create("ReBuzz");
    engineLike->className = "ReBuzzEngine64Class";
    windows.Lookup();
    EXPECT_EQ(windows.MainWindow(), nullptr);
    EXPECT_EQ(engineLike->classReads, 0);
    EXPECT_FALSE(windows.MainWindowIsReBuzzEngine());

    HWND main = fake_desktop::Create(" - Buzz -");
    main->className = "ReBuzzEngine32Class";
    HWND child = fake_desktop::Create("Machines", main);
    windows.Lookup();
    windows.Lookup();
    EXPECT_EQ(windows.MainWindow(), main);
    EXPECT_TRUE(windows.MainWindowIsReBuzzEngine());
    EXPECT_EQ(main->classReads, 1);
    EXPECT_EQ(engineLike->classReads + child->classReads, 0);
}

TEST_F(HostWindowsTest, RepaintInvalidatesTheViewAloneAndKeepsAStaleHandle) {
    HWND main = fake_desktop::Create("song - Buzz -");
    HWND view = ViewUnder(main);
    windows.RepaintMachineView();  // not found yet: nothing happens
    EXPECT_EQ(view->repaints, 0);
    windows.Lookup();
    windows.RepaintMachineView();
    EXPECT_EQ(view->repaints, 1);
    EXPECT_EQ(main->repaints, 0);

    fake_desktop::Destroy(view);
    windows.RepaintMachineView();
    EXPECT_EQ(windows.MachineView(), view) << "a handle is never tested again or cleared";
}

}  // namespace

#endif  // _WIN32
