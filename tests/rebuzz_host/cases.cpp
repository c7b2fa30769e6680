#include "cases.h"

#include <windows.h>

#include <cstdio>

#include "driven_machine.h"
#include "host_kit/block.h"
#include "host_kit/expect.h"
#include "host_kit/hex.h"
#include "host_kit/message_box_watch.h"
#include "host_kit/streams.h"
#include "host_kit/window_text.h"
#include "host_windows_of.h"
#include "rebuzz_host.h"

using namespace host_kit;

namespace rebuzz {

std::string g_originalBlockFile;
std::string g_reBuzzBlockFile;

namespace {

constexpr char kMachineTitle[] = "Velkor Sorvane";
// The original host's records: large enough for byte 233, and still right before a
// no-access page, so that a byte past them faults there too.
constexpr RecordShape kOriginalRecords{512, RecordPlacement::BeforeNoAccessPage};
constexpr std::uint8_t kOriginalFill = kOriginalRecords.fill;

HWND g_mainWindow = nullptr;  // the window the machine's lookup is to find

// ---- What every scenario on ReBuzz expects of the machine ------------------------

struct MuteCall {
    const SongMachine* machine;
    int mute;  // 0 or 1
};

std::string Describe(const std::vector<MuteCall>& calls) {
    std::string text;
    for (const MuteCall& call : calls) text += "(" + call.machine->name + ", " + std::to_string(call.mute) + ") ";
    return text.empty() ? "(none)" : text;
}

std::string NameOfRecord(ReBuzzHost& host, std::uint32_t record) {
    const SongMachine* machine = host.song.OfRecord(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(record)));
    return machine ? machine->name : "record " + Hex(record) + " of no machine";
}

// MuteMachine was called exactly so, in this order, each call a thiscall on the
// services object whose bool slot's lowest byte is the value.
void ExpectMuteCalls(ReBuzzHost& host, const std::vector<MuteCall>& expected) {
    std::vector<MuteCall> seen;
    for (const EntrySeen& entry : host.entries) {
        if (entry.position != kMuteMachine) continue;
        const SongMachine* machine =
            host.song.OfRecord(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(entry.record)));
        ExpectHolds("MuteMachine's ECX", entry.thisWasHost, "the services object", "another pointer");
        ExpectHolds("MuteMachine's bool slot", (entry.second & 0xFF) <= 1, "lowest byte 0 or 1",
                    Hex(entry.second) + " for " + NameOfRecord(host, entry.record));
        if (!machine) {
            ExpectHolds("MuteMachine's record", false, "a record that FindMachine gave", NameOfRecord(host, entry.record));
            continue;
        }
        seen.push_back({machine, static_cast<int>(entry.second & 0xFF)});
    }
    Expect("MuteMachine calls, (machine, mute) in order", Describe(expected), Describe(seen));
}

// IsMachineMuted was asked exactly about these machines, in this order.
void ExpectIsMutedCalls(ReBuzzHost& host, const std::vector<const SongMachine*>& expected) {
    std::string want, seen;
    for (const SongMachine* machine : expected) want += machine->name + " ";
    for (const EntrySeen& entry : host.entries) {
        if (entry.position != kIsMachineMuted) continue;
        ExpectHolds("IsMachineMuted's ECX", entry.thisWasHost, "the services object", "another pointer");
        seen += NameOfRecord(host, entry.record) + " ";
    }
    Expect("IsMachineMuted asked about, in order", want.empty() ? "(none)" : want, seen.empty() ? "(none)" : seen);
}

void ExpectStacksBalanced(const std::vector<StackSeen>& stacks) {
    for (const StackSeen& stack : stacks) {
        Expect(stack.call + ": stack pointer after the call less before it", 0, stack.espDelta);
        Expect(stack.call + ": EBX, ESI, EDI not given back (bit mask)", 0, static_cast<long long>(stack.clobbered));
    }
}

// What no scenario on ReBuzz may see: a record byte changed, a record handed to the
// host's mute calls that it did not give, a call that left the stack off.
void ExpectTheHostUnharmed(ReBuzzHost& host) {
    std::string changed;
    ExpectHolds("the song's records (104 bytes each)", host.RecordsUntouched(changed), "every byte as it was made",
                changed);
    ExpectHolds("records given to MuteMachine or IsMachineMuted", host.foreignRecords.empty(),
                "only records that FindMachine gave", std::to_string(host.foreignRecords.size()) + " others");
    ExpectStacksBalanced(host.stacks);
}

