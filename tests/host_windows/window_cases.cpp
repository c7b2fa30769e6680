#include "window_cases.h"

#include <algorithm>
#include <cstdio>

#include "counted_windows.h"

using namespace counted_windows;

void CaseReport::Expect(bool holds, const std::string& what) {
    std::printf("[%s] %s: %s\n", case_.c_str(), holds ? "ok" : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!holds) ++failures_;
}

void CaseReport::Note(const std::string& what) {
    std::printf("[%s] seen: %s\n", case_.c_str(), what.c_str());
    std::fflush(stdout);
}

namespace {

// A song of two machines, both unmuted; the saved blocks below mute them.
struct Song {
    std::vector<SongMachine> machines{{"Kick"}, {"Snare"}};
    RawServices services{machines};
    std::uint8_t MuteOf(const std::string& name) const {
        for (const SongMachine& machine : machines)
            if (machine.name == name) return machine.Mute();
        return 0xEE;
    }
};

RawBlock KickMuted() { return RawBlock(SavedBlock(16, {{"Kick", 1}})); }
RawBlock SnareMuted() { return RawBlock(SavedBlock(32, {{"Snare", 3}})); }

std::string Names(const std::vector<HWND>& windows) {
    if (windows.empty()) return "nothing";
    std::string names;
    for (HWND window : windows) names += (names.empty() ? "" : ", ") + Describe(window);
    return names;
}

std::vector<HWND> Only(HWND window) { return window ? std::vector<HWND>{window} : std::vector<HWND>{}; }

// Title reads made by the machine's init: each one is a window it looked at.
int TitleReadsOfInit(RawMachine& machine, RawBlock* block) {
    Settle();
    ResetCounts();
    machine.Init(block);
    return TitleReads();
}

struct TickSeen {
    bool viewInvalid = false;  // right after the tick, before anything was painted
    std::vector<HWND> painted;
    int viewErases = 0;
};

TickSeen Tick(RawMachine& machine, HWND view) {
    Settle();
    ResetCounts();
    machine.Tick();
    TickSeen seen;
    seen.viewInvalid = view && IsWindow(view) && GetUpdateRect(view, nullptr, FALSE);
    Settle();
    seen.painted = Painted();
    if (view) seen.viewErases = Of(view).erases;
    return seen;
}

// A loaded machine through init and two ticks: the first tick repaints nothing,
// the second restores the mute byte and repaints expectedView (or nothing).
void ExpectRestore(const RawModule& module, CaseReport& report, HWND expectedView, const std::string& who) {
    Song song;
    RawMachine machine(module, song.services);
    RawBlock block = KickMuted();
    const int reads = TitleReadsOfInit(machine, &block);
    report.Note(who + ": init read " + std::to_string(reads) + " titles of this test's windows");

    const TickSeen first = Tick(machine, expectedView);
    report.Expect(first.painted.empty(), who + ": the first tick repaints nothing (painted " + Names(first.painted) + ")");
    report.Expect(song.MuteOf("Kick") == 0, who + ": the first tick restores nothing");

    const TickSeen second = Tick(machine, expectedView);
    report.Expect(second.painted == Only(expectedView),
                  who + ": the second tick repaints " + Names(Only(expectedView)) + " (painted " +
                      Names(second.painted) + ")");
    if (expectedView) {
        report.Expect(second.viewInvalid, who + ": the view is invalid right after the second tick");
        report.Expect(second.viewErases == 0, who + ": the view's background is not erased");
    }
    report.Expect(song.MuteOf("Kick") == 1 && song.services.listings == 1,
                  who + ": the second tick lists the machines once and restores the mute byte");
}

// A main window whose one descendant has the given title and a child view.
void DescendantTitled(const RawModule& module, CaseReport& report, const std::string& title, bool matches) {
    HWND main = TopLevel("song - Buzz -");
    HWND candidate = Child(main, title);
    HWND view = Child(candidate, "View");
    ExpectRestore(module, report, matches ? view : nullptr, "descendant " + Describe(candidate));
}

// A top-level window of the given title over "Machines" and its view.
void MainTitled(const RawModule& module, CaseReport& report, const std::string& title, bool found) {
    HWND main = TopLevel(title);
    report.Expect(GetWindowTextLengthA(main) == static_cast<int>(title.size()),
                  "the title holds all " + std::to_string(title.size()) + " characters");
    HWND view = Child(Child(main, "Machines"), "View");
    ExpectRestore(module, report, found ? view : nullptr, "main " + Describe(main));
}

void RestoreRepaintsView(const RawModule& module, CaseReport& report) {
    HWND main = TopLevel("My song - Buzz - [1.2]");
    HWND childless = Child(Child(main, "Panel"), "Machines");
    HWND machines = Child(Child(main, "Panel"), "Machines");
    HWND view = Child(machines, "View");
    Child(machines, "Below the view");
    const auto order = EnumeratedDescendants(main);
    report.Expect(std::find(order.begin(), order.end(), childless) < std::find(order.begin(), order.end(), machines),
                  "Windows enumerates the childless \"Machines\" first");
    report.Expect(GetWindow(machines, GW_CHILD) == view, "the view is the top child of \"Machines\"");

    Song song;
    RawMachine fresh(module, song.services), first(module, song.services), second(module, song.services);
    report.Expect(TitleReadsOfInit(fresh, nullptr) > 0, "a new machine's init runs the lookup");
    RawBlock kick = KickMuted(), snare = SnareMuted();
    report.Expect(TitleReadsOfInit(first, &kick) == 0, "a loaded machine's init after that reads no title");
    report.Expect(TitleReadsOfInit(second, &snare) == 0, "nor does a third machine's init");
    report.Expect(song.services.position == 32, "each loaded init sets its stored position");

    for (int tick = 1; tick <= 3; ++tick) {
        const TickSeen seen = Tick(fresh, view);
        report.Expect(seen.painted.empty(), "new machine, tick " + std::to_string(tick) + ": painted " +
                                                Names(seen.painted));
    }
    report.Expect(song.services.listings == 0, "a new machine never lists the machines");

    const TickSeen firstTick = Tick(first, view);
    report.Expect(firstTick.painted.empty() && !firstTick.viewInvalid && song.MuteOf("Kick") == 0,
                  "loaded machine, tick 1: nothing invalid, painted " + Names(firstTick.painted));
    const TickSeen restore = Tick(first, view);
    report.Expect(restore.viewInvalid, "loaded machine, tick 2: the view is invalid before any paint");
    report.Expect(restore.painted == Only(view), "loaded machine, tick 2: painted " + Names(restore.painted));
    report.Expect(Of(view).paints == 1 && restore.viewErases == 0, "one paint of the view, without erasing");
    report.Expect(song.MuteOf("Kick") == 1, "loaded machine, tick 2: Kick's mute byte restored");
    const TickSeen later = Tick(first, view);
    report.Expect(later.painted.empty() && song.services.listings == 1,
                  "loaded machine, tick 3: painted " + Names(later.painted) + ", no second listing");

    Tick(second, view);
    const TickSeen secondRestore = Tick(second, view);
    report.Expect(secondRestore.painted == Only(view) && song.MuteOf("Snare") == 3,
                  "the other loaded machine repaints the same view: painted " + Names(secondRestore.painted));
}

void LowerCaseTitleIsNotMain(const RawModule& module, CaseReport& report) {
    MainTitled(module, report, "song - buzz - 1.2", false);
}

void FirstCandidateWins(const RawModule& module, CaseReport& report) {
    HWND older = TopLevel("older - Buzz -");
    HWND olderView = Child(Child(older, "Machines"), "View");
    HWND newer = TopLevel("newer - Buzz -");
    HWND newerView = Child(Child(newer, "Machines"), "View");
    Settle();
    int visited = 0;
    const auto order = EnumeratedTopLevel(&visited);
    report.Expect(order.size() == 2, "EnumWindows visits both candidates");
    if (order.size() != 2) return;
    const HWND firstSeen = order[0], other = order[1];
    report.Note("EnumWindows visits " + Describe(firstSeen) + " before " + Describe(other) + ", among " +
                std::to_string(visited) + " top-level windows");

    Song song;
    RawMachine machine(module, song.services);
    RawBlock block = KickMuted();
    TitleReadsOfInit(machine, &block);
    report.Expect(Of(firstSeen).titleReads == 1 && Of(other).titleReads == 0,
                  "init reads the first candidate's title once and never the other's");
    const HWND firstView = firstSeen == older ? olderView : newerView;
    Tick(machine, firstView);
    const TickSeen restore = Tick(machine, firstView);
    report.Expect(restore.painted == Only(firstView),
                  "the first candidate's view is repainted: painted " + Names(restore.painted));
}

void MatchEndingAt999th(const RawModule& module, CaseReport& report) {
    // 991 characters, then the 8 of the text: it ends at the 999th.
    MainTitled(module, report, std::string(991, 'x') + "- Buzz -" + std::string(100, 'y'), true);
}

void MatchEndingAt1000th(const RawModule& module, CaseReport& report) {
    MainTitled(module, report, std::string(992, 'x') + "- Buzz -" + std::string(100, 'y'), false);
}

void NearMissesDoNotMatch(const RawModule& module, CaseReport& report) {
    HWND main = TopLevel("song - Buzz -");
    for (const char* title : {"Machines ", " Machines", "Machine"}) Child(Child(main, title), "View");
    ExpectRestore(module, report, nullptr, "\"Machines \", \" Machines\", \"Machine\"");
}

// Letters beyond A to Z are not folded. Each title here is one that the locale's
// own comparison of this process takes for "Machines", or that a fold which drops
// the top bit would: none of them names the machine view.
void NonAsciiNotFolded(const RawModule& module, CaseReport& report) {
    HWND main = TopLevel("song - Buzz -");
    const std::string lookalikes[] = {
        "Mach\xAD" "ines",  // a soft hyphen, which the locale's comparison ignores
        "MACH\xCDNES",      // I with an accent, which a comparison ignoring accents takes for I
        "MACH\xC9NES",      // 0xC9 is 'I' with the top bit set
    };
    for (const std::string& title : lookalikes) {
        HWND candidate = Child(main, title);
        Child(candidate, "View");
        const int plain = lstrcmpiA(title.c_str(), "Machines");
        const int accents = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNORENONSPACE, title.c_str(),
                                           -1, "Machines", -1);
        report.Note(Describe(candidate) + ": lstrcmpiA says " + (plain == 0 ? "equal" : "different") +
                    ", CompareStringA ignoring case and accents says " +
                    (accents == CSTR_EQUAL ? "equal" : "different"));
    }
    ExpectRestore(module, report, nullptr, "non-ASCII lookalikes");
}

