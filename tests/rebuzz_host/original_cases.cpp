// The original host's shape at version 66 (ReBuzz's version, so the raw-byte path
// takes byte 233): its records hold the mute byte, its main window is of another
// class than ReBuzz's engine, and its "Machines" window holds the view to repaint.
// The same scenarios run beside another process's hidden, topmost " - Buzz -"
// window that the search visits first: nothing of that window may change them.
#include <windows.h>

#include <string>

#include "kit/block.h"
#include "kit/expect.h"
#include "kit/hex.h"
#include "kit/message_box_watch.h"
#include "kit/streams.h"
#include "tests/rebuzz_host/cases.h"
#include "tests/rebuzz_host/driven_machine.h"
#include "tests/rebuzz_host/expectations.h"
#include "tests/rebuzz_host/host_windows_of.h"

using namespace kit;

namespace rebuzz {
namespace {

// Every byte of the record but byte 233 as it was made.
void ExpectOnlyByte233Used(RecordingHost& host, const std::string& name) {
    const MachineRecord& record = host.song.At(name).record;
    std::string changed;
    for (int i = 0; i < static_cast<int>(record.Size()); ++i)
        if (i != kMuteByteOfVersion2 && record.Byte(i) != kOriginalRecords.fill) changed += std::to_string(i) + " ";
    Expect(name + "'s record bytes other than 233 that changed", "", changed);
}

// A save reads byte 233 of each machine's record.
void SaveReadsByte233(const KeeperDll& dll) {
    RecordingHost host(1, kReBuzzVersion, kOriginalRecords);
    host.Add("Kick");
    host.Add("Snare");
    host.Byte("Kick", 233) = 0x80;
    host.Byte("Snare", 233) = 0;
    host.position = 7;
    std::vector<StackSeen> stacks;
    DrivenMachine keeper(dll, host, stacks);
    keeper.Init(nullptr);
    OutputStream output;
    keeper.Save(&output);
    Expect("the saved block", Block().Version().Pos(7).Record("Kick", 0x80).Record("Snare", 0).Terminator().bytes,
           output.Bytes());
    ExpectNothingPast50(host);
    ExpectOnlyByte233Used(host, "Kick");
    ExpectStacksBalanced(stacks);
}

// The restore writes byte 233 as the block holds it, on the second tick, and has this
// host's machine view repainted. An ImportFinished before the ticks changes nothing.
void RestoreWritesByte233AndRepaints(const KeeperDll& dll) {
    RecordingHost host(1, kReBuzzVersion, kOriginalRecords);
    host.Add("Kick");
    host.Add("Snare");
    host.Add("Hats");
    host.Byte("Snare", 233) = 1;
    std::vector<StackSeen> stacks;
    DrivenMachine keeper(dll, host, stacks);
    InputStream input(Block().Version().Pos(3).Record("Kick", 1).Record("Snare", 0).Record("Hats", 0x80).Terminator().bytes);
    keeper.Init(&input);
    Expect("the host position after init", 3, host.position);
    SettleWindows();
    ResetMachineViewPaints();

    if (ExpectHolds("the face given to RegisterExtension", host.registeredExtension != nullptr,
                    "one, to call ImportFinished on", "none")) {
        const std::size_t callsBefore = host.calls.size();
        keeper.ImportFinished(host.registeredExtension);
        Expect("service calls made by ImportFinished", 0, static_cast<long long>(host.calls.size() - callsBefore));
    }
    keeper.Tick();
    const std::string untouched = std::to_string(kOriginalRecords.fill);
    Expect("byte 233 of Kick, Snare, Hats after the first tick", untouched + " 1 " + untouched,
           Bytes233(host, {"Kick", "Snare", "Hats"}));
    ExpectHolds("the machine view after the first tick", !MachineViewAwaitsPaint(), "no update region",
                "an update region");

    keeper.Tick();
    Expect("byte 233 of Kick, Snare, Hats after the second tick", "1 0 128", Bytes233(host, {"Kick", "Snare", "Hats"}));
    ExpectHolds("the machine view " + Hex(WordOf(MachineView())) + " after the second tick", MachineViewAwaitsPaint(),
                "an update region", "none");
    SettleWindows();
    ExpectHolds("WM_PAINT sent to the machine view", MachineViewPaints() >= 1, "at least one",
                std::to_string(MachineViewPaints()));
    ExpectNothingPast50(host);
    for (const char* name : {"Kick", "Snare", "Hats"}) ExpectOnlyByte233Used(host, name);
    ExpectStacksBalanced(stacks);
}

// The About box stays as it was there: owned by the main window, and not topmost.
void AboutBoxIsOwnedAndNotTopmost(const KeeperDll& dll) {
    RecordingHost host(1, kReBuzzVersion, kOriginalRecords);
    host.Add("Kick");
    std::vector<StackSeen> stacks;
    DrivenMachine keeper(dll, host, stacks);
    keeper.Init(nullptr);
    const std::vector<SeenBox> boxes = BoxesOpenedBy([&keeper] { keeper.Command(0); });
    Expect("boxes shown by command 0", 1, static_cast<long long>(boxes.size()));
    if (boxes.size() == 1) {
        Expect("the box's owner", Hex(WordOf(MainWindow())), Hex(WordOf(boxes[0].owner)));
        ExpectHolds("the box's extended style", (boxes[0].exStyle & WS_EX_TOPMOST) == 0, "no WS_EX_TOPMOST",
                    Hex(boxes[0].exStyle));
    }
    ExpectNothingPast50(host);
    ExpectStacksBalanced(stacks);
}

}  // namespace

std::vector<Scenario> OriginalScenarios() {
    return {
        {"original host at version 66: a save reads byte 233", SaveReadsByte233},
        {"original host at version 66: the second tick writes byte 233 and repaints the view",
         RestoreWritesByte233AndRepaints},
        {"original host: the About box is owned by the main window, not topmost", AboutBoxIsOwnedAndNotTopmost},
    };
}

}  // namespace rebuzz
