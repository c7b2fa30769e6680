#include "about_cases.h"

#include <cstdint>
#include <string>

#include "counted_windows.h"
#include "message_box_watch.h"

using namespace counted_windows;

namespace {

// What position 8 showed for one command index: every box, read and closed by the watch.
std::vector<SeenBox> BoxesOfCommand(RawMachine& machine, std::int32_t index, HWND bystander = nullptr) {
    Settle();
    MessageBoxWatch watch(GetCurrentThreadId(), bystander);
    machine.Command(index);  // returns once the watch has closed what it showed
    return watch.Stop();
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text) shown += c == '\n' ? std::string(" | ") : std::string(1, c);
    return "\"" + shown + "\"";
}

void ExpectOneInformationBox(CaseReport& report, const std::vector<SeenBox>& boxes, HWND owner) {
    report.Expect(boxes.size() == 1, "command 0 shows one box (seen " + std::to_string(boxes.size()) + ")");
    if (boxes.size() != 1) return;
    const SeenBox& box = boxes[0];
    report.Note("the box's text: " + Shown(box.text));
    report.Expect(box.className == "#32770" && box.title == "Velkor Sorvane",
                  "a message box titled \"Velkor Sorvane\" (class " + box.className + ", title \"" + box.title + "\")");
    report.Expect(box.owner == owner, owner ? "owned by the host's main window" : "owned by no window");
    report.Expect(box.visibleButtons == std::vector<int>{IDOK}, "one button, OK");
    report.Expect(box.informationIcon, "the information icon");
    report.Expect(box.text.rfind("Velkor Sorvane " KEEPER_VERSION "\n", 0) == 0,
                  "the first line names the machine and version " KEEPER_VERSION);
}

void ExpectNothingForOtherEntries(CaseReport& report, RawMachine& machine) {
    for (const std::int32_t index : {1, -1, 0x7FFFFFFF}) {
        const std::vector<SeenBox> boxes = BoxesOfCommand(machine, index);
        report.Expect(boxes.empty(), "command " + std::to_string(index) + " shows nothing and returns");
    }
}

// The main window is known: the box stands over it and blocks it alone, and tells
// what this machine's load did, naming the stored machine that the song lacks.
void AboutOwnedByMainWindow(const RawModule& module, CaseReport& report) {
    HWND main = TopLevel("song - Buzz -");
    Child(Child(main, "Machines"), "View");
    HWND other = TopLevel("Mixer");
    std::vector<SongMachine> machines{{"Kick"}, {"Snare"}};
    RawServices services(machines);
    RawMachine machine(module, services);
    RawBlock block(SavedBlock(16, {{"Kick", 1}, {"Hats", 1}}));
    machine.Init(&block);
    machine.Tick();
    machine.Tick();
    report.Expect(services.listings == 1 && machines[0].Mute() == 1, "the restore ran and gave Kick its mute byte");
    machines[0].record[233] = 0;  // the musician unmutes Kick

    const std::vector<SeenBox> boxes = BoxesOfCommand(machine, 0, other);
    ExpectOneInformationBox(report, boxes, main);
    if (boxes.size() == 1) {
        report.Expect(!boxes[0].ownerEnabled, "the main window is disabled while the box is open");
        report.Expect(boxes[0].bystanderEnabled, "another window of the host stays enabled");
        const std::string& text = boxes[0].text;
        report.Expect(Holds(text, "When the song was loaded, this machine set position 16.\n"), "the position set");
        report.Expect(Holds(text, "it gave back 1 of 2 stored mute states"), "the mute states given back");
        report.Expect(Holds(text, "\n  \"Hats\"\n"), "the stored machine that no machine of the song matched, by name");
    }
    report.Expect(IsWindowEnabled(main) != FALSE, "the main window is enabled again once the box is closed");
    report.Expect(services.listings == 1, "the About window lists no machines");
    report.Expect(machines[0].Mute() == 0 && machines[1].Mute() == 0, "and touches no mute byte");
    ExpectNothingForOtherEntries(report, machine);
}

// No main window was found: the box has no owner, and still says what it holds.
void AboutWithoutMainWindow(const RawModule& module, CaseReport& report) {
    TopLevel("Untitled - Notepad");
    std::vector<SongMachine> machines{{"Kick"}};
    RawServices services(machines);
    RawMachine machine(module, services);
    machine.Init(nullptr);
    const std::vector<SeenBox> boxes = BoxesOfCommand(machine, 0);
    ExpectOneInformationBox(report, boxes, nullptr);
    if (boxes.size() == 1)
        report.Expect(Holds(boxes[0].text, "Added to the song since the song was loaded: the song's mute states"),
                      "a new machine says it keeps the song from the next save on");
    ExpectNothingForOtherEntries(report, machine);
}

}  // namespace

const std::vector<WindowCase>& AboutCases() {
    static const std::vector<WindowCase> cases = {
        {"about_owned_by_main_window", &AboutOwnedByMainWindow},
        {"about_without_main_window", &AboutWithoutMainWindow},
    };
    return cases;
}
