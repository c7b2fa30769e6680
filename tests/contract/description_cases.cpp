// The records that the exports hand out, word by word, and the machine objects that
// CreateMachine makes.
#include <windows.h>

#include <climits>
#include <cstring>

#include "kit/expect.h"
#include "kit/hex.h"
#include "kit/table_entry.h"
#include "tests/contract/allocation_watch.h"
#include "tests/contract/contract_cases.h"
#include "tests/contract/contract_checks.h"

namespace contract {

using kit::Expect;
using kit::ExpectHolds;
using kit::Hex;

namespace {

// The text at a word of a record: inside the module and the one expected.
void ExpectTextAt(const ModuleImage& image, std::uint32_t word, const char* expected, const std::string& what) {
    Expect(what, kit::Quoted(expected), TextInModule(image, word));
}

}  // namespace

// Follows the pointers from GetInfo's result to the description, from its word 7 to the parameter
// table, and from there to the parameter record. Each address must lie in the module before it is
// read; otherwise the scenario fails and returns early, since going on could crash the run.
void DescriptionRecords(const KeeperDll& dll) {
    const ModuleImage image(dll);
    const kit::CallRecord first = kit::RawPlainCall(dll.GetInfoAddress());
    const kit::CallRecord second = kit::RawPlainCall(dll.GetInfoAddress());
    ExpectClean(first, "GetInfo");
    Expect("GetInfo returns the same pointer every time", Hex(first.eax), Hex(second.eax));
    const void* description = TextAt(first.eax);
    if (!ExpectHolds("the description lives in the module", image.Holds(first.eax), "an address inside the module",
                     Hex(first.eax)))
        return;

    MEMORY_BASIC_INFORMATION page{};
    // Asks the system for the protection of the page that holds the record, because reading the
    // record cannot show whether it is writable.
    VirtualQuery(description, &page, sizeof page);
    ExpectHolds("the description is constant data",
                (page.Protect & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE)) == 0, "a read-only page",
                "protection " + Hex(page.Protect));