int CallsAt(const RecordingHost& host, int position) {
    int count = 0;
    for (const ServiceCall& call : host.calls) count += call.position == position ? 1 : 0;
    return count;
}

// The host is told apart by its window's class: the machine asks position 16 once, at
// init, with -2,-2 alone, on every host (ReBuzz would answer -3,-3 too: never asked).
void ExpectProbedWithMinusTwoAlone(const RecordingHost& host) {
    std::string seen;
    for (const ServiceCall& call : host.calls) {
        if (call.position != kProbeExtendedServices) continue;
        std::string arguments;
        for (std::int32_t argument : call.args) arguments += (arguments.empty() ? "" : ",") + std::to_string(argument);
        seen += arguments + " ";
    }
    Expect("ProbeExtendedServices calls, their arguments", "-2,-2 ", seen);
}

// ---- ReBuzz ---------------------------------------------------------------------

// A save on ReBuzz asks IsMachineMuted about each machine that FindMachine finds, and
// records its answer as 1 or 0. A listed machine that cannot be found (its DLL is
// missing) gets no record; a machine that is not ready is not listed at all.
void ReBuzzSaveRecordsIsMachineMuted(const KeeperDll& dll) {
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
           output.bytes);
    ExpectIsMutedCalls(host, {&kick, &snare});
    ExpectMuteCalls(host, {});
    ExpectProbedWithMinusTwoAlone(host);
    Expect("the host's mute states after the save (Kick Snare Hats Bass)", "1 0 1 1",
           std::to_string(kick.muted) + " " + std::to_string(snare.muted) + " " + std::to_string(hats.muted) + " " +
               std::to_string(bass.muted));
    ExpectTheHostUnharmed(host);
}

// The extended face the machine registered during init.
void* ExtensionOf(const RecordingHost& host) {
    const std::vector<ServiceCall> registered = host.Named("RegisterExtension");
    if (registered.empty() || registered.front().args.empty()) return nullptr;
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(registered.front().args.front())));
}

// A load on ReBuzz leaves the position to the host and restores nothing on a tick;
// ImportFinished, at the end of the host's load, lists the machines, asks
// IsMachineMuted about each listed machine that matches a stored one and that
// FindMachine finds, and calls MuteMachine(record, stored byte != 0) for each whose
// state differs, and for no other.
void ReBuzzLoadMutesThroughMuteMachineAtImportFinished(const KeeperDll& dll) {
    ReBuzzHost host;
    SongMachine& kick = host.Add("Kick");    // stored 0x80: muted
    SongMachine& snare = host.Add("Snare");  // stored 0, muted now: unmuted
    SongMachine& hats = host.Add("Hats");    // stored 1, listed but not found
    SongMachine& clap = host.Add("Clap");    // not stored: left alone
    SongMachine& ride = host.Add("Ride");    // stored 1, muted already: left alone
    snare.muted = true;
    hats.findable = false;
    clap.muted = true;
    ride.muted = true;
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    InputStream input(Block()
                          .Version()
                          .Pos(16)
                          .Record("Kick", 0x80)
                          .Record("Snare", 0)
                          .Record("Hats", 1)
                          .Record("Gone", 1)
                          .Record("Ride", 1)
                          .Terminator()
                          .bytes);
    keeper.Init(&input);
    Expect("the host position after init", 0, host.position);
    Expect("SetPosition calls during init", 0, host.Count("SetPosition"));
    Expect("MuteMachine calls after init", 0, CallsAt(host, kMuteMachine));

    for (int tick = 1; tick <= 3; ++tick) {
        keeper.Tick();
        Expect("listings after tick " + std::to_string(tick), 0, host.Count("ListMachineNames"));
    }
    void* extension = ExtensionOf(host);
    Expect("the extended face registered", true, extension != nullptr);
    if (!extension) return;
    keeper.ImportFinished(extension);
    Expect("listings after ImportFinished", 1, host.Count("ListMachineNames"));
    ExpectMuteCalls(host, {{&kick, 1}, {&snare, 0}});
    ExpectIsMutedCalls(host, {&kick, &snare, &ride});
    Expect("the host's mute states after ImportFinished (Kick Snare Hats Clap Ride)", "1 0 0 1 1",
           std::to_string(kick.muted) + " " + std::to_string(snare.muted) + " " + std::to_string(hats.muted) + " " +
               std::to_string(clap.muted) + " " + std::to_string(ride.muted));

    keeper.ImportFinished(extension);
    keeper.Tick();
    Expect("listings after a second ImportFinished and a tick", 1, host.Count("ListMachineNames"));
    Expect("MuteMachine calls after them", 2, CallsAt(host, kMuteMachine));
    Expect("SetPosition calls at the end", 0, host.Count("SetPosition"));
    ExpectTheHostUnharmed(host);
}

