/*
 * Drives machines created from the DLL against a recording host while real windows count their
 * title reads, paints and erases, to pin down which window gets repainted when a saved mute byte
 * is restored. A case builds its window tree, runs init, where the lookup by title takes place,
 * and then ticks: a loaded machine does its restore on the second tick. What a lookup finds is
 * shared by all machines of the process, so the order of window creation and inits decides the
 * outcome. The init and tick helpers reset the window counters first, so a counter read directly
 * afterwards covers that one step.
 */
#include "tests/host_windows/window_cases.h"

#include <algorithm>

#include "kit/block.h"
#include "kit/expect.h"
#include "kit/machine.h"
#include "tests/host_windows/counted_windows.h"

using namespace counted_windows;
using namespace kit;

namespace {

// A song of two machines, both unmuted; the saved blocks below mute them.
struct Song {
    // The host is built by its member initializer before this body runs, so it can already take
    // the two machines.
    Song() {
        host.Add("Kick");
        host.Add("Snare");
    }
    int MuteOf(const std::string& name) { return host.Byte(name, kMuteByteOfVersion2); }
    // The host's log is not cleared between ticks, so this is a total since the song was made.
    int Listings() const { return host.Count("ListMachineNames"); }
    RecordingHost host{1, 2, kSongRecords};
};

// The bytes are the version, the position 16, the name length 5 with its zero, "Kick" and its
// zero, the mute byte 1 and a four-byte zero terminator.
InputStream KickMuted() { return InputStream(Block().Version().Pos(16).Record("Kick", 1).Terminator().bytes); }
// Position 32 and mute value 3 differ from Kick's 16 and 1, so a check can tell whose block took
// effect; 3 also shows that the stored byte comes back as it is, not reduced to 0 or 1.
InputStream SnareMuted() { return InputStream(Block().Version().Pos(32).Record("Snare", 3).Terminator().bytes); }

// Windows are compared as text so that a failed check names them. An empty list becomes "nothing",
// the same word the checks expect when no repaint is due.
std::string Names(const std::vector<HWND>& windows) {
    if (windows.empty()) return "nothing";
    std::string names;
    for (HWND window : windows) names += (names.empty() ? "" : ", ") + Describe(window);
    return names;
}

// A null window gives an empty list, which Names turns into "nothing"; callers can pass a view
// that should not be found without a branch of their own.
std::vector<HWND> Only(HWND window) { return window ? std::vector<HWND>{window} : std::vector<HWND>{}; }

std::string Validity(bool invalid) { return invalid ? "invalid" : "valid"; }

// Title reads made by the machine's init: each one is a window it looked at.
int TitleReadsOfInit(Machine& machine, InputStream* block) {
    // Settling comes before the reset, so that activity left over from creating the windows is not
    // counted as init's. A null block stands for a new machine, a non-null one for a loaded
    // machine.
    Settle();
    ResetCounts();
    machine.Init(block);
    return TitleReads();
}

std::string Reads(int count) { return std::to_string(count) + " title reads"; }

struct TickSeen {
    bool viewInvalid = false;  // right after the tick, before anything was painted
    std::vector<HWND> painted;
    int viewErases = 0;
};

// Runs one tick and gathers its effects in two stages: the view's pending update region first,
// then the paints once the messages have been handled. Pass nullptr when there is no view to
// watch.
TickSeen Tick(Machine& machine, HWND view) {
    Settle();
    ResetCounts();
    machine.Tick();
    TickSeen seen;
    // This must come before Settle, because painting validates the window and would empty the
    // update region. With a null rectangle and FALSE the call only reports whether a region exists
    // and triggers no background erase.
    seen.viewInvalid = view && IsWindow(view) && GetUpdateRect(view, nullptr, FALSE);
    Settle();
    seen.painted = Painted();
    if (view) seen.viewErases = Of(view).erases;
    return seen;
}

// A loaded machine through init and two ticks: the first tick repaints nothing,
// the second restores the mute byte and repaints expectedView (or nothing).
void ExpectRestore(const KeeperDll& dll, HWND expectedView, const std::string& who) {
    // The windows must exist before this is called, since the lookup runs in init. The song is
    // declared before the machine so that the host outlives it.
    Song song;
    Machine machine(dll, song.host);
    InputStream block = KickMuted();
    const int reads = TitleReadsOfInit(machine, &block);
    Note(who + ": init read " + std::to_string(reads) + " titles of this test's windows");

    const TickSeen first = Tick(machine, expectedView);
    Expect(who + ": what the first tick repaints", "nothing", Names(first.painted));
    // Still 0 here: neither init nor the first tick may write the saved value 1 into the record.
    Expect(who + ": Kick's mute byte after the first tick", 0, song.MuteOf("Kick"));

    const TickSeen second = Tick(machine, expectedView);
    Expect(who + ": what the second tick repaints", Names(Only(expectedView)), Names(second.painted));
    // Without an expected view there is no window to question; the mute byte must be restored all
    // the same, as the last check requires.
    if (expectedView) {
        Expect(who + ": the view right after the second tick", "invalid", Validity(second.viewInvalid));
        // Zero erases means that the view is invalidated without asking for its background to be
        // erased.
        Expect(who + ": erases of the view's background", 0, second.viewErases);
    }
    Expect(who + ": listings after the second tick", 1, song.Listings());
    Expect(who + ": Kick's mute byte after the second tick", 1, song.MuteOf("Kick"));
}

// A main window whose one descendant has the given title and a child view.
void DescendantTitled(const KeeperDll& dll, const std::string& title, bool matches) {
    HWND main = TopLevel("song - Buzz -");
    HWND candidate = Child(main, title);
    HWND view = Child(candidate, "View");
    ExpectRestore(dll, matches ? view : nullptr, "descendant " + Describe(candidate));
}

// A top-level window of the given title over "Machines" and its view.
void MainTitled(const KeeperDll& dll, const std::string& title, bool found) {
    HWND main = TopLevel(title);
    // Confirms that the window kept the whole title. If a long title were cut short, a case
    // expecting no match could pass for the wrong reason.
    Expect("characters of the title that the window holds", static_cast<long long>(title.size()),
           GetWindowTextLengthA(main));
    HWND view = Child(Child(main, "Machines"), "View");
    ExpectRestore(dll, found ? view : nullptr, "main " + Describe(main));
}

// Walks one new and two loaded machines through the same window tree. The decoy "Machines" window
// without a child must be passed over in favour of the one that has a view.
void RestoreRepaintsView(const KeeperDll& dll) {
    HWND main = TopLevel("My song - Buzz - [1.2]");
    HWND childless = Child(Child(main, "Panel"), "Machines");
    HWND machines = Child(Child(main, "Panel"), "Machines");
    HWND view = Child(machines, "View");
    Child(machines, "Below the view");
    const auto order = EnumeratedDescendants(main);
    const auto childlessAt = std::find(order.begin(), order.end(), childless) - order.begin();
    const auto machinesAt = std::find(order.begin(), order.end(), machines) - order.begin();
    // The decoy proves something only if it is enumerated first; otherwise a lookup that simply
    // took the first "Machines" would pass too.
    ExpectHolds("Windows enumerates the childless \"Machines\" first", childlessAt < machinesAt,
                "the childless one before the other",
                "the childless one at " + std::to_string(childlessAt) + ", the other at " + std::to_string(machinesAt));
    // GW_CHILD gives the child at the top of the Z order, so this makes sure that the sibling
    // created after the view lies below it.
    Expect("the top child of \"Machines\"", Describe(view), Describe(GetWindow(machines, GW_CHILD)));

    Song song;
    Machine fresh(dll, song.host), first(dll, song.host), second(dll, song.host);
    const int freshReads = TitleReadsOfInit(fresh, nullptr);
    ExpectHolds("a new machine's init runs the lookup", freshReads > 0, "title reads", Reads(freshReads));
    InputStream kick = KickMuted(), snare = SnareMuted();
    // The fresh machine's init has already found the windows, so later inits in this process read
    // no titles at all.
    Expect("title reads of a loaded machine's init after that", 0, TitleReadsOfInit(first, &kick));
    Expect("title reads of a third machine's init", 0, TitleReadsOfInit(second, &snare));
    // The inits stored 16 and then 32 in the same host, so the second value replaces the first.
    Expect("host position after both loaded inits: the last one stored", 32, song.host.position);

    // Three ticks go one past the tick on which a loaded machine restores, so a late restore by a
    // new machine would show up.
    for (int tick = 1; tick <= 3; ++tick) {
        const TickSeen seen = Tick(fresh, view);
        Expect("new machine, tick " + std::to_string(tick) + ": what it repaints", "nothing", Names(seen.painted));
    }
    // Has to be checked before the loaded machines tick, because they share this host and its
    // count.
    Expect("listings by a new machine", 0, song.Listings());

    const TickSeen firstTick = Tick(first, view);
    Expect("loaded machine, tick 1: what it repaints", "nothing", Names(firstTick.painted));
    Expect("loaded machine, tick 1: the view", "valid", Validity(firstTick.viewInvalid));
    Expect("loaded machine, tick 1: Kick's mute byte", 0, song.MuteOf("Kick"));
    const TickSeen restore = Tick(first, view);
    Expect("loaded machine, tick 2: the view before any paint", "invalid", Validity(restore.viewInvalid));
    Expect("loaded machine, tick 2: what it repaints", Names(Only(view)), Names(restore.painted));
    // Read before the next Tick, which would reset the counter.
    Expect("loaded machine, tick 2: paints of the view", 1, Of(view).paints);
    Expect("loaded machine, tick 2: erases of the view's background", 0, restore.viewErases);
    Expect("loaded machine, tick 2: Kick's mute byte", 1, song.MuteOf("Kick"));
    // The restore happens once: a further tick neither repaints nor lists the names again.
    const TickSeen later = Tick(first, view);
    Expect("loaded machine, tick 3: what it repaints", "nothing", Names(later.painted));
    Expect("loaded machine, tick 3: listings so far", 1, song.Listings());

    // This machine needs two ticks of its own, although the first loaded machine has already done
    // its restore.
    Tick(second, view);
    const TickSeen secondRestore = Tick(second, view);
    Expect("the other loaded machine's restore: what it repaints", Names(Only(view)), Names(secondRestore.painted));
    Expect("the other loaded machine's restore: Snare's mute byte", 3, song.MuteOf("Snare"));
}

// Only the letter case keeps this title from containing "- Buzz -", so the main window's text is
// matched by exact case, unlike "Machines", which is accepted in capitals and in lower case.
void LowerCaseTitleIsNotMain(const KeeperDll& dll) { MainTitled(dll, "song - buzz - 1.2", false); }

// Two complete window trees compete. Which one comes first is asked of EnumWindows instead of
// being assumed from the order of creation.
void FirstCandidateWins(const KeeperDll& dll) {
    HWND older = TopLevel("older - Buzz -");
    HWND olderView = Child(Child(older, "Machines"), "View");
    HWND newer = TopLevel("newer - Buzz -");
    HWND newerView = Child(Child(newer, "Machines"), "View");
    Settle();
    int visited = 0;
    const auto order = EnumeratedTopLevel(&visited);
    // Both entries are indexed below, and with fewer than two candidates there would be no contest
    // to judge.
    if (!Expect("candidates that EnumWindows visits", 2, static_cast<long long>(order.size()))) {
        Abort("EnumWindows does not visit both candidates: this case cannot tell which one wins");
    }
    const HWND firstSeen = order[0], other = order[1];
    Note("EnumWindows visits " + Describe(firstSeen) + " before " + Describe(other) + ", among " +
         std::to_string(visited) + " top-level windows");

    Song song;
    Machine machine(dll, song.host);
    InputStream block = KickMuted();
    TitleReadsOfInit(machine, &block);
    // These counts still belong to init, as no tick has reset them. One read against none shows
    // that the enumeration stops at the first match.
    Expect("init's reads of the first candidate's title", 1, Of(firstSeen).titleReads);
    Expect("init's reads of the other candidate's title", 0, Of(other).titleReads);
    const HWND firstView = firstSeen == older ? olderView : newerView;
    Tick(machine, firstView);
    const TickSeen restore = Tick(machine, firstView);
    Expect("what the restore repaints: the first candidate's view", Names(Only(firstView)), Names(restore.painted));
}

// The title has 1099 characters, so text that goes on past the match must not prevent it.
void MatchEndingAt999th(const KeeperDll& dll) {
    // 991 characters, then the 8 of the text: it ends at the 999th.
    MainTitled(dll, std::string(991, 'x') + "- Buzz -" + std::string(100, 'y'), true);
}

// One more "x" than in the case above: 992 + 8 puts the last character of the text at the 1000th
// place, and the window no longer counts as the main one. Together the two cases fix the searched
// length at 999 characters.
void MatchEndingAt1000th(const KeeperDll& dll) {
    MainTitled(dll, std::string(992, 'x') + "- Buzz -" + std::string(100, 'y'), false);
}

// A trailing blank, a leading blank and a missing letter: the whole title has to match. Each
// window has a child, so the lack of a view cannot be what rules it out.
void NearMissesDoNotMatch(const KeeperDll& dll) {
    HWND main = TopLevel("song - Buzz -");
    for (const char* title : {"Machines ", " Machines", "Machine"}) Child(Child(main, title), "View");
    ExpectRestore(dll, nullptr, "\"Machines \", \" Machines\", \"Machine\"");
}

// Letters beyond A to Z are not folded. Each title here is one that the locale's
// own comparison of this process takes for "Machines", or that a fold which drops
// the top bit would: none of them names the machine view.
void NonAsciiNotFolded(const KeeperDll& dll) {
    HWND main = TopLevel("song - Buzz -");
    const std::string lookalikes[] = {
        "Mach\xAD" "ines",  // a soft hyphen, which the locale's comparison ignores
        "MACH\xCDNES",      // I with an accent, which a comparison ignoring accents takes for I
        "MACH\xC9NES",      // 0xC9 is 'I' with the top bit set
    };
    for (const std::string& title : lookalikes) {
        HWND candidate = Child(main, title);
        Child(candidate, "View");
        // The two system comparisons depend on the locale, so their answers are only noted, never
        // checked.
        const int plain = lstrcmpiA(title.c_str(), "Machines");
        const int accents = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNORENONSPACE, title.c_str(),
                                           -1, "Machines", -1);
        Note(Describe(candidate) + ": lstrcmpiA says " + (plain == 0 ? "equal" : "different") +
             ", CompareStringA ignoring case and accents says " + (accents == CSTR_EQUAL ? "equal" : "different"));
    }
    ExpectRestore(dll, nullptr, "non-ASCII lookalikes");
}

