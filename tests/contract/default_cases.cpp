// Every position of both faces that a song's life does not reach: each pops its
// arguments, calls no host service and gives its default, whatever the words.
#include <cstring>
#include <vector>

#include "kit/expect.h"
#include "kit/hex.h"
#include "kit/table_entry.h"
#include "tests/contract/contract_cases.h"
#include "tests/contract/contract_checks.h"

namespace contract {

using kit::Expect;
using kit::ExpectHolds;
using kit::Hex;

namespace {

enum class Result { None, Bool, Word, Text };

struct Position {
    int position;
    int arguments;
    Result result;
    std::uint32_t expected;
    bool takesPointer = false;        // called with null alone: any other word would be taken for an object
    std::uint32_t inPlaceOfZero = 0;  // the first word of the zeros round, where 0 would open a window
};

// Calls each position twice, with zeros and with large and negative words.
void SweepPositions(const ModuleImage& image, void* face, const std::vector<Position>& positions,
                    const std::string& faceName, ContractHost& host) {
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
            const kit::CallRecord call = kit::RawThisCall(kit::TableEntry(face, p.position), face, args[p.arguments]);
            ExpectClean(call, what);
            ExpectCalls(host, "(none)", what + " calls no host service");
            switch (p.result) {
                case Result::None: break;
                case Result::Bool: Expect(what + ": AL", Hex(p.expected), Hex(call.eax & 0xFF)); break;
                case Result::Word: Expect(what + ": EAX", Hex(p.expected), Hex(call.eax)); break;
                case Result::Text: Expect(what, "\"unused\"", TextInModule(image, call.eax)); break;
            }
        }
    }
}

}  // namespace

void MachineOpsDefaults(const KeeperDll& dll) {
    const ModuleImage image(dll);
    ContractHost host;
    void* machine = StartMachine(dll, host);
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
    SweepPositions(image, machine, positions, "MachineOps", host);
    ExpectHolds("bytes 0 to 23 after every position", std::memcmp(words, machine, sizeof words) == 0,
                "unchanged, the host word at byte 16 included", "changed");
    Expect("the host word at byte 16", Hex(kHostWord), Hex(WordIn(machine, 16)));
    Destroy(machine);
}

void MachineOpsExtDefaults(const KeeperDll& dll) {
    const ModuleImage image(dll);
    ContractHost host;
    void* machine = StartMachine(dll, host);
    if (!machine) return;
    void* extension = reinterpret_cast<void*>(static_cast<std::uintptr_t>(ExtensionOf(host)));
    if (!ExpectHolds("init registers the extended face", extension != nullptr, "a pointer", "none")) return;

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
        ExpectHolds("MachineOpsExt position " + std::to_string(position), image.Holds(kit::TableEntry(extension, position)),
                    "code in the module", Hex(AsWord(kit::TableEntry(extension, position))));
    }
    SweepPositions(image, extension, positions, "MachineOpsExt", host);
    Destroy(machine);
}

}  // namespace contract