// A save between the load and ImportFinished, ticks or not, records, for a machine
// that matches a stored one, the stored byte as it stands (0x80 stays 0x80), without
// asking the host; for a machine that matches none, IsMachineMuted's answer. The restore
// afterwards still gives every stored state back, and a later save asks the host.
void ReBuzzSaveBeforeTheRestoreKeepsTheStoredBytes(const KeeperDll& dll) {
    ReBuzzHost host;
    SongMachine& kick = host.Add("Kick");    // stored 0x80, unmuted now
    SongMachine& snare = host.Add("Snare");  // stored 0, muted now
    SongMachine& clap = host.Add("Clap");    // not stored, muted
    snare.muted = true;
    clap.muted = true;
    host.position = 16;  // ReBuzz's own: the machine never sets it
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    const std::vector<std::uint8_t> stored =
        Block().Version().Pos(16).Record("Kick", 0x80).Record("Snare", 0).Terminator().bytes;
    InputStream input(stored);
    keeper.Init(&input);
    keeper.Tick();
    keeper.Tick();

    OutputStream early;
    keeper.Save(&early);
    Expect("the block saved before the restore",
           Block().Version().Pos(16).Record("Kick", 0x80).Record("Snare", 0).Record("Clap", 1).Terminator().bytes,
           early.bytes);
    ExpectIsMutedCalls(host, {&clap});
    ExpectMuteCalls(host, {});

    host.entries.clear();
    void* extension = ExtensionOf(host);
    Expect("the extended face registered", true, extension != nullptr);
    if (!extension) return;
    keeper.ImportFinished(extension);
    ExpectMuteCalls(host, {{&kick, 1}, {&snare, 0}});

    host.entries.clear();
    OutputStream later;
    keeper.Save(&later);
    Expect("the block saved after the restore",
           Block().Version().Pos(16).Record("Kick", 1).Record("Snare", 0).Record("Clap", 1).Terminator().bytes,
           later.bytes);
    ExpectIsMutedCalls(host, {&kick, &snare, &clap});
    ExpectTheHostUnharmed(host);
}

// On ReBuzz the engine's window is hidden and the host's own window, of another
// process, waits for Command without a time limit: the About box stands topmost, in
// front, owned by the engine window or by none. It asks the host for no mute state.
void ReBuzzAboutBoxIsTopmost(const KeeperDll& dll) {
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
        ExpectHolds("the box's owner", box.owner == g_mainWindow || box.owner == nullptr,
                    "the engine window " + Hex(WordOf(g_mainWindow)) + " or none", Hex(WordOf(box.owner)));
        Note(std::string("the box was the foreground window when seen: ") + (box.foreground ? "yes" : "no"));
    }
    Expect("service calls made by command 0", 0, static_cast<long long>(host.calls.size() - callsBefore));
    ExpectTheHostUnharmed(host);
}

const std::vector<Scenario> kReBuzzScenarios = {
    {"ReBuzz: a save records IsMachineMuted as 1 or 0", ReBuzzSaveRecordsIsMachineMuted},
    {"ReBuzz: a load mutes through MuteMachine at ImportFinished", ReBuzzLoadMutesThroughMuteMachineAtImportFinished},
    {"ReBuzz: a save before the restore keeps the stored bytes", ReBuzzSaveBeforeTheRestoreKeepsTheStoredBytes},
    {"ReBuzz: the About box is topmost, owned by the engine window or none", ReBuzzAboutBoxIsTopmost},
};

