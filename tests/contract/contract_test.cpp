// Drives the built module exactly as a host does: through its two exports, the
// words of the records they hand out, and the positions of the machine's tables,
// with every call made by raw address and its stack checked. Exits nonzero on any
// failure. Usage: contract_test <module.dll>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "allocation_watch.h"
#include "host_doubles.h"
#include "host_kit/raw_call.h"

namespace {

// ---------------------------------------------------------------- checking

int failures = 0;
int scenarioFailures = 0;

void Expect(bool ok, const std::string& what, const std::string& expected, const std::string& seen) {
    if (ok) return;
    ++failures;
    ++scenarioFailures;
    std::printf("  FAILED: %s\n    expected: %s\n    seen:     %s\n", what.c_str(), expected.c_str(), seen.c_str());
}

void ExpectWord(std::uint32_t seen, std::uint32_t expected, const std::string& what) {
    Expect(seen == expected, what, Hex(expected), Hex(seen));
}

void ExpectBytes(const std::vector<std::uint8_t>& seen, const std::vector<std::uint8_t>& expected,
                 const std::string& what) {
    Expect(seen == expected, what, HexBytes(expected), HexBytes(seen));
}

void ExpectNoServiceFaults(const HostServicesDouble& host, const std::string& what) {
    for (const std::string& problem : host.problems) Expect(false, what, "no fault inside a host service", problem);
}

// The host calls with all their arguments: "34() 39(0x...,0x0) ...".
void ExpectCalls(const HostServicesDouble& host, const std::string& expected, const std::string& what) {
    const std::string seen = host.CallsText();
    Expect(seen == expected, what, expected, seen);
    ExpectNoServiceFaults(host, what);
}

// The host calls by position, with the name FindMachine was given: "49 43 44:Kick".
void ExpectPositions(const HostServicesDouble& host, const std::string& expected, const std::string& what) {
    std::string seen;
    for (const ServiceCall& call : host.calls) {
        if (!seen.empty()) seen += ' ';
        seen += std::to_string(call.position) + (call.position == 44 ? ":" + call.name : "");
    }
    Expect(seen == expected, what, expected.empty() ? "(none)" : expected, seen.empty() ? "(none)" : seen);
    ExpectNoServiceFaults(host, what);
}

// Every call into the module must leave the stack and the callee-saved registers as they were.
void ExpectClean(const CallRecord& call, const std::string& what) {
    Expect(call.espDelta == 0, what + ": the callee pops exactly its arguments", "stack pointer unchanged",
           "off by " + std::to_string(call.espDelta) + " bytes");
    Expect(call.clobbered == 0, what + ": callee-saved registers come back", "none changed",
           "mask " + Hex(call.clobbered) + " (1 EBX, 2 ESI, 4 EDI)");
}

void Scenario(const char* title, void (*body)()) {
    std::printf("%s\n", title);
    scenarioFailures = 0;
    body();
    std::printf("  %s\n", scenarioFailures ? "-> failed" : "-> ok");
    std::fflush(stdout);
}

// ---------------------------------------------------------------- the module

HMODULE module = nullptr;
const void* getInfo = nullptr;
const void* createMachine = nullptr;
std::uintptr_t imageStart = 0;
std::uintptr_t imageEnd = 0;

bool InImage(std::uintptr_t address) { return address >= imageStart && address < imageEnd; }
bool InImage(const void* address) { return InImage(reinterpret_cast<std::uintptr_t>(address)); }

std::uint32_t WordAt(const void* base, int byte) {
    std::uint32_t word;
    std::memcpy(&word, static_cast<const std::uint8_t*>(base) + byte, sizeof word);
    return word;
}

void SetWordAt(void* base, int byte, std::uint32_t word) {
    std::memcpy(static_cast<std::uint8_t*>(base) + byte, &word, sizeof word);
}

std::uint32_t AsWord(const void* pointer) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer)); }

const char* TextAt(std::uint32_t word) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(word)); }

std::string Quoted(const char* text) { return text ? '"' + std::string(text) + '"' : "null"; }