    // Words 7, 10 to 13 are pointers; the rest are numbers or null, binding as they stand.
    const std::uint32_t numbers[15] = {1, 18, 100, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Word n lies at byte 4 * n, so word 14 is read at byte 56. The words left out of this list
    // are pointers, and their zeros in numbers are only fillers that are never compared.
    for (int word : {0, 1, 2, 3, 4, 5, 6, 8, 9, 14}) {
        Expect("description word " + std::to_string(word), Hex(numbers[word]), Hex(WordIn(description, 4 * word)));
    }
    const struct {
        int word;
        const char* text;
    } texts[] = {{10, "Velkor Sorvane"}, {11, "Sorv"}, {12, "Velkor"}, {13, "&About..."}};
    for (const auto& expected : texts) {
        ExpectTextAt(image, WordIn(description, 4 * expected.word), expected.text,
                     "description word " + std::to_string(expected.word));
    }

    const std::uint32_t table = WordIn(description, 4 * 7);
    if (!ExpectHolds("description word 7 points to the parameter table", image.Holds(table),
                     "an address inside the module", Hex(table)))
        return;
    // The table is an array of pointers to records, so its first word is itself an address and
    // needs its own range check before the record is read.
    const std::uint32_t parameter = WordIn(TextAt(table), 0);
    if (!ExpectHolds("the parameter table's one entry", image.Holds(parameter), "an address inside the module",
                     Hex(parameter)))
        return;
    const void* record = TextAt(parameter);
    // Entries 1 and 2 are fillers again: those words point to text and are compared as text below.
    const std::uint32_t values[8] = {1, 0, 0, 0, 1, 255, 2, 0};
    for (int word : {0, 3, 4, 5, 6, 7}) {
        Expect("parameter word " + std::to_string(word), Hex(values[word]), Hex(WordIn(record, 4 * word)));
    }
    for (int word : {1, 2}) ExpectTextAt(image, WordIn(record, 4 * word), "dummy", "parameter word " + std::to_string(word));
}

// Creates all three machines before looking at any, so that they are alive together and an address
// freed by one cannot be handed out again to another. For the same reason they are destroyed only
// at the end.
void DistinctMachines(const KeeperDll& dll) {
    const ModuleImage image(dll);
    void* machines[3];
    for (void*& machine : machines) machine = NewMachine(dll);
    for (int i = 0; i < 3; ++i) {
        const std::string which = "machine " + std::to_string(i);
        void* machine = machines[i];
        if (!machine) return;  // a failure already
        // Compares with the earlier machines only, which covers each pair once: machine 2 is held
        // against 0 and 1.
        for (int j = 0; j < i; ++j) ExpectHolds(which + " is a fresh object", machines[j] != machine, "distinct", "same");
        ExpectHolds(which + ": byte 0 holds the MachineOps table", image.Holds(WordIn(machine, 0)),
                    "a table in the module", Hex(WordIn(machine, 0)));
        // Positions 0 to 18 are only looked up here, not called; an entry that points outside the
        // module fails.
        for (int position = 0; position < 19; ++position) {
            ExpectHolds(which + ": MachineOps position " + std::to_string(position),
                        image.Holds(kit::TableEntry(machine, position)), "code in the module",
                        Hex(AsWord(kit::TableEntry(machine, position))));
        }
        // The parameter value: one byte of the object, past the five words the host reads.
        const std::uint32_t parameter = WordIn(machine, 4);
        const std::uint32_t base = AsWord(machine);
        const std::size_t watched = allocation_watch::SizeOf(machine);
        // The watch knows the size only of blocks it saw being taken. For any other object it
        // answers 0, and 4096 bytes serve as a looser upper bound.
        const std::uint32_t size = watched ? static_cast<std::uint32_t>(watched) : 4096;
        // The first 24 bytes are excluded because they hold the table pointer and the other fixed
        // words. For an object at 0x1000 with the 4096-byte bound, the accepted addresses run from
        // 0x1018 to 0x1FFF.
        ExpectHolds(which + ": byte 4 points to its parameter byte", parameter >= base + 24 && parameter < base + size,
                    "an address in the object's " + std::to_string(size) + " bytes past byte 23",
                    Hex(parameter) + " for an object at " + Hex(base));
        Expect(which + ": byte 8 (reserved)", Hex(0), Hex(WordIn(machine, 8)));
        Expect(which + ": byte 12 (reserved)", Hex(0), Hex(WordIn(machine, 12)));
    }
    for (void* machine : machines) Destroy(machine);
}

// Checks both the text and its address: whatever the pair of arguments, position 14 must return
// the same pointer into the module, so the answer is neither built per call nor dependent on the
// value.
void DescribeValueIsUnused(const KeeperDll& dll) {
    const ModuleImage image(dll);
    ContractHost host;
    void* machine = StartMachine(dll, host);
    if (!machine) return;
    std::uint32_t first = 0;
    // The pairs reach both ends of the signed range as well as ordinary byte values. Negative
    // numbers are passed as their 32-bit pattern, so -1 arrives as 0xFFFFFFFF.
    const std::int32_t pairs[][2] = {{0, 0}, {1, 255}, {255, 0}, {-1, -1}, {-128, 7}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}};
    for (const auto& pair : pairs) {
        const kit::CallRecord call =
            Op(machine, 14, {static_cast<std::uint32_t>(pair[0]), static_cast<std::uint32_t>(pair[1])});
        const std::string what = "describe value (" + std::to_string(pair[0]) + ", " + std::to_string(pair[1]) + ")";
        ExpectTextAt(image, call.eax, "unused", what);
        // The first nonzero answer becomes the reference for the pairs after it. Its own
        // comparison holds trivially; the later ones carry the check.
        if (!first) first = call.eax;
        Expect(what + " hands out the one constant text", Hex(first), Hex(call.eax));
    }
    Destroy(machine);
}

}  // namespace contract