// The engine window, and nothing else with "- Buzz -" in its title: the window the
// lookup finds.
void MakeReBuzzWindows(const char* className) {
    g_mainWindow = MakeEngineWindow(className);
    if (!g_mainWindow) Abort(std::string("cannot create the engine window of class ") + className);
    if (FirstBuzzTitled() != g_mainWindow) Abort("the engine window is not the first window titled \"- Buzz -\"");
    if (ClassOf(g_mainWindow) != className || TitleOf(g_mainWindow) != " - Buzz -")
        Abort("the engine window reads back as class " + ClassOf(g_mainWindow) + ", title \"" +
              TitleOf(g_mainWindow) + "\"");
    const LONG exStyle = GetWindowLongA(g_mainWindow, GWL_EXSTYLE);
    if (IsWindowVisible(g_mainWindow) || !(exStyle & WS_EX_TOPMOST) || GetWindow(g_mainWindow, GW_CHILD))
        Abort("the engine window is not hidden, topmost and childless");
    Note(std::string("main window: hidden, WS_EX_TOPMOST, no child, class ") + className + ", title \" - Buzz -\"");
}

void MakeReBuzz64Windows() { MakeReBuzzWindows("ReBuzzEngine64Class"); }
void MakeReBuzz32Windows() { MakeReBuzzWindows("ReBuzzEngine32Class"); }

// ---- The original host's shape --------------------------------------------------

constexpr char kOriginalClass[] = "HostMainFrame";

// A main window of another class, visible, not topmost; around it two windows of the
// engine's classes that are not the main window the lookup finds: one before it in
// the order of the search whose title lacks "- Buzz -", one after it that has it.
void MakeOriginalWindows() {
    HWND before = MakeTopLevel("ReBuzzEngine64Class", "engine", WS_EX_TOPMOST, false);
    g_mainWindow = MakeTopLevel(kOriginalClass, "song - Buzz - original", 0, true);
    HWND after = MakeTopLevel("ReBuzzEngine32Class", " - Buzz -", 0, false);
    if (!before || !g_mainWindow || !after) Abort("cannot create the original host's windows");
    SetWindowPos(after, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const std::vector<HWND> order = EnumeratedTopLevel();
    const auto at = [&](HWND window) {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == window) return static_cast<long long>(i);
        return -1LL;
    };
    if (FirstBuzzTitled() != g_mainWindow) Abort("the original host's main window is not the first titled \"- Buzz -\"");
    if (at(before) < 0 || at(before) > at(g_mainWindow) || at(after) < at(g_mainWindow))
        Abort("the windows of the engine's classes do not stand before and after the main window in the search");
    Note("main window: class " + std::string(kOriginalClass) + " at place " + std::to_string(at(g_mainWindow)) +
         " of the search; ReBuzzEngine64Class \"engine\" at " + std::to_string(at(before)) +
         ", ReBuzzEngine32Class \" - Buzz -\" at " + std::to_string(at(after)));
}

void ExpectNoHostMuteCalls(const RecordingHost& host) {
    ExpectProbedWithMinusTwoAlone(host);
    Expect("MuteMachine calls", 0, CallsAt(host, kMuteMachine));
    Expect("IsMachineMuted calls", 0, CallsAt(host, kIsMachineMuted));
    Expect("numbered positions called", "", [&] {
        std::string text;
        for (int position : host.unexpectedPositions) text += std::to_string(position) + " ";
        return text;
    }());
}

// Every byte of the record but byte 233 as it was made.
void ExpectOnlyByte233Used(RecordingHost& host, const std::string& name) {
    const MachineRecord& record = host.song.At(name).record;
    std::string changed;
    for (int i = 0; i < static_cast<int>(record.Size()); ++i)
        if (i != kMuteByteOfVersion2 && record.Byte(i) != kOriginalFill) changed += std::to_string(i) + " ";
    Expect(name + "'s record bytes other than 233 that changed", "", changed);
}

// Version 66 and a main window of another class: the raw-byte path, byte 233 read.
void OriginalSaveReadsByte233(const KeeperDll& dll) {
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
           output.bytes);
    ExpectNoHostMuteCalls(host);
    ExpectOnlyByte233Used(host, "Kick");
    ExpectStacksBalanced(stacks);
}

