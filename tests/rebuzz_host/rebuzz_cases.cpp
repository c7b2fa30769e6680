// ReBuzz outside a load: what a save records, and the About box.
#include <windows.h>

#include "kit/block.h"
#include "kit/expect.h"
#include "kit/hex.h"
#include "kit/message_box_watch.h"
#include "kit/streams.h"
#include "tests/rebuzz_host/cases.h"
#include "tests/rebuzz_host/driven_machine.h"
#include "tests/rebuzz_host/expectations.h"
#include "tests/rebuzz_host/host_windows_of.h"
#include "tests/rebuzz_host/rebuzz_host.h"

using namespace kit;

namespace rebuzz {
namespace {

// A save on ReBuzz asks IsMachineMuted about each machine that FindMachine finds, and
// records its answer as 1 or 0. A listed machine that cannot be found (its DLL is
// missing) gets no record; a machine that is not ready is not listed at all.
void SaveRecordsIsMachineMuted(const KeeperDll& dll) {
    ReBuzzHost host;
    SongMachine& kick = host.Add("Kick");
    SongMachine& snare = host.Add("Snare");
    SongMachine& hats = host.Add("Hats");
    SongMachine& bass = host.Add("Bass");
    kick.muted = true;
    hats.muted = true;
    hats.findable = false;
    bass.muted = true;
    bass.listed = false;
    host.position = 48;
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    keeper.Init(nullptr);
    OutputStream output;
    keeper.Save(&output);

    Expect("the saved block", Block().Version().Pos(48).Record("Kick", 1).Record("Snare", 0).Terminator().bytes,
           output.Bytes());
    ExpectIsMutedCalls(host, {&kick, &snare});
    ExpectMuteCalls(host, {});
    ExpectProbedWithMinusTwoAlone(host);
    Expect("the host's mute states after the save (Kick Snare Hats Bass)", "1 0 1 1",
           MuteStates({&kick, &snare, &hats, &bass}));
    ExpectTheHostUnharmed(host);
}

// On ReBuzz the engine's window is hidden and the host's own window, of another
// process, waits for Command without a time limit: the About box stands topmost, in
// front, owned by the engine window or by none. It asks the host for no mute state.
void AboutBoxIsTopmost(const KeeperDll& dll) {
    ReBuzzHost host;
    host.Add("Kick").muted = true;
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    keeper.Init(nullptr);
    const std::size_t callsBefore = host.calls.size();

    // Command returns once the watch has closed the box.
    const std::vector<SeenBox> boxes = BoxesOpenedBy([&keeper] { keeper.Command(0); });

    Expect("boxes shown by command 0", 1, static_cast<long long>(boxes.size()));
    if (boxes.size() == 1) {
        const SeenBox& box = boxes[0];
        Expect("the box's title", kMachineTitle, box.title);
        ExpectHolds("the box's extended style", (box.exStyle & WS_EX_TOPMOST) != 0, "WS_EX_TOPMOST",
                    Hex(box.exStyle));
        ExpectHolds("the box's owner", box.owner == MainWindow() || box.owner == nullptr,
                    "the engine window " + Hex(WordOf(MainWindow())) + " or none", Hex(WordOf(box.owner)));
        Note(std::string("the box was the foreground window when seen: ") + (box.foreground ? "yes" : "no"));
    }
    Expect("service calls made by command 0", 0, static_cast<long long>(host.calls.size() - callsBefore));
    ExpectTheHostUnharmed(host);
}

}  // namespace

std::vector<Scenario> ReBuzzScenarios() {
    std::vector<Scenario> scenarios = {
        {"ReBuzz: a save records IsMachineMuted as 1 or 0", SaveRecordsIsMachineMuted},
    };
    for (const Scenario& scenario : ReBuzzLoadScenarios()) scenarios.push_back(scenario);
    for (const Scenario& scenario : RememberedRecordScenarios()) scenarios.push_back(scenario);
    scenarios.push_back({"ReBuzz: the About box is topmost, owned by the engine window or none", AboutBoxIsTopmost});
    return scenarios;
}

}  // namespace rebuzz
