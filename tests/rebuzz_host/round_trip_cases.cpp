// A song that moves between the two hosts: the original host's shape saves it, ReBuzz
// opens it and saves it again, the original host's shape opens that. Each step is a
// process of its own; the blocks go from one to the next through two files.
#include <string>

#include "kit/block.h"
#include "kit/block_file.h"
#include "kit/expect.h"
#include "kit/streams.h"
#include "tests/rebuzz_host/cases.h"
#include "tests/rebuzz_host/driven_machine.h"
#include "tests/rebuzz_host/expectations.h"
#include "tests/rebuzz_host/rebuzz_host.h"
#include "tests/rebuzz_host/rebuzz_load.h"

using namespace kit;

namespace rebuzz {

std::string g_originalBlockFile;
std::string g_reBuzzBlockFile;

namespace {

std::vector<std::uint8_t> ReadBlock(const std::string& path) {
    Note("reads the block from " + path);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadBlockFile(path, bytes, error)) Abort(error);
    return bytes;
}

void WriteBlock(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    Note("writes the block to " + path);
    std::string error;
    if (!WriteBlockFile(path, bytes, error)) Abort(error);
}

const std::vector<std::uint8_t> kOriginalBlock =
    Block().Version().Pos(24).Record("Kick", 0x80).Record("Snare", 0).Record("Hats", 1).Terminator().bytes;
const std::vector<std::uint8_t> kReBuzzBlock =
    Block().Version().Pos(0).Record("Kick", 0).Record("Snare", 1).Record("Hats", 1).Terminator().bytes;

// The original host saves the song: its mute bytes as they stand, 0x80 among them.
void OriginalSaves(const KeeperDll& dll) {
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
    Expect("the block the original host saved", kOriginalBlock, output.Bytes());
    ExpectNothingPast50(host);
    WriteBlock(g_originalBlockFile, output.Bytes());
}

// ReBuzz opens it: at ImportFinished a nonzero byte mutes, 0 leaves the unmuted
// Snare alone. The position stays ReBuzz's: it sets 0 after every open. The musician
// changes two mutes and saves.
void ReBuzzOpensAndSaves(const KeeperDll& dll) {
    const std::vector<std::uint8_t> block = ReadBlock(g_originalBlockFile);
    Expect("the block read", kOriginalBlock, block);
    ReBuzzHost host;
    SongMachine& kick = host.Add("Kick");
    SongMachine& snare = host.Add("Snare");
    SongMachine& hats = host.Add("Hats");
    DrivenMachine keeper(dll, host, host.stacks);
    host.Seal();
    ReBuzzLoad load(host, keeper);
    load.Init(block);
    load.ReadTheRest();
    load.ImportFinished();
    ExpectMuteCalls(host, {{&kick, 1}, {&hats, 1}});
    Expect("the host's mute states after the open (Kick Snare Hats)", "1 0 1", MuteStates({&kick, &snare, &hats}));
    Expect("the position after the open", 0, host.position);

    kick.muted = false;
    snare.muted = true;
    OutputStream output;
    keeper.Save(&output);
    Expect("the block ReBuzz saved", kReBuzzBlock, output.Bytes());
    ExpectTheHostUnharmed(host);
    WriteBlock(g_reBuzzBlockFile, output.Bytes());
}

// The original host loads ReBuzz's block: the 1 and 0 land in byte 233 as they are.
void OriginalLoads(const KeeperDll& dll) {
    const std::vector<std::uint8_t> block = ReadBlock(g_reBuzzBlockFile);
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
    Expect("byte 233 of Kick, Snare, Hats after the second tick", "0 1 1", Bytes233(host, {"Kick", "Snare", "Hats"}));
    ExpectNothingPast50(host);
    ExpectStacksBalanced(stacks);
}

}  // namespace

std::vector<Scenario> RoundTripOriginalSaves() { return {{"the original host saves the song", OriginalSaves}}; }
std::vector<Scenario> RoundTripReBuzzOpensAndSaves() {
    return {{"ReBuzz opens the original host's block and saves", ReBuzzOpensAndSaves}};
}
std::vector<Scenario> RoundTripOriginalLoads() { return {{"the original host loads ReBuzz's block", OriginalLoads}}; }

}  // namespace rebuzz