// CreateMachine, whose null result fails the scenario: every scenario that needs a
// machine gets it here, so none can pass for want of one.
void* NewMachine() {
    const CallRecord call = RawPlainCall(createMachine);
    ExpectClean(call, "CreateMachine");
    void* machine = reinterpret_cast<void*>(static_cast<std::uintptr_t>(call.eax));
    Expect(machine != nullptr, "CreateMachine makes a machine", "an object", "null");
    return machine;
}

CallRecord Op(void* machine, int position, std::initializer_list<std::uint32_t> args) {
    const CallRecord call = RawThisCall(TableEntry(machine, position), machine, args);
    ExpectClean(call, "MachineOps position " + std::to_string(position));
    return call;
}

constexpr std::uint32_t kHostWord = 0xC0DE0016;

// Fills the host-owned words before init, as the host does: its own word at byte 16
// and its services pointer at byte 20.
void GiveHost(void* machine, HostServicesDouble& host) {
    SetWordAt(machine, 16, kHostWord);
    SetWordAt(machine, 20, AsWord(&host));
}

void Destroy(void* machine) { Op(machine, 0, {1}); }

// A machine as the host starts one: created, given the host's words, and init called
// with the block of a loaded song, or with none for a new machine. Null only when
// CreateMachine gave null, which has failed the scenario already.
void* StartMachine(HostServicesDouble& host, const InputDouble* block = nullptr) {
    void* machine = NewMachine();
    if (!machine) return nullptr;
    GiveHost(machine, host);
    Op(machine, 1, {block ? AsWord(block) : 0u});
    return machine;
}

std::uint32_t ExtensionOf(const HostServicesDouble& host) {
    for (const ServiceCall& call : host.calls)
        if (call.position == 29) return call.args.at(0);
    return 0;
}

// Little-endian words and bytes of a saved block.
void PutWord(std::vector<std::uint8_t>& block, std::int32_t value) {
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

void PutRecord(std::vector<std::uint8_t>& block, const std::string& name, std::uint8_t mute) {
    PutWord(block, static_cast<std::int32_t>(name.size() + 1));
    block.insert(block.end(), name.begin(), name.end());
    block.push_back(0);
    block.push_back(mute);
}

// ---------------------------------------------------------------- scenarios

void DescriptionRecords() {
    const CallRecord first = RawPlainCall(getInfo);
    const CallRecord second = RawPlainCall(getInfo);
    ExpectClean(first, "GetInfo");
    ExpectWord(second.eax, first.eax, "GetInfo returns the same pointer every time");
    const void* description = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first.eax));
    Expect(InImage(description), "the description lives in the module", "an address inside the module",
           Hex(first.eax));
    if (!InImage(description)) return;

    MEMORY_BASIC_INFORMATION page{};
    VirtualQuery(description, &page, sizeof page);
    Expect((page.Protect & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE)) == 0,
           "the description is constant data", "a read-only page", "protection " + Hex(page.Protect));

    // Words 7, 10 to 13 are pointers; the rest are numbers or null, binding as they stand.
    const std::uint32_t numbers[15] = {1, 18, 100, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int word : {0, 1, 2, 3, 4, 5, 6, 8, 9, 14}) {
        ExpectWord(WordAt(description, 4 * word), numbers[word], "description word " + std::to_string(word));
    }
    const struct {
        int word;
        const char* text;
    } texts[] = {{10, "Velkor Sorvane"}, {11, "Sorv"}, {12, "Velkor"}, {13, "&About..."}};
    for (const auto& expected : texts) {
        const std::uint32_t pointer = WordAt(description, 4 * expected.word);
        const char* seen = InImage(pointer) ? TextAt(pointer) : nullptr;
        Expect(seen && std::strcmp(seen, expected.text) == 0, "description word " + std::to_string(expected.word),
               Quoted(expected.text), seen ? Quoted(seen) : "pointer " + Hex(pointer) + " outside the module");
    }

    const std::uint32_t table = WordAt(description, 4 * 7);
    Expect(InImage(table), "description word 7 points to the parameter table", "an address inside the module",
           Hex(table));
    if (!InImage(table)) return;
    const std::uint32_t parameter = WordAt(TextAt(table), 0);
    Expect(InImage(parameter), "the parameter table's one entry", "an address inside the module", Hex(parameter));
    if (!InImage(parameter)) return;
    const void* record = TextAt(parameter);
    const std::uint32_t values[8] = {1, 0, 0, 0, 1, 255, 2, 0};
    for (int word : {0, 3, 4, 5, 6, 7}) {
        ExpectWord(WordAt(record, 4 * word), values[word], "parameter word " + std::to_string(word));
    }
    for (int word : {1, 2}) {
        const std::uint32_t pointer = WordAt(record, 4 * word);
        const char* seen = InImage(pointer) ? TextAt(pointer) : nullptr;
        Expect(seen && std::strcmp(seen, "dummy") == 0, "parameter word " + std::to_string(word), "\"dummy\"",
               seen ? Quoted(seen) : "pointer " + Hex(pointer) + " outside the module");
    }
}