// And the restore writes byte 233 as the block holds it.
void OriginalRestoreWritesByte233(const KeeperDll& dll) {
    RecordingHost host(1, kReBuzzVersion, kOriginalRecords);
    host.Add("Kick");
    host.Add("Snare");
    host.Add("Hats");
    host.Byte("Snare", 233) = 1;
    std::vector<StackSeen> stacks;
    DrivenMachine keeper(dll, host, stacks);
    InputStream input(Block().Version().Pos(3).Record("Kick", 1).Record("Snare", 0).Record("Hats", 0x80).Terminator().bytes);
    keeper.Init(&input);
    keeper.Tick();
    keeper.Tick();
    Expect("byte 233 of Kick, Snare, Hats after the second tick", "1 0 128",
           std::to_string(host.Byte("Kick", 233)) + " " + std::to_string(host.Byte("Snare", 233)) + " " +
               std::to_string(host.Byte("Hats", 233)));
    ExpectNoHostMuteCalls(host);
    for (const char* name : {"Kick", "Snare", "Hats"}) ExpectOnlyByte233Used(host, name);
    ExpectStacksBalanced(stacks);
}

// The About box stays as it was there: owned by the main window, and not topmost.
void OriginalAboutBoxIsOwnedAndNotTopmost(const KeeperDll& dll) {
    RecordingHost host(1, kReBuzzVersion, kOriginalRecords);
    host.Add("Kick");
    std::vector<StackSeen> stacks;
    DrivenMachine keeper(dll, host, stacks);
    keeper.Init(nullptr);
    const std::vector<SeenBox> boxes = BoxesOpenedBy([&keeper] { keeper.Command(0); });
    Expect("boxes shown by command 0", 1, static_cast<long long>(boxes.size()));
    if (boxes.size() == 1) {
        Expect("the box's owner", Hex(WordOf(g_mainWindow)), Hex(WordOf(boxes[0].owner)));
        ExpectHolds("the box's extended style", (boxes[0].exStyle & WS_EX_TOPMOST) == 0, "no WS_EX_TOPMOST",
                    Hex(boxes[0].exStyle));
    }
    ExpectNoHostMuteCalls(host);
    ExpectStacksBalanced(stacks);
}

const std::vector<Scenario> kOriginalScenarios = {
    {"original host at version 66: a save reads byte 233", OriginalSaveReadsByte233},
    {"original host at version 66: the restore writes byte 233", OriginalRestoreWritesByte233},
    {"original host: the About box is owned by the main window, not topmost", OriginalAboutBoxIsOwnedAndNotTopmost},
};

// ---- A song that moves between the two hosts -----------------------------------

std::vector<std::uint8_t> ReadBlockFile(const std::string& path) {
    Note("reads the block from " + path);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) Abort("cannot open " + path);
    std::vector<std::uint8_t> bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
    return bytes;
}

void WriteBlockFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    Note("writes the block to " + path);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) Abort("cannot write " + path);
    std::fclose(file);
}

const std::vector<std::uint8_t> kOriginalBlock =
    Block().Version().Pos(24).Record("Kick", 0x80).Record("Snare", 0).Record("Hats", 1).Terminator().bytes;
const std::vector<std::uint8_t> kReBuzzBlock =
    Block().Version().Pos(0).Record("Kick", 0).Record("Snare", 1).Record("Hats", 1).Terminator().bytes;

// The original host saves the song: its mute bytes as they stand, 0x80 among them.
void RoundTripOriginalSaves(const KeeperDll& dll) {
    RecordingHost host(1, kReBuzzVersion, kOriginalRecords);
    host.Add("Kick");
    host.Add("Snare");
    host.Add("Hats");
    host.Byte("Kick", 233) = 0x80;
    host.Byte("Snare", 233) = 0;
    host.Byte("Hats", 233) = 1;
    host.position = 24;
    std::vector<StackSeen> stacks;
    DrivenMachine keeper(dll, host, stacks);
    keeper.Init(nullptr);
    OutputStream output;
    keeper.Save(&output);
    Expect("the block the original host saved", kOriginalBlock, output.bytes);
    ExpectNoHostMuteCalls(host);
    WriteBlockFile(g_originalBlockFile, output.bytes);
}

