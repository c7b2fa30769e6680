/*
 * Checks what a scenario left behind in the host's recordings. Two logs feed the checks:
 * host.entries holds what the entry points saw, such as ECX and the raw argument slots, and
 * host.calls holds the arguments and text of the services. The checks of a call sequence walk a
 * log, report faults of single calls on the way, then compare the whole sequence as one string, so
 * that a missing, extra or misplaced call shows in one comparison.
 */
#include "tests/rebuzz_host/expectations.h"

#include <cstring>

#include "kit/expect.h"
#include "kit/hex.h"
#include "kit/service_positions.h"

namespace rebuzz {

using namespace kit;

namespace {

// Writes calls as "(Bass, 1) (Lead, 0) ". The trailing space can stay, as both sides of the
// comparison are built here.
std::string Describe(const std::vector<MuteCall>& calls) {
    std::string text;
    for (const MuteCall& call : calls) text += "(" + call.machine->name + ", " + std::to_string(call.mute) + ") ";
    return text.empty() ? "(none)" : text;
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += "\"" + name + "\" ";
    return text.empty() ? "(none)" : text;
}

// Looks a raw 32-bit record value up in the song. The result is null when the record belongs to no
// machine, which callers must test before they read a name.
const SongMachine* MachineOf(ReBuzzHost& host, std::uint32_t record) {
    return host.song.OfRecord(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(record)));
}

std::string NameOfRecord(ReBuzzHost& host, std::uint32_t record) {
    const SongMachine* machine = MachineOf(host, record);
    return machine ? machine->name : "record " + Hex(record) + " of no machine";
}

}  // namespace

void ExpectMuteCalls(ReBuzzHost& host, const std::vector<MuteCall>& expected) {
    std::vector<MuteCall> seen;
    std::vector<std::uint32_t> asked;
    for (const EntrySeen& entry : host.entries) {
        // Questions are gathered as the log is walked, so a MuteMachine finds only those asked
        // before it. One question covers all later MuteMachine calls for the same record.
        if (entry.position == kIsMachineMuted) asked.push_back(entry.record);
        if (entry.position != kMuteMachine) continue;
        const SongMachine* machine = MachineOf(host, entry.record);
        ExpectHolds("MuteMachine's ECX", entry.thisWasHost, "the services object", "another pointer");
        // A bool argument fills a 32-bit slot but defines only its lowest byte: 0xCCCCCC01 counts
        // as 1, while 0x00000002 fails.
        ExpectHolds("MuteMachine's bool slot", (entry.second & 0xFF) <= 1, "lowest byte 0 or 1",
                    Hex(entry.second) + " for " + NameOfRecord(host, entry.record));
        bool askedFirst = false;
        for (std::uint32_t record : asked) askedFirst = askedFirst || record == entry.record;
        ExpectHolds("IsMachineMuted before MuteMachine of " + NameOfRecord(host, entry.record), askedFirst,
                    "asked first", "not asked");
        // A record of no machine is reported and left out of seen, because Describe reads the name
        // through the pointer.
        if (!machine) {
            ExpectHolds("MuteMachine's record", false, "a record that FindMachine gave", NameOfRecord(host, entry.record));
            continue;
        }
        seen.push_back({machine, static_cast<int>(entry.second & 0xFF)});
    }
    Expect("MuteMachine calls, (machine, mute) in order", Describe(expected), Describe(seen));
}

void ExpectIsMutedCalls(ReBuzzHost& host, const std::vector<const SongMachine*>& expected) {
    std::string want, seen;
    for (const SongMachine* machine : expected) want += machine->name + ", ";
    for (const EntrySeen& entry : host.entries) {
        if (entry.position != kIsMachineMuted) continue;
        ExpectHolds("IsMachineMuted's ECX", entry.thisWasHost, "the services object", "another pointer");
        // A record of no machine is written as such into the text, so it breaks the comparison
        // below without a check of its own.
        seen += NameOfRecord(host, entry.record) + ", ";
    }
    Expect("IsMachineMuted asked about, in order", want.empty() ? "(none)" : want, seen.empty() ? "(none)" : seen);
}