void DistinctMachines() {
    void* machines[3];
    for (void*& machine : machines) machine = NewMachine();
    for (int i = 0; i < 3; ++i) {
        const std::string which = "machine " + std::to_string(i);
        void* machine = machines[i];
        if (!machine) return;  // a failure already
        for (int j = 0; j < i; ++j) Expect(machines[j] != machine, which + " is a fresh object", "distinct", "same");
        Expect(InImage(WordAt(machine, 0)), which + ": byte 0 holds the MachineOps table", "a table in the module",
               Hex(WordAt(machine, 0)));
        for (int position = 0; position < 19; ++position) {
            Expect(InImage(TableEntry(machine, position)), which + ": MachineOps position " + std::to_string(position),
                   "code in the module", Hex(AsWord(TableEntry(machine, position))));
        }
        // The parameter value: one byte of the object, past the five words the host reads.
        const std::uint32_t parameter = WordAt(machine, 4);
        const std::uint32_t base = AsWord(machine);
        const std::size_t watched = allocation_watch::SizeOf(machine);
        const std::uint32_t size = watched ? static_cast<std::uint32_t>(watched) : 4096;
        Expect(parameter >= base + 24 && parameter < base + size, which + ": byte 4 points to its parameter byte",
               "an address in the object's " + std::to_string(size) + " bytes past byte 23",
               Hex(parameter) + " for an object at " + Hex(base));
        ExpectWord(WordAt(machine, 8), 0, which + ": byte 8 (reserved)");
        ExpectWord(WordAt(machine, 12), 0, which + ": byte 12 (reserved)");
    }
    for (void* machine : machines) Destroy(machine);
}

void InitCallsTheHostInOrder() {
    std::vector<std::uint8_t> block;
    PutWord(block, 1001);
    PutWord(block, 16);
    PutRecord(block, "Kick", 1);
    PutWord(block, 0);

    const struct Case {
        const char* title;
        std::uint32_t probe;
        std::int32_t version;
        bool withBlock;
        const char* calls;  // after 34() 39(record,0x0) 29(ext)
        std::vector<std::int32_t> reads;
    } cases[] = {
        {"new machine, host version 2", 1, 2, false, "16(0xFFFFFFFE,0xFFFFFFFE) 48()", {}},
        {"a probe answer with a zero low byte counts as nonzero", 0x100, 3, false,
         "16(0xFFFFFFFE,0xFFFFFFFE) 48()", {}},
        {"a probe answer of 0 means version 1: no HostVersion", 0, 7, false, "16(0xFFFFFFFE,0xFFFFFFFE)", {}},
        {"loaded machine, host version 2: the position goes through SetPosition", 1, 2, true,
         "16(0xFFFFFFFE,0xFFFFFFFE) 48() 50(0x10)", {4, 4, 4, 5, 1, 4}},
    };
    for (const Case& c : cases) {
        HostServicesDouble host;
        host.probeAnswer = c.probe;
        host.version = c.version;
        InputDouble input(block);
        void* machine = StartMachine(host, c.withBlock ? &input : nullptr);
        if (!machine) return;

        const std::uint32_t extension = ExtensionOf(host);
        const std::string expected = "34() 39(" + Hex(AsWord(host.thisMachine)) + ",0x0) 29(" + Hex(extension) +
                                     ") " + c.calls;
        ExpectCalls(host, expected, std::string(c.title) + ": init's calls to the host");
        Expect(extension != 0 && extension != AsWord(machine), std::string(c.title) + ": the extended face",
               "a face of its own, not null and not the MachineOps face", Hex(extension));
        for (const ServiceCall& call : host.calls) {
            Expect(call.self == &host, std::string(c.title) + ": position " + std::to_string(call.position) +
                   " is called on the services the host gave", Hex(AsWord(&host)), Hex(AsWord(call.self)));
        }
        Expect(input.reads == c.reads, std::string(c.title) + ": Read counts",
               std::to_string(c.reads.size()) + " reads", std::to_string(input.reads.size()) + " reads");
        for (const void* self : input.selves) ExpectWord(AsWord(self), AsWord(&input), "Read is called on the input");
        Destroy(machine);
    }
}