// A lookup that finds no main window is not remembered as done: the next init repeats it, and its
// result serves machines that were initialized earlier too.
void LaterInitFindsMain(const KeeperDll& dll) {
    // Gives the first lookup a title to read that does not match; otherwise there would be no
    // reads of this test's windows to count.
    TopLevel("Untitled - Notepad");
    Song song;
    Machine early(dll, song.host);
    InputStream kick = KickMuted();
    const int earlyReads = TitleReadsOfInit(early, &kick);
    ExpectHolds("with no main window, init reads titles and finds nothing", earlyReads > 0, "title reads",
                Reads(earlyReads));

    HWND view = Child(Child(TopLevel("song - Buzz -"), "Machines"), "View");
    Machine late(dll, song.host);
    InputStream snare = SnareMuted();
    const int lateReads = TitleReadsOfInit(late, &snare);
    ExpectHolds("the next init runs the whole lookup again", lateReads > 0, "title reads", Reads(lateReads));

    // The early machine's own init found nothing, yet its restore repaints the view, because the
    // handle found by the later init is shared.
    Tick(early, view);
    const TickSeen earlyRestore = Tick(early, view);
    Expect("what the machine whose init found nothing repaints: the view found since", Names(Only(view)),
           Names(earlyRestore.painted));
    Tick(late, view);
    const TickSeen lateRestore = Tick(late, view);
    Expect("what the later machine repaints", Names(Only(view)), Names(lateRestore.painted));
    Expect("Kick's mute byte after both restores", 1, song.MuteOf("Kick"));
    Expect("Snare's mute byte after both restores", 3, song.MuteOf("Snare"));
}

