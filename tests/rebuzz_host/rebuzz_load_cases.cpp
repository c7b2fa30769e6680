// ReBuzz's load, as it runs: an open, an import into a song that has the imported
// machines' names already, and a clone. The restore comes at ImportFinished alone,
// through the names the import gave, and changes only what differs.
#include <string>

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

// An open: the dictionary is empty, every name stays. At ImportFinished the machine
// asks IsMachineMuted about each listed machine that matches a stored one and that
// FindMachine finds, and calls MuteMachine(record, stored byte != 0) where the two
// differ, after the host has applied its own record of mute states. The position
// stays the host's.
void OpenRestoresAtImportFinished(const KeeperDll& dll) {
    ReBuzzHost host;
    SongMachine& kick = host.Add("Kick");    // stored 0x80, unmuted: muted
    SongMachine& snare = host.Add("Snare");  // stored 0, muted by the host's record: unmuted
    SongMachine& hats = host.Add("Hats");    // stored 1, listed but not found (its DLL is missing)
    SongMachine& clap = host.Add("Clap");    // not stored, muted by the host's record: left alone
    SongMachine& bass = host.Add("Bass");    // stored 1, muted by the host's record already: no call
    hats.findable = false;
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    ReBuzzLoad load(host, keeper);
    load.Init(Block()
                  .Version()
                  .Pos(16)
                  .Record("Kick", 0x80)
                  .Record("Snare", 0)
                  .Record("Hats", 1)
                  .Record("Gone", 1)
                  .Record("Bass", 1)
                  .Terminator()
                  .bytes);
    load.ReadTheRest({{&snare, true}, {&clap, true}, {&bass, true}});
    load.ImportFinished();

    ExpectRemapCalls(host, {"Kick", "Snare", "Hats", "Gone", "Bass"});
    ExpectIsMutedCalls(host, {&kick, &snare, &bass});
    ExpectMuteCalls(host, {{&kick, 1}, {&snare, 0}});
    Expect("the host's mute states after the load (Kick Snare Hats Clap Bass)", "1 0 0 1 1",
           MuteStates({&kick, &snare, &hats, &clap, &bass}));
    Expect("the host position after the load", 0, host.position);
    ExpectTheHostUnharmed(host);
}

// A save during the load, before ImportFinished, records for a machine that matches
// a stored one the stored byte as it stands (0x80 stays 0x80), without asking the
// host; for a machine that matches none, IsMachineMuted's answer. ImportFinished
// afterwards still gives every stored state back, and a later save asks the host.
void SaveBeforeImportFinishedKeepsTheStoredBytes(const KeeperDll& dll) {
    ReBuzzHost host;
    SongMachine& kick = host.Add("Kick");    // stored 0x80, unmuted now
    SongMachine& snare = host.Add("Snare");  // stored 0, muted now
    SongMachine& clap = host.Add("Clap");    // not stored, muted
    snare.muted = true;
    clap.muted = true;
    host.position = 40;
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    ReBuzzLoad load(host, keeper);
    load.Init(Block().Version().Pos(16).Record("Kick", 0x80).Record("Snare", 0).Terminator().bytes);
    load.ReadTheRest();

    OutputStream early;
    keeper.Save(&early);
    Expect("the block saved before ImportFinished",
           Block().Version().Pos(40).Record("Kick", 0x80).Record("Snare", 0).Record("Clap", 1).Terminator().bytes,
           early.Bytes());
    ExpectIsMutedCalls(host, {&clap});

    load.ImportFinished();
    ExpectMuteCalls(host, {{&kick, 1}, {&snare, 0}});

    host.entries.clear();
    OutputStream later;
    keeper.Save(&later);
    Expect("the block saved after ImportFinished",
           Block().Version().Pos(40).Record("Kick", 1).Record("Snare", 0).Record("Clap", 1).Terminator().bytes,
           later.Bytes());
    ExpectIsMutedCalls(host, {&kick, &snare, &clap});
    ExpectTheHostUnharmed(host);
}