void SecondTickRestoresThroughTheSink() {
    std::vector<std::uint8_t> block;
    PutWord(block, 1001);
    PutWord(block, 16);
    PutRecord(block, "Kick", 1);
    PutWord(block, 0);
    HostServicesDouble host;
    host.song.push_back({"Kick"});
    InputDouble input(block);
    void* machine = StartMachine(host, &input);
    if (!machine) return;
    host.calls.clear();

    Op(machine, 2, {});
    ExpectCalls(host, "(none)", "the first tick after a load");
    Op(machine, 2, {});
    ExpectPositions(host, "43 44:Kick", "the second tick lists the names and looks up the matching one");
    ExpectWord(host.song[0].record[233], 1, "the stored mute byte lands at byte 233 of the record");
    host.calls.clear();
    Op(machine, 2, {});
    ExpectCalls(host, "(none)", "the third tick");
    Destroy(machine);
}

enum class Result { None, Bool, Word, Text };

struct Position {
    int position;
    int arguments;
    Result result;
    std::uint32_t expected;
    bool takesPointer = false;  // called with null alone: any other word would be taken for an object
    std::uint32_t inPlaceOfZero = 0;  // the first word of the zeros round, where 0 would open a window
};

// Calls each position twice, with zeros and with large and negative words.
void SweepPositions(void* face, const std::vector<Position>& positions, const std::string& faceName,
                    HostServicesDouble& host) {
    for (const std::uint32_t seed : {0u, 0x80000001u}) {
        for (const Position& p : positions) {
            const std::uint32_t first = p.takesPointer ? 0u : seed ? seed : p.inPlaceOfZero;
            std::uint32_t words[4] = {first, seed ? 0xFFFFFFFFu : 0u, seed ? 0x7FFFFFFFu : 0u, seed ? 255u : 0u};
            std::initializer_list<std::uint32_t> args[] = {
                {}, {words[0]}, {words[0], words[1]}, {words[0], words[1], words[2]},
                {words[0], words[1], words[2], words[3]}};
            const std::string what = faceName + " position " + std::to_string(p.position) + " with " +
                                     std::to_string(p.arguments) + " arguments " + (seed ? "(large/negative)" : "(zeros)");
            host.calls.clear();
            const CallRecord call = RawThisCall(TableEntry(face, p.position), face, args[p.arguments]);
            ExpectClean(call, what);
            ExpectCalls(host, "(none)", what + " calls no host service");
            switch (p.result) {
                case Result::None: break;
                case Result::Bool: ExpectWord(call.eax & 0xFF, p.expected, what + ": AL"); break;
                case Result::Word: ExpectWord(call.eax, p.expected, what + ": EAX"); break;
                case Result::Text: {
                    const char* text = TextAt(call.eax);
                    Expect(InImage(call.eax) && std::strcmp(text, "unused") == 0, what, "\"unused\" in the module",
                           InImage(call.eax) ? Quoted(text) : "pointer " + Hex(call.eax));
                    break;
                }
            }
        }
    }
}