void ExpectRemapCalls(ReBuzzHost& host, const std::vector<std::string>& names) {
    std::vector<std::string> seen;
    for (const ServiceCall& call : host.calls) {
        if (call.position != kRemapLoadedMachineName) continue;
        seen.push_back(call.text);
        const std::int32_t size = call.args[1];
        // The comparison is signed, so a negative size fails instead of turning into a huge one.
        // "Bass" has 4 characters and needs a size of 5 or more.
        ExpectHolds("RemapLoadedMachineName's size for \"" + call.text + "\"",
                    size > static_cast<std::int32_t>(call.text.size()), "room for the name and its zero",
                    std::to_string(size));
    }
    // ECX is noted in the entries, not in the calls, so it takes a second walk.
    for (const EntrySeen& entry : host.entries) {
        if (entry.position == kRemapLoadedMachineName)
            ExpectHolds("RemapLoadedMachineName's ECX", entry.thisWasHost, "the services object", "another pointer");
    }
    Expect("names given to RemapLoadedMachineName, in order", Listed(names), Listed(seen));
}

void ExpectStacksBalanced(const std::vector<StackSeen>& stacks) {
    for (const StackSeen& stack : stacks) {
        // A thiscall callee pops its own arguments, so a difference other than 0 means that it
        // popped too much or too little.
        Expect(stack.call + ": stack pointer after the call less before it", 0, stack.espDelta);
        Expect(stack.call + ": EBX, ESI, EDI not given back (bit mask)", 0, static_cast<long long>(stack.clobbered));
    }
}

void ExpectTheHostUnharmed(ReBuzzHost& host) {
    std::string changed;
    ExpectHolds("the song's records (104 bytes each)", host.RecordsUntouched(changed), "every byte as it was made",
                changed);
    ExpectHolds("records given to MuteMachine or IsMachineMuted", host.foreignRecords.empty(),
                "only records that FindMachine gave", std::to_string(host.foreignRecords.size()) + " others");
    ExpectHolds("GetMachineName (46) of a machine whose name the engine's 256 bytes cannot hold",
                host.overrunNames.empty(), "never", std::to_string(host.overrunNames.size()) + " calls");
    Expect("SetSongPosition (50) calls", 0, host.Count("SetPosition"));
    ExpectStacksBalanced(host.stacks);
}

void ExpectProbedWithMinusTwoAlone(const RecordingHost& host) {
    std::string seen;
    for (const ServiceCall& call : host.calls) {
        if (call.position != kProbeExtendedServices) continue;
        std::string arguments;
        for (std::int32_t argument : call.args) {
            if (!arguments.empty()) arguments += ',';
            arguments += std::to_string(argument);
        }
        seen += arguments + " ";
    }
    // One string checks both the number of calls and their arguments: no call gives an empty text,
    // a second one gives "-2,-2 -2,-2 ", and either fails.
    Expect("ProbeExtendedServices calls, their arguments", "-2,-2 ", seen);
}

void ExpectNothingPast50(const RecordingHost& host) {
    ExpectProbedWithMinusTwoAlone(host);
    Expect("service positions called outside " + kit::PositionsText(kit::kOriginalHostCalls), "(none)",
           host.StrayCalls());
}

// The space goes before each state but the first, so the text has no trailing one and compares
// with a plain literal.
std::string MuteStates(const std::vector<const SongMachine*>& machines) {
    std::string text;
    for (const SongMachine* machine : machines) {
        if (!text.empty()) text += ' ';
        text += std::to_string(machine->muted);
    }
    return text;
}

// Byte 233 lies past the end of a 104-byte record, so this suits the 512-byte records of the
// original host's shape, not ReBuzz's.
std::string Bytes233(RecordingHost& host, std::initializer_list<const char*> names) {
    std::string text;
    for (const char* name : names) {
        if (!text.empty()) text += ' ';
        text += std::to_string(host.Byte(name, 233));
    }
    return text;
}

}  // namespace rebuzz
