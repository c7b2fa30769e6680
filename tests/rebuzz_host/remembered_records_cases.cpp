// ReBuzz's engine remembers the record it first gave for a name for the machine's
// whole life. After the restore the musician renames or deletes a machine and gives
// its name to a new one: the old name's record is then another machine's, or a
// deleted one's. The next save stores nothing under that name, and the song saved so
// and opened again leaves the new machine in the state ReBuzz gave it.
#include <functional>
#include <string>
#include <vector>

#include "kit/block.h"
#include "kit/expect.h"
#include "kit/streams.h"
#include "tests/rebuzz_host/cases.h"
#include "tests/rebuzz_host/driven_machine.h"
#include "tests/rebuzz_host/expectations.h"
#include "tests/rebuzz_host/rebuzz_host.h"
#include "tests/rebuzz_host/rebuzz_load.h"

using namespace kit;

namespace rebuzz {
namespace {

// The song's machines and the states ReBuzz keeps for them, by name.
struct Kept {
    std::string name;
    bool muted;
};

// Opens a song of these machines with this block, ImportFinished included; the edit
// then changes the song and a save follows. Returns what the save stored, and what
// ReBuzz kept of each machine after it.
std::vector<std::uint8_t> OpenEditAndSave(const KeeperDll& dll, const std::vector<Kept>& machines,
                                          const std::vector<std::uint8_t>& block,
                                          const std::function<void(ReBuzzHost&)>& edit, std::vector<Kept>& after) {
    ReBuzzHost host;
    for (const Kept& kept : machines) host.Add(kept.name).muted = kept.muted;
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    ReBuzzLoad load(host, keeper);
    load.Init(block);
    load.ReadTheRest();
    load.ImportFinished();

    edit(host);
    OutputStream saved;
    keeper.Save(&saved);
    ExpectTheHostUnharmed(host);
    after.clear();
    for (const SongMachine& machine : host.song)
        if (machine.listed) after.push_back({machine.name, machine.muted});
    return saved.Bytes();
}

// Opens the saved song anew, in a new engine that remembers nothing yet, with the
// states ReBuzz kept in its own record: the machine changes none of them.
void ExpectReopenedAsKept(const KeeperDll& dll, const std::vector<std::uint8_t>& saved, const std::vector<Kept>& kept) {
    ReBuzzHost host;
    std::vector<const SongMachine*> machines;
    std::string want;
    for (const Kept& machine : kept) {
        SongMachine& added = host.Add(machine.name);
        added.muted = machine.muted;
        machines.push_back(&added);
        want += std::string(want.empty() ? "" : " ") + (machine.muted ? "1" : "0");
    }
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    ReBuzzLoad load(host, keeper);
    load.Init(saved);
    load.ReadTheRest();
    load.ImportFinished();
    Expect("the mute states after the saved song was opened again", want, MuteStates(machines));
    ExpectMuteCalls(host, {});
    ExpectTheHostUnharmed(host);
}

// Kick, muted by the restore, is renamed Bass; a new Kick comes in unmuted.
void ARenameAndANewMachineOfTheOldName(const KeeperDll& dll) {
    std::vector<Kept> after;
    const std::vector<std::uint8_t> saved =
        OpenEditAndSave(dll, {{"Kick", false}, {"Snare", false}},
                        Block().Version().Pos(0).Record("Kick", 1).Record("Snare", 1).Terminator().bytes,
                        [](ReBuzzHost& host) {
                            host.Rename(*host.song.Find("Kick"), "Bass");
                            host.Add("Kick");
                        },
                        after);
    Expect("the block saved after the rename",
           Block().Version().Pos(0).Record("Bass", 1).Record("Snare", 1).Terminator().bytes, saved);
    ExpectReopenedAsKept(dll, saved, after);
}

// Hat, muted by the restore, is deleted; a new Hat comes in, muted by the musician.
// The deleted one's record answers "not muted": stored, it would unmute the new Hat.
void ADeleteAndANewMachineOfTheOldName(const KeeperDll& dll) {
    std::vector<Kept> after;
    const std::vector<std::uint8_t> saved =
        OpenEditAndSave(dll, {{"Kick", false}, {"Hat", false}},
                        Block().Version().Pos(0).Record("Kick", 1).Record("Hat", 1).Terminator().bytes,
                        [](ReBuzzHost& host) {
                            host.Delete(*host.song.Find("Hat"));
                            host.Add("Hat").muted = true;
                        },
                        after);
    Expect("the block saved after the delete", Block().Version().Pos(0).Record("Kick", 1).Terminator().bytes, saved);
    ExpectReopenedAsKept(dll, saved, after);
}

}  // namespace

std::vector<Scenario> RememberedRecordScenarios() {
    return {
        {"ReBuzz: after a rename, a save stores nothing under the old name", ARenameAndANewMachineOfTheOldName},
        {"ReBuzz: after a delete, a save stores nothing under the old name", ADeleteAndANewMachineOfTheOldName},
    };
}

}  // namespace rebuzz