// An import into a song that has machines of the same names: the imported ones come
// in renamed ("Kick" as "Kick | 2"), and the engine holds the dictionary from before
// our Init to ImportFinished. The stored states go to the renamed machines, and the
// current song's namesakes are neither asked about nor changed; the current song's
// position stays.
void ImportRestoresToTheRenamedMachines(const KeeperDll& dll) {
    ReBuzzHost host;
    SongMachine& kick = host.Add("Kick");
    SongMachine& snare = host.Add("Snare");
    SongMachine& hats = host.Add("Hats");
    kick.muted = true;
    hats.muted = true;
    host.position = 77;
    SongMachine& kick2 = host.Add("Kick | 2");    // stored 1, muted by the import's own record: no call
    SongMachine& snare2 = host.Add("Snare | 2");  // stored 0x80: muted
    SongMachine& hats2 = host.Add("Hats | 2");    // stored 0, muted by the import's own record: unmuted
    SongMachine& bass = host.Add("Bass");         // stored 1, its name free: kept, muted
    host.newNames = {{"Kick", "Kick | 2"},
                     {"Snare", "Snare | 2"},
                     {"Hats", "Hats | 2"},
                     {"Bass", "Bass"},
                     {kMachineTitle, std::string(kMachineTitle) + " | 2"}};
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    ReBuzzLoad load(host, keeper);
    load.Init(Block()
                  .Version()
                  .Pos(5)
                  .Record("Kick", 1)
                  .Record("Snare", 0x80)
                  .Record("Hats", 0)
                  .Record("Bass", 1)
                  .Terminator()
                  .bytes);
    load.ReadTheRest({{&kick2, true}, {&hats2, true}});
    load.ImportFinished();

    ExpectRemapCalls(host, {"Kick", "Snare", "Hats", "Bass"});
    ExpectIsMutedCalls(host, {&kick2, &snare2, &hats2, &bass});
    ExpectMuteCalls(host, {{&snare2, 1}, {&hats2, 0}, {&bass, 1}});
    Expect("the imported machines' mute states (Kick | 2, Snare | 2, Hats | 2, Bass)", "1 1 0 1",
           MuteStates({&kick2, &snare2, &hats2, &bass}));
    Expect("the current song's mute states, as they were (Kick Snare Hats)", "1 0 1", MuteStates({&kick, &snare, &hats}));
    Expect("the current song's position", 77, host.position);
    ExpectTheHostUnharmed(host);
}

// A clone of our machine: Init with the block of the machine it clones, then the
// dictionary that renames the clone alone, then ImportFinished. The stored states are
// those the song has: IsMachineMuted is asked, MuteMachine is never called.
void CloneChangesNothingThatStands(const KeeperDll& dll) {
    ReBuzzHost host;
    SongMachine& kick = host.Add("Kick");
    SongMachine& snare = host.Add("Snare");
    kick.muted = true;
    host.position = 12;
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    ReBuzzLoad load(host, keeper);
    load.Init(Block().Version().Pos(12).Record("Kick", 1).Record("Snare", 0).Terminator().bytes);
    load.Ticks(1);
    host.newNames = {{kMachineTitle, std::string(kMachineTitle) + " | 2"}};
    load.ImportFinished();

    ExpectRemapCalls(host, {"Kick", "Snare"});
    ExpectIsMutedCalls(host, {&kick, &snare});
    ExpectMuteCalls(host, {});
    Expect("the host's mute states after the clone (Kick Snare)", "1 0", MuteStates({&kick, &snare}));
    ExpectTheHostUnharmed(host);
}

}  // namespace

std::vector<Scenario> ReBuzzLoadScenarios() {
    return {
        {"ReBuzz: an open restores at ImportFinished, only what differs", OpenRestoresAtImportFinished},
        {"ReBuzz: a save before ImportFinished keeps the stored bytes", SaveBeforeImportFinishedKeepsTheStoredBytes},
        {"ReBuzz: an import restores to the renamed machines, not their namesakes", ImportRestoresToTheRenamedMachines},
        {"ReBuzz: a clone changes nothing that already stands", CloneChangesNothingThatStands},
    };
}

}  // namespace rebuzz