// Once the main window is known, nothing added under it later is looked at.
void ViewNeverFoundLater(const KeeperDll& dll, bool machinesWithoutChild) {
    HWND main = TopLevel("song - Buzz -");
    Child(main, "Mixer");
    HWND machines = machinesWithoutChild ? Child(main, "Machines") : nullptr;
    Song song;
    Machine early(dll, song.host);
    InputStream kick = KickMuted();
    const int earlyReads = TitleReadsOfInit(early, &kick);
    ExpectHolds("the first init finds the main window", earlyReads > 0, "title reads", Reads(earlyReads));

    // The view goes into the existing "Machines" if there is one, otherwise into one created now;
    // either way the tree is complete before the later init.
    HWND view = Child(machines ? machines : Child(main, "Machines"), "View");
    Machine late(dll, song.host);
    InputStream snare = SnareMuted();
    // Zero reads show that the lookup is skipped as soon as the main window is known, even though
    // no view was ever found.
    Expect("title reads of a later init, with the view there now", 0, TitleReadsOfInit(late, &snare));

    for (Machine* machine : {&early, &late}) {
        Tick(*machine, view);
        const TickSeen restore = Tick(*machine, view);
        Expect(std::string(machine == &early ? "the first" : "the later") + " machine's restore repaints", "nothing",
               Names(restore.painted));
    }
    // The restore of the mute bytes does not depend on having a view to repaint.
    Expect("Kick's mute byte after both restores", 1, song.MuteOf("Kick"));
    Expect("Snare's mute byte after both restores", 3, song.MuteOf("Snare"));
}