void LaterInitFindsMain(const RawModule& module, CaseReport& report) {
    TopLevel("Untitled - Notepad");
    Song song;
    RawMachine early(module, song.services);
    RawBlock kick = KickMuted();
    report.Expect(TitleReadsOfInit(early, &kick) > 0, "with no main window, init reads titles and finds nothing");

    HWND view = Child(Child(TopLevel("song - Buzz -"), "Machines"), "View");
    RawMachine late(module, song.services);
    RawBlock snare = SnareMuted();
    report.Expect(TitleReadsOfInit(late, &snare) > 0, "the next init runs the whole lookup again");

    Tick(early, view);
    const TickSeen earlyRestore = Tick(early, view);
    report.Expect(earlyRestore.painted == Only(view),
                  "the machine whose init found nothing repaints the view found since: painted " +
                      Names(earlyRestore.painted));
    Tick(late, view);
    const TickSeen lateRestore = Tick(late, view);
    report.Expect(lateRestore.painted == Only(view), "so does the later one: painted " + Names(lateRestore.painted));
    report.Expect(song.MuteOf("Kick") == 1 && song.MuteOf("Snare") == 3, "both restore their mute bytes");
}

// Once the main window is known, nothing added under it later is looked at.
void ViewNeverFoundLater(const RawModule& module, CaseReport& report, bool machinesWithoutChild) {
    HWND main = TopLevel("song - Buzz -");
    Child(main, "Mixer");
    HWND machines = machinesWithoutChild ? Child(main, "Machines") : nullptr;
    Song song;
    RawMachine early(module, song.services);
    RawBlock kick = KickMuted();
    report.Expect(TitleReadsOfInit(early, &kick) > 0, "the first init finds the main window");

    HWND view = Child(machines ? machines : Child(main, "Machines"), "View");
    RawMachine late(module, song.services);
    RawBlock snare = SnareMuted();
    report.Expect(TitleReadsOfInit(late, &snare) == 0, "a later init, with the view there now, reads no title");

    for (RawMachine* machine : {&early, &late}) {
        Tick(*machine, view);
        const TickSeen restore = Tick(*machine, view);
        report.Expect(restore.painted.empty(), "no restore repaints anything: painted " + Names(restore.painted));
    }
    report.Expect(song.MuteOf("Kick") == 1 && song.MuteOf("Snare") == 3, "the restores still write the mute bytes");
}