// ReBuzz loads it: at ImportFinished a nonzero byte mutes, 0 unmutes. The position
// is ReBuzz's own (it sets it to 0 after every open); the musician changes two mutes
// and saves.
void RoundTripReBuzzLoadsAndSaves(const KeeperDll& dll) {
    const std::vector<std::uint8_t> block = ReadBlockFile(g_originalBlockFile);
    Expect("the block read", kOriginalBlock, block);
    ReBuzzHost host;
    SongMachine& kick = host.Add("Kick");
    SongMachine& snare = host.Add("Snare");
    SongMachine& hats = host.Add("Hats");
    snare.muted = true;
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    InputStream input(block);
    keeper.Init(&input);
    Expect("SetPosition calls during the load", 0, host.Count("SetPosition"));
    keeper.Tick();
    keeper.Tick();
    void* extension = ExtensionOf(host);
    Expect("the extended face registered", true, extension != nullptr);
    if (!extension) return;
    keeper.ImportFinished(extension);
    ExpectMuteCalls(host, {{&kick, 1}, {&snare, 0}, {&hats, 1}});
    Expect("the host's mute states after the restore (Kick Snare Hats)", "1 0 1",
           std::to_string(kick.muted) + " " + std::to_string(snare.muted) + " " + std::to_string(hats.muted));

    kick.muted = false;
    snare.muted = true;
    OutputStream output;
    keeper.Save(&output);
    Expect("the block ReBuzz saved", kReBuzzBlock, output.bytes);
    ExpectTheHostUnharmed(host);
    WriteBlockFile(g_reBuzzBlockFile, output.bytes);
}

// The original host loads ReBuzz's block: the 1 and 0 land in byte 233 as they are.
void RoundTripOriginalLoads(const KeeperDll& dll) {
    const std::vector<std::uint8_t> block = ReadBlockFile(g_reBuzzBlockFile);
    Expect("the block read", kReBuzzBlock, block);
    RecordingHost host(1, kReBuzzVersion, kOriginalRecords);
    host.Add("Kick");
    host.Add("Snare");
    host.Add("Hats");
    host.Byte("Kick", 233) = 0x80;
    host.position = 24;
    std::vector<StackSeen> stacks;
    DrivenMachine keeper(dll, host, stacks);
    InputStream input(block);
    keeper.Init(&input);
    keeper.Tick();
    keeper.Tick();
    Expect("the position after the load", 0, host.position);
    Expect("byte 233 of Kick, Snare, Hats after the second tick", "0 1 1",
           std::to_string(host.Byte("Kick", 233)) + " " + std::to_string(host.Byte("Snare", 233)) + " " +
               std::to_string(host.Byte("Hats", 233)));
    ExpectNoHostMuteCalls(host);
    ExpectStacksBalanced(stacks);
}

}  // namespace

const std::vector<HostCase>& HostCases() {
    static const std::vector<HostCase> cases = {
        {"rebuzz_engine64", "ReBuzz's 32-bit engine: main window of class ReBuzzEngine64Class", &MakeReBuzz64Windows,
         kReBuzzScenarios},
        {"rebuzz_engine32", "ReBuzz's other engine: main window of class ReBuzzEngine32Class", &MakeReBuzz32Windows,
         kReBuzzScenarios},
        {"original_host", "the original host's shape at version 66: a main window of another class",
         &MakeOriginalWindows, kOriginalScenarios},
        {"round_trip_1_original_saves", "round trip, 1 of 3: the original host's shape saves",
         &MakeOriginalWindows, {{"the original host saves the song", RoundTripOriginalSaves}}, true},
        {"round_trip_2_rebuzz_loads_and_saves", "round trip, 2 of 3: ReBuzz loads that block and saves",
         &MakeReBuzz64Windows, {{"ReBuzz loads the original host's block and saves", RoundTripReBuzzLoadsAndSaves}},
         true},
        {"round_trip_3_original_loads", "round trip, 3 of 3: the original host's shape loads ReBuzz's block",
         &MakeOriginalWindows, {{"the original host loads ReBuzz's block", RoundTripOriginalLoads}}, true},
    };
    return cases;
}

}  // namespace rebuzz