void MachineOpsDefaults() {
    HostServicesDouble host;
    void* machine = StartMachine(host);
    if (!machine) return;
    std::uint8_t words[24];
    std::memcpy(words, machine, sizeof words);

    // Tick on a new machine and save with no output do nothing either. Command entry 0,
    // the About window, waits for the musician: the host_windows test closes it; here
    // position 8 gets the other entries, which do nothing.
    const std::vector<Position> positions = {
        {2, 0, Result::None, 0},  {3, 3, Result::Bool, 0},  {4, 4, Result::Bool, 0},   {5, 0, Result::None, 0},
        {6, 1, Result::None, 0, true},  {7, 0, Result::None, 0},  {8, 1, Result::None, 0, false, 1},   {9, 1, Result::None, 0},
        {10, 1, Result::None, 0}, {11, 1, Result::Bool, 0}, {12, 3, Result::None, 0},  {13, 1, Result::None, 0},
        {14, 2, Result::Text, 0}, {15, 0, Result::Word, 0}, {16, 3, Result::Bool, 0},  {17, 0, Result::None, 0},
        {18, 1, Result::Word, 0xFFFFFFFF},
    };
    SweepPositions(machine, positions, "MachineOps", host);
    Expect(std::memcmp(words, machine, sizeof words) == 0, "bytes 0 to 23 after every position",
           "unchanged, the host word at byte 16 included", "changed");
    ExpectWord(WordAt(machine, 16), kHostWord, "the host word at byte 16");
    Destroy(machine);
}

void MachineOpsExtDefaults() {
    HostServicesDouble host;
    void* machine = StartMachine(host);
    if (!machine) return;
    void* extension = reinterpret_cast<void*>(static_cast<std::uintptr_t>(ExtensionOf(host)));
    Expect(extension != nullptr, "init registers the extended face", "a pointer", "none");
    if (!extension) return;

    std::vector<Position> positions;
    for (int position = 0; position < 53; ++position) {
        int arguments = 0;
        for (int p : {2, 3, 5, 8, 10, 11, 13, 14}) arguments = position == p ? 2 : arguments;
        for (int p : {6, 7, 9}) arguments = position == p ? 3 : arguments;
        for (int p : {0, 1, 4, 12, 15, 16, 17, 20}) arguments = position == p ? 1 : arguments;
        Result result = Result::None;
        if (position == 0 || position == 16) result = Result::Word;
        if (position == 1 || position == 9 || position == 20) result = Result::Bool;
        positions.push_back({position, arguments, result, 0});
        Expect(InImage(TableEntry(extension, position)), "MachineOpsExt position " + std::to_string(position),
               "code in the module", Hex(AsWord(TableEntry(extension, position))));
    }
    SweepPositions(extension, positions, "MachineOpsExt", host);
    Destroy(machine);
}

void DescribeValueIsUnused() {
    HostServicesDouble host;
    void* machine = StartMachine(host);
    if (!machine) return;
    std::uint32_t first = 0;
    const std::int32_t pairs[][2] = {{0, 0}, {1, 255}, {255, 0}, {-1, -1}, {-128, 7}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}};
    for (const auto& pair : pairs) {
        const CallRecord call =
            Op(machine, 14, {static_cast<std::uint32_t>(pair[0]), static_cast<std::uint32_t>(pair[1])});
        const std::string what = "describe value (" + std::to_string(pair[0]) + ", " + std::to_string(pair[1]) + ")";
        Expect(InImage(call.eax) && std::strcmp(TextAt(call.eax), "unused") == 0, what, "\"unused\" in the module",
               InImage(call.eax) ? Quoted(TextAt(call.eax)) : "pointer " + Hex(call.eax));
        if (!first) first = call.eax;
        ExpectWord(call.eax, first, what + " hands out the one constant text");
    }
    Destroy(machine);
}