void DestroyedViewIsHarmless(const RawModule& module, CaseReport& report) {
    HWND view = Child(Child(TopLevel("song - Buzz -"), "Machines"), "View");
    Song song;
    RawMachine machine(module, song.services);
    RawBlock block = KickMuted();
    TitleReadsOfInit(machine, &block);
    DestroyWindow(view);
    Tick(machine, nullptr);
    const TickSeen restore = Tick(machine, nullptr);
    report.Expect(restore.painted.empty() && song.MuteOf("Kick") == 1,
                  "with the view destroyed, the restore writes the mute byte and paints nothing");
}

}  // namespace

const std::vector<WindowCase>& WindowCases() {
    static const std::vector<WindowCase> cases = {
        {"restore_repaints_view", &RestoreRepaintsView},
        {"lower_case_title_is_not_main", &LowerCaseTitleIsNotMain},
        {"first_candidate_wins", &FirstCandidateWins},
        {"match_ending_at_999th_found", &MatchEndingAt999th},
        {"match_ending_at_1000th_not_found", &MatchEndingAt1000th},
        {"machines_in_capitals", [](const RawModule& m, CaseReport& r) { DescendantTitled(m, r, "MACHINES", true); }},
        {"machines_in_lower_case", [](const RawModule& m, CaseReport& r) { DescendantTitled(m, r, "machines", true); }},
        {"machines_near_misses", &NearMissesDoNotMatch},
        {"non_ascii_not_folded", &NonAsciiNotFolded},
        {"later_init_finds_main", &LaterInitFindsMain},
        {"main_without_machines", [](const RawModule& m, CaseReport& r) { ViewNeverFoundLater(m, r, false); }},
        {"machines_without_child", [](const RawModule& m, CaseReport& r) { ViewNeverFoundLater(m, r, true); }},
        {"destroyed_view_is_harmless", &DestroyedViewIsHarmless},
    };
    return cases;
}
