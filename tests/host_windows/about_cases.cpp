/*
 * Opens the machine's box through command 0 and checks its contents, its owner and its effect on
 * the windows around it. Both cases make their windows first, then a recording host and a machine,
 * and call Init before any command. BoxesOfCommand returns only after the watch has closed what
 * appeared, so the checks work on recorded data and not on a live box. Both cases end by proving
 * that other command indexes show nothing.
 */
#include "tests/host_windows/about_cases.h"

#include <cstdint>
#include <string>

#include "kit/block.h"
#include "kit/expect.h"
#include "kit/hex.h"
#include "kit/machine.h"
#include "kit/message_box_watch.h"
#include "tests/host_windows/counted_windows.h"
#include "tests/host_windows/window_cases.h"

using namespace counted_windows;
using namespace kit;

namespace {

// What position 8 showed for one command index: every box, read and closed by the watch.
std::vector<SeenBox> BoxesOfCommand(Machine& machine, std::int32_t index, HWND bystander = nullptr) {
    // Dispatches paints and messages still pending from making the windows, so that the command
    // starts with them at rest.
    Settle();
    // Command returns once the watch has closed what it showed.
    return BoxesOpenedBy([&machine, index] { machine.Command(index); }, bystander);
}

// Searches for a part instead of comparing the whole, so the rest of the wording may change
// freely. A failure reports the full text.
void ExpectHeld(const std::string& what, const std::string& text, const std::string& part) {
    ExpectHolds(what, text.find(part) != std::string::npos, "a text holding " + Quoted(part), Quoted(text));
}

// Owners are compared by their described titles, not by handle, so the windows of one case need
// different titles for a wrong owner to show.
std::string Owner(HWND owner) { return owner ? Describe(owner) : "no window"; }
std::string Enabled(bool enabled) { return enabled ? "enabled" : "disabled"; }

// Names OK and gives other buttons by their id: IDOK followed by IDCANCEL becomes "OK, 2", which
// fails the comparison with "OK".
std::string Buttons(const std::vector<int>& buttons) {
    std::string text;
    for (int id : buttons) text += (text.empty() ? "" : ", ") + (id == IDOK ? std::string("OK") : std::to_string(id));
    return text.empty() ? "none" : text;
}

// Stops at a wrong count, because boxes[0] exists only when a box was seen. Callers test the size
// again before they read the box themselves.
void ExpectOneInformationBox(const std::vector<SeenBox>& boxes, HWND owner) {
    if (!Expect("boxes shown by command 0", 1, static_cast<long long>(boxes.size()))) return;
    const SeenBox& box = boxes[0];
    Note("the box's text: " + Quoted(box.text));
    Expect("the box's class", "#32770", box.className);
    Expect("the box's title", "Velkor Sorvane", box.title);
    Expect("the box's owner", Owner(owner), Owner(box.owner));
    Expect("the box's buttons", "OK", Buttons(box.visibleButtons));
    Expect("the box's icon", "information", box.informationIcon ? "information" : "another, or none");
    // The + 1 keeps the line end in the compared text. With no line end, npos + 1 wraps to 0, the
    // substring is empty and the check fails.
    Expect("the box's first line, with its line end", Quoted("Velkor Sorvane " KEEPER_VERSION "\n"),
           Quoted(box.text.substr(0, box.text.find('\n') + 1)));
}

// Tries the index next to the valid one, a negative one and the largest 32-bit value; none may
// open a box.
void ExpectNothingForOtherEntries(Machine& machine) {
    for (const std::int32_t index : {1, -1, 0x7FFFFFFF}) {
        const std::vector<SeenBox> boxes = BoxesOfCommand(machine, index);
        Expect("boxes shown by command " + std::to_string(index), 0, static_cast<long long>(boxes.size()));
    }
}

// The main window is known: the box stands over it and blocks it alone, and tells
// what this machine's load did, naming the stored machine that the song lacks.
void AboutOwnedByMainWindow(const KeeperDll& dll) {
    HWND main = TopLevel("song - Buzz -");
    Child(Child(main, "Machines"), "View");
    // Serves as the bystander: it must stay enabled while the box disables its owner, which tells
    // a box that blocks one window from one that blocks them all.
    HWND other = TopLevel("Mixer");
    RecordingHost host(1, 2, kSongRecords);
    host.Add("Kick");
    host.Add("Snare");
    Machine machine(dll, host);
    // Kick is in both song and block, Hats only in the block, Snare only in the song. That gives
    // the "1 of 2" and the name "Hats" expected in the box's text.
    InputStream block(Block().Version().Pos(16).Record("Kick", 1).Record("Hats", 1).Terminator().bytes);
    machine.Init(&block);
    machine.Tick();
    machine.Tick();
    Expect("listings of the restore", 1, host.Count("ListMachineNames"));
    Expect("Kick's mute byte after the restore", 1, host.Byte("Kick", kMuteByteOfVersion2));
    host.Byte("Kick", kMuteByteOfVersion2) = 0;  // the musician unmutes Kick

    const std::vector<SeenBox> boxes = BoxesOfCommand(machine, 0, other);
    ExpectOneInformationBox(boxes, main);
    if (boxes.size() == 1) {
        Expect("the main window while the box is open", "disabled", Enabled(boxes[0].ownerEnabled));
        Expect("another window of the host while the box is open", "enabled", Enabled(boxes[0].bystanderEnabled));
        const std::string& text = boxes[0].text;
        ExpectHeld("the position set", text, "When the song was loaded, this machine set position 16.\n");
        ExpectHeld("the mute states given back", text, "it gave back 1 of 2 stored mute states");
        ExpectHeld("the stored machine that no machine of the song matched, by name", text, "\n  \"Hats\"\n");
    }
    Expect("the main window once the box is closed", "enabled", Enabled(IsWindowEnabled(main) != FALSE));
    // Showing the box must not run the restore again: a second listing, or Kick back at the stored
    // 1, would reveal it.
    Expect("listings after the About window", 1, host.Count("ListMachineNames"));
    Expect("Kick's mute byte after the About window", 0, host.Byte("Kick", kMuteByteOfVersion2));
    Expect("Snare's mute byte after the About window", 0, host.Byte("Snare", kMuteByteOfVersion2));
    ExpectNothingForOtherEntries(machine);
}

// No main window was found: the box has no owner, and still says what it holds.
void AboutWithoutMainWindow(const KeeperDll& dll) {
    TopLevel("Untitled - Notepad");
    RecordingHost host(1, 2, kSongRecords);
    host.Add("Kick");
    Machine machine(dll, host);
    machine.Init(nullptr);
    const std::vector<SeenBox> boxes = BoxesOfCommand(machine, 0);
    ExpectOneInformationBox(boxes, nullptr);
    if (boxes.size() == 1) {
        ExpectHeld("a new machine says it keeps the song from the next save on", boxes[0].text,
                   "Added to the song since the song was loaded: the song's mute states");
    }
    ExpectNothingForOtherEntries(machine);
}

}  // namespace

// The list is built on the first call and returned by reference, so the begin and end that
// main.cpp takes from two separate calls belong to the same vector.
const std::vector<Scenario>& AboutCases() {
    static const std::vector<Scenario> cases = {
        {"about_owned_by_main_window", &AboutOwnedByMainWindow},
        {"about_without_main_window", &AboutWithoutMainWindow},
    };
    return cases;
}