void SaveWritesTheBlock() {
    std::vector<std::uint8_t> full;
    PutWord(full, 1001);
    PutWord(full, 0x01020304);
    PutRecord(full, "Kick", 1);
    PutRecord(full, "Snare", 0xFE);
    PutWord(full, 0);
    std::vector<std::uint8_t> noMachines;
    PutWord(noMachines, 1001);
    PutWord(noMachines, -5);
    PutWord(noMachines, 0);

    const struct Case {
        const char* title;
        bool withOutput;
        std::int32_t version;
        std::int32_t position;
        bool withSong;
        std::vector<std::uint8_t> bytes;
        std::vector<std::int32_t> writes;
        const char* calls;  // by position; FindMachine with the name it was given
    } cases[] = {
        {"no output: nothing is written", false, 2, 16, true, {}, {}, ""},
        {"host version 0: exactly the empty block", true, 0, 16, true, {0, 0, 0, 0}, {4}, ""},
        {"host version 2, no machine in the song: 12 bytes", true, 2, -5, false, noMachines, {4, 4, 4},
         "49 43"},
        {"host version 2: version, position, a record per found machine, terminator", true, 2, 0x01020304, true,
         full, {4, 4, 4, 5, 1, 4, 6, 1, 4}, "49 43 44:Kick 44:Ghost 44:Snare"},
    };
    for (const Case& c : cases) {
        HostServicesDouble host;
        host.version = c.version;
        host.position = c.position;
        if (c.withSong) {
            host.song.push_back({"Kick"});
            host.song.push_back({"Ghost", false});
            host.song.push_back({"Snare"});
            host.song[0].record[233] = 1;
            host.song[0].record[253] = 0x77;  // the byte of older hosts: must not be the one read
            host.song[2].record[233] = 0xFE;
        }
        OutputDouble output;
        void* machine = StartMachine(host);
        if (!machine) return;
        host.calls.clear();

        Op(machine, 6, {c.withOutput ? AsWord(&output) : 0u});
        ExpectBytes(output.bytes, c.bytes, std::string(c.title) + ": the block");
        Expect(output.writes == c.writes, std::string(c.title) + ": one Write per value",
               std::to_string(c.writes.size()) + " writes", std::to_string(output.writes.size()) + " writes");
        for (const void* self : output.selves) ExpectWord(AsWord(self), AsWord(&output), "Write is called on the output");
        ExpectPositions(host, c.calls, std::string(c.title) + ": save's calls to the host");
        Destroy(machine);
    }
}

void ParameterByteIsTheHosts() {
    HostServicesDouble host;
    host.position = 9;
    host.song.push_back({"Kick"});
    host.song[0].record[233] = 1;
    void* machine = StartMachine(host);
    if (!machine) return;
    std::uint8_t words[24];
    std::memcpy(words, machine, sizeof words);
    auto* parameter = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(WordAt(machine, 4)));

    std::vector<std::uint8_t> first;
    for (const std::uint8_t value : {0x00, 0x80, 0xFF, 0x01}) {
        *parameter = value;
        OutputDouble output;
        Op(machine, 6, {AsWord(&output)});
        if (first.empty()) first = output.bytes;
        ExpectBytes(output.bytes, first, "save with the parameter byte at " + Hex(value));
        Expect(std::memcmp(words, machine, sizeof words) == 0,
               "writing the parameter byte " + Hex(value) + " leaves bytes 0 to 23", "unchanged", "changed");
    }
    Destroy(machine);
}

void DestroyFreesWhatCreationTook() {
    std::vector<std::uint8_t> block;
    PutWord(block, 1001);
    PutWord(block, 0);
    PutRecord(block, "Kick", 1);
    PutRecord(block, "Bass", 0);
    PutWord(block, 0);

    for (const std::uint32_t flags : {1u, 0u}) {
        const std::string what = "destroy with flags " + std::to_string(flags);
        HostServicesDouble host;
        InputDouble input(block);
        allocation_watch::Reset();
        void* machine = StartMachine(host, &input);  // two pending names, not yet applied
        if (!machine) return;
        const std::size_t taken = allocation_watch::Outstanding().size();
        Expect(taken >= 3, what + ": the machine and its two pending names", "at least 3 blocks taken",
               std::to_string(taken));
        host.calls.clear();

        Op(machine, 0, {flags});
        ExpectCalls(host, "(none)", what + " calls no host service");
        const std::vector<void*> outstanding = allocation_watch::Outstanding();
        if (flags & 1) {
            Expect(outstanding.empty(), what + " frees the object and everything it owns", "no block left",
                   std::to_string(outstanding.size()) + " blocks left");
        } else {
            // The destructor ran (the pending names are gone) but the object is the host's to free.
            Expect(outstanding.size() == 1 && outstanding[0] == machine,
                   what + " releases what the object owns but not the object", "the object alone left",
                   std::to_string(outstanding.size()) + " blocks left");
            allocation_watch::FreeAsHost(machine);
        }
    }
}

