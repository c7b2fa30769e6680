// A song's life as the host leads it: init with or without a loaded block, the
// ticks that follow, and save; what the machine asks of the host at each.
#include <cstring>
#include <vector>

#include "kit/block.h"
#include "kit/expect.h"
#include "kit/hex.h"
#include "tests/contract/contract_cases.h"
#include "tests/contract/contract_checks.h"

namespace contract {

using kit::Block;
using kit::Expect;
using kit::ExpectHolds;
using kit::Hex;
using kit::InputStream;
using kit::OutputStream;

namespace {

// Joins the counts with single spaces, so {4, 4, 5} becomes "4 4 5". An empty list becomes
// "(none)", which keeps a missing read or write visible in a failure message.
std::string Counts(const std::vector<std::int32_t>& counts) {
    std::string text;
    for (std::int32_t count : counts) {
        if (!text.empty()) text += ' ';
        text += std::to_string(count);
    }
    return text.empty() ? "(none)" : text;
}

}  // namespace

// Runs init once per case against a fresh host and compares the whole call list as one text, so a
// missing, extra or reordered call fails alike.
void InitCallsTheHostInOrder(const KeeperDll& dll) {
    const std::vector<std::uint8_t> block = Block().Version().Pos(16).Record("Kick", 1).Terminator().bytes;
    const struct Case {
        const char* title;
        std::int32_t probe;
        std::int32_t version;
        bool withBlock;
        const char* calls;  // after 34() 39(record,0x00000000) 29(ext)
        // The counts follow the block's layout: version 4, position 4, name count 4, "Kick" with
        // its zero 5, mute byte 1, terminator 4.
        std::vector<std::int32_t> reads;
    } cases[] = {
        {"new machine, host version 2", 1, 2, false, "16(0xFFFFFFFE,0xFFFFFFFE) 48()", {}},
        {"a probe answer with a zero low byte counts as nonzero", 0x100, 3, false,
         "16(0xFFFFFFFE,0xFFFFFFFE) 48()", {}},
        {"a probe answer of 0 means version 1: no HostVersion", 0, 7, false, "16(0xFFFFFFFE,0xFFFFFFFE)", {}},
        {"loaded machine, host version 2: the position goes through SetPosition", 1, 2, true,
         "16(0xFFFFFFFE,0xFFFFFFFE) 48() 50(0x00000010)", {4, 4, 4, 5, 1, 4}},
    };
    for (const Case& c : cases) {
        kit::SubCase(c.title);
        ContractHost host(c.probe, c.version);
        InputStream input(block);
        void* machine = StartMachine(dll, host, c.withBlock ? &input : nullptr);
        // Without a machine the whole check ends here, the remaining cases included.
        if (!machine) return;

        // The record and extension addresses are known only at run time, so the expected text is
        // put together after init has run.
        const std::uint32_t extension = ExtensionOf(host);
        const std::string expected = "34() 39(" + Hex(AsWord(host.song.Own().Address())) + ",0x00000000) 29(" +
                                     Hex(extension) + ") " + c.calls;
        ExpectCalls(host, expected, "init's calls to the host");
        ExpectHolds("the extended face", extension != 0 && extension != AsWord(machine),
                    "a face of its own, not null and not the MachineOps face", Hex(extension));
        // In the cases without a block the input was never handed over, so both sides must read
        // "(none)".
        Expect("Read counts", Counts(c.reads), Counts(input.Reads()));
        Destroy(machine);
    }
}

// Follows a loaded mute state over three ticks: the first leaves the host alone, the second
// restores, and the third shows that the restore does not repeat.
void SecondTickRestoresThroughTheSink(const KeeperDll& dll) {
    ContractHost host;
    host.Add("Kick");
    InputStream input(Block().Version().Pos(16).Record("Kick", 1).Terminator().bytes);
    void* machine = StartMachine(dll, host, &input);
    if (!machine) return;
    // Drops the calls made by init, so that the next check sees those of the tick alone.
    host.calls.clear();

    Op(machine, kit::kTick, {});
    ExpectCalls(host, "(none)", "the first tick after a load");
    Op(machine, kit::kTick, {});
    ExpectPositions(host, "43 44:Kick", "the second tick lists the names and looks up the matching one");
    Expect("the stored mute byte lands at byte 233 of the record", 1, host.Byte("Kick", 233));
    host.calls.clear();
    Op(machine, kit::kTick, {});
    ExpectCalls(host, "(none)", "the third tick");
    Destroy(machine);
}

// Each case saves once and checks three things: the bytes, how they were split into writes, and
// the host calls made on the way.
void SaveWritesTheBlock(const KeeperDll& dll) {
    const struct Case {
        const char* title;
        bool withOutput;
        std::int32_t version;
        std::int32_t position;
        bool withSong;
        std::vector<std::uint8_t> bytes;
        // Kept apart from the bytes because the same block could arrive in other portions. The
        // full song needs nine writes: version, position, then count, name and mute for each of
        // two records, then the terminator, 33 bytes in all.
        std::vector<std::int32_t> writes;
        const char* calls;  // by position; FindMachine with the name it was given
    } cases[] = {
        {"no output: nothing is written", false, 2, 16, true, {}, {}, "(none)"},
        {"host version 0: exactly the empty block", true, 0, 16, true, {0, 0, 0, 0}, {4}, "(none)"},
        {"host version 2, no machine in the song: 12 bytes", true, 2, -5, false,
         Block().Version().Pos(-5).Terminator().bytes, {4, 4, 4}, "49 43"},
        {"host version 2: version, position, a record per found machine, terminator", true, 2, 0x01020304, true,
         Block().Version().Pos(0x01020304).Record("Kick", 1).Record("Snare", 0xFE).Terminator().bytes,
         {4, 4, 4, 5, 1, 4, 6, 1, 4}, "49 43 44:Kick 44:Ghost 44:Snare"},
    };
    for (const Case& c : cases) {
        kit::SubCase(c.title);
        // The probe answers 1 in every case, so the version given here is the one the machine
        // learns.
        ContractHost host(1, c.version);
        host.position = c.position;
        if (c.withSong) {
            host.Add("Kick");
            // Ghost is listed but cannot be looked up: the call 44:Ghost is expected, yet the
            // block must hold no record for it.
            host.Add("Ghost").findable = false;
            host.Add("Snare");
            host.Byte("Kick", 233) = 1;
            host.Byte("Kick", 253) = 0x77;  // the byte of older hosts: must not be the one read
            // A value other than 0 or 1 shows that the byte is saved as it stands, not reduced to
            // a flag.
            host.Byte("Snare", 233) = 0xFE;
        }
        OutputStream output;
        void* machine = StartMachine(dll, host);
        if (!machine) return;
        host.calls.clear();

        // A zero word stands for a null output; save must then return without asking the host
        // anything.
        Op(machine, kit::kSave, {c.withOutput ? OutputWord(output) : 0u});
        Expect("the block", c.bytes, output.Bytes());
        Expect("one Write per value", Counts(c.writes), Counts(output.Writes()));
        ExpectPositions(host, c.calls, "save's calls to the host");
        Destroy(machine);
    }
}

// Changes the byte that the machine's word at offset 4 points to, and expects neither the saved
// block nor the machine's leading words to follow it.
void ParameterByteIsTheHosts(const KeeperDll& dll) {
    ContractHost host;
    host.position = 9;
    host.Add("Kick");
    host.Byte("Kick", 233) = 1;
    void* machine = StartMachine(dll, host);
    if (!machine) return;
    std::uint8_t words[24];
    // Copied before the first change. The 24 bytes run through the services pointer at byte 20 and
    // include the parameter pointer itself.
    std::memcpy(words, machine, sizeof words);
    auto* parameter = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(WordIn(machine, 4)));

    std::vector<std::uint8_t> first;
    for (const std::uint8_t value : {0x00, 0x80, 0xFF, 0x01}) {
        *parameter = value;
        OutputStream output;
        Op(machine, kit::kSave, {OutputWord(output)});
        // The save made with 0x00 becomes the reference for the three values after it.
        if (first.empty()) first = output.Bytes();
        Expect("save with the parameter byte at " + Hex(value), first, output.Bytes());
        ExpectHolds("writing the parameter byte " + Hex(value) + " leaves bytes 0 to 23",
                    std::memcmp(words, machine, sizeof words) == 0, "unchanged", "changed");
    }
    Destroy(machine);
}

}  // namespace contract
