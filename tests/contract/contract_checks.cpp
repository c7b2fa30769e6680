/*
 * Calls into the module with pointers carried as 32-bit words and checks what each call leaves
 * behind. NewMachine and Op make the raw calls and pass each record to ExpectClean before the
 * caller sees the result. StartMachine builds on both: it creates the object, writes the host's
 * two words into it, then calls init. What the module asks of the host gathers in the
 * ContractHost, which ExpectCalls and ExpectPositions compare with the expected text, adding any
 * faults noted inside a service.
 */
#include "tests/contract/contract_checks.h"

#include <windows.h>

#include <cstring>

#include "kit/expect.h"
#include "kit/hex.h"
#include "kit/machine.h"
#include "kit/table_entry.h"

namespace contract {

using kit::Expect;
using kit::ExpectHolds;
using kit::Hex;

ModuleImage::ModuleImage(const kit::KeeperDll& dll) {
    // A module handle is the address the image is mapped at, so the DOS header lies there and
    // e_lfanew leads on to the PE headers. end_ is one past the last byte, hence the strict
    // comparison in Holds.
    const auto* base = reinterpret_cast<const std::uint8_t*>(dll.Module());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    start_ = AsWord(base);
    end_ = start_ + nt->OptionalHeader.SizeOfImage;
}

bool ModuleImage::Holds(const void* address) const { return Holds(AsWord(address)); }

std::uint32_t WordIn(const void* base, int byte) {
    std::uint32_t word;
    // Copying the bytes reads the word without assuming the address is aligned or really holds an
    // integer object.
    std::memcpy(&word, static_cast<const std::uint8_t*>(base) + byte, sizeof word);
    return word;
}

void SetWordIn(void* base, int byte, std::uint32_t word) {
    std::memcpy(static_cast<std::uint8_t*>(base) + byte, &word, sizeof word);
}

std::uint32_t AsWord(const void* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

std::uint32_t OutputWord(kit::OutputStream& output) {
    // The cast to the base comes before the conversion to a word, because the module must get the
    // address of the DataOutput part, which need not be that of the whole stream.
    return AsWord(static_cast<kit::DataOutput*>(&output));
}

const char* TextAt(std::uint32_t word) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(word)); }

std::string TextInModule(const ModuleImage& image, std::uint32_t word) {
    // The range test comes before the read, so a stray pointer ends up in the failure message
    // instead of being followed.
    return image.Holds(word) ? kit::Quoted(TextAt(word)) : "pointer " + Hex(word) + " outside the module";
}

void ExpectClean(const kit::CallRecord& call, const std::string& what) {
    ExpectHolds(what + ": the callee pops exactly its arguments", call.espDelta == 0, "stack pointer unchanged",
                "off by " + std::to_string(call.espDelta) + " bytes");
    ExpectHolds(what + ": callee-saved registers come back", call.clobbered == 0, "none changed",
                "mask " + Hex(call.clobbered) + " (1 EBX, 2 ESI, 4 EDI)");
}

void ExpectNoServiceFaults(const ContractHost& host, const std::string& what) {
    for (const std::string& problem : host.problems) Expect(what, "no fault inside a host service", problem);
}

void ExpectCalls(const ContractHost& host, const std::string& expected, const std::string& what) {
    Expect(what, expected, host.CallsWithArguments());
    for (const kit::ServiceCall& call : host.calls) {
        Expect(what + ": position " + std::to_string(call.position) + " is called on the services the host gave",
               Hex(AsWord(&host)), Hex(AsWord(call.self)));
    }
    ExpectNoServiceFaults(host, what);
}

void ExpectPositions(const ContractHost& host, const std::string& expected, const std::string& what) {
    Expect(what, expected, host.Positions());
    ExpectNoServiceFaults(host, what);
}

void* NewMachine(const kit::KeeperDll& dll) {
    const kit::CallRecord call = kit::RawPlainCall(dll.CreateMachineAddress());
    ExpectClean(call, "CreateMachine");
    void* machine = reinterpret_cast<void*>(static_cast<std::uintptr_t>(call.eax));
    // A null is reported here and still returned, so callers must test it before using the
    // machine.
    ExpectHolds("CreateMachine makes a machine", machine != nullptr, "an object", "null");
    return machine;
}

kit::CallRecord Op(void* machine, int position, std::initializer_list<std::uint32_t> args) {
    const kit::CallRecord call = kit::RawThisCall(kit::TableEntry(machine, position), machine, args);
    ExpectClean(call, "MachineOps position " + std::to_string(position));
    return call;
}

void Destroy(void* machine) { Op(machine, kit::kDestroy, {1}); }

void* StartMachine(const kit::KeeperDll& dll, ContractHost& host, kit::InputStream* block) {
    void* machine = NewMachine(dll);
    if (!machine) return nullptr;
    SetWordIn(machine, 16, kHostWord);
    // The services word must be in place before init, which calls the host through it.
    SetWordIn(machine, static_cast<int>(kit::kServicesOffset), AsWord(&host));
    Op(machine, kit::kInit, {block ? AsWord(static_cast<kit::DataInput*>(block)) : 0u});
    return machine;
}

// Takes the first registration still in the host's record, so it must run before a scenario clears
// host.calls.
std::uint32_t ExtensionOf(const ContractHost& host) {
    for (const kit::ServiceCall& call : host.calls)
        if (call.position == kit::kRegisterExtension) return static_cast<std::uint32_t>(call.args.at(0));
    return 0;
}

}  // namespace contract