void CreationWithoutMemory() {
    HostServicesDouble host;
    host.position = 3;
    void* survivor = StartMachine(host);
    if (!survivor) return;
    OutputDouble before;
    Op(survivor, 6, {AsWord(&before)});

    allocation_watch::Reset();
    allocation_watch::FailAllocations(true);
    std::printf("  CreateMachine while every allocation fails (a crash here: it cannot fail cleanly)\n");
    const CallRecord call = RawPlainCall(createMachine);
    allocation_watch::FailAllocations(false);
    ExpectClean(call, "CreateMachine without memory");
    ExpectWord(call.eax, 0, "CreateMachine without memory returns null");
    Expect(allocation_watch::AllocationAttempts() > 0, "CreateMachine asked for memory", "at least one malloc",
           "none");
    Expect(allocation_watch::Outstanding().empty(), "a failed creation leaves nothing allocated", "no block",
           std::to_string(allocation_watch::Outstanding().size()) + " blocks");

    OutputDouble after;
    Op(survivor, 6, {AsWord(&after)});
    ExpectBytes(after.bytes, before.bytes, "an existing machine saves as before");
    Destroy(survivor);
}

// A fault inside the module ends the run with a message, not with a debugger waiting.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    std::printf("FAILED: exception %s at %s\n", Hex(info->ExceptionRecord->ExceptionCode).c_str(),
                Hex(AsWord(info->ExceptionRecord->ExceptionAddress)).c_str());
    std::fflush(stdout);
    ExitProcess(4);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(ReportCrash);
    if (argc != 2) {
        std::printf("usage: contract_test <module.dll>\n");
        return 2;
    }
    module = LoadLibraryA(argv[1]);
    if (!module) {
        std::printf("FAILED: LoadLibrary(%s): error %lu\n", argv[1], GetLastError());
        return 1;
    }
    getInfo = reinterpret_cast<const void*>(GetProcAddress(module, "GetInfo"));
    createMachine = reinterpret_cast<const void*>(GetProcAddress(module, "CreateMachine"));
    if (!getInfo || !createMachine) {
        std::printf("FAILED: the module must export GetInfo and CreateMachine by those names\n");
        return 1;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(reinterpret_cast<const std::uint8_t*>(module) + dos->e_lfanew);
    imageStart = reinterpret_cast<std::uintptr_t>(module);
    imageEnd = imageStart + nt->OptionalHeader.SizeOfImage;

    std::string why;
    const bool watching = allocation_watch::Install(module, why);

    Scenario("GetInfo hands out the constant description records", DescriptionRecords);
    Scenario("CreateMachine makes distinct objects with the five words in place", DistinctMachines);
    Scenario("init calls the host in order", InitCallsTheHostInOrder);
    Scenario("after a load, the second tick restores through the sink", SecondTickRestoresThroughTheSink);
    Scenario("every MachineOps position pops its arguments and gives its default", MachineOpsDefaults);
    Scenario("every MachineOpsExt position pops its arguments and gives its default", MachineOpsExtDefaults);
    Scenario("describe value is \"unused\" whatever the arguments", DescribeValueIsUnused);
    Scenario("save writes the block through the output and the sink", SaveWritesTheBlock);
    Scenario("the parameter byte is the host's: no value changes what the machine does", ParameterByteIsTheHosts);
    if (watching) {
        Scenario("destroy frees the object with flags 1 and only its contents with flags 0",
                 DestroyFreesWhatCreationTook);
        Scenario("CreateMachine without memory yields null and leaves other machines alone", CreationWithoutMemory);
    } else {
        std::printf("FAILED: cannot watch the module's memory: %s\n", why.c_str());
        ++failures;
    }

    std::printf("%s: %d failed checks\n", failures ? "FAILED" : "PASSED", failures);
    return failures ? 1 : 0;
}