// The view is destroyed between init, which found it, and the ticks, so the restore runs with a
// handle whose window is gone. Tick gets nullptr because there is no window left to inspect.
void DestroyedViewIsHarmless(const KeeperDll& dll) {
    HWND view = Child(Child(TopLevel("song - Buzz -"), "Machines"), "View");
    Song song;
    Machine machine(dll, song.host);
    InputStream block = KickMuted();
    TitleReadsOfInit(machine, &block);
    DestroyWindow(view);
    Tick(machine, nullptr);
    const TickSeen restore = Tick(machine, nullptr);
    Expect("with the view destroyed, what the restore repaints", "nothing", Names(restore.painted));
    Expect("with the view destroyed, Kick's mute byte after the restore", 1, song.MuteOf("Kick"));
}

}  // namespace

// The table is built on the first call and lives until the process ends, so the returned reference
// stays valid. The lambdas fix the extra arguments of the shared helpers, so that every entry
// takes just the DLL.
const std::vector<Scenario>& WindowCases() {
    static const std::vector<Scenario> cases = {
        {"restore_repaints_view", &RestoreRepaintsView},
        {"lower_case_title_is_not_main", &LowerCaseTitleIsNotMain},
        {"first_candidate_wins", &FirstCandidateWins},
        {"match_ending_at_999th_found", &MatchEndingAt999th},
        {"match_ending_at_1000th_not_found", &MatchEndingAt1000th},
        {"machines_in_capitals", [](const KeeperDll& dll) { DescendantTitled(dll, "MACHINES", true); }},
        {"machines_in_lower_case", [](const KeeperDll& dll) { DescendantTitled(dll, "machines", true); }},
        {"machines_near_misses", &NearMissesDoNotMatch},
        {"non_ascii_not_folded", &NonAsciiNotFolded},
        {"later_init_finds_main", &LaterInitFindsMain},
        {"main_without_machines", [](const KeeperDll& dll) { ViewNeverFoundLater(dll, false); }},
        {"machines_without_child", [](const KeeperDll& dll) { ViewNeverFoundLater(dll, true); }},
        {"destroyed_view_is_harmless", &DestroyedViewIsHarmless},
    };
    return cases;
}
