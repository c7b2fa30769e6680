#include "tests/rebuzz_host/rebuzz_host.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kit/expect.h"
#include "kit/hex.h"
#include "kit/raw_call.h"
#include "kit/service_positions.h"
#include "kit/table_entry.h"

using kit::SongMachine;

extern "C" {
// The C++ bodies of positions 93 and 122, which the stubs below hand the call to.
void* g_muteMachineBody = nullptr;
void* g_isMachineMutedBody = nullptr;
void* g_remapLoadedMachineNameBody = nullptr;
// Where the machine's call of 122 returns to, while the stub holds the return.
void* g_isMachineMutedReturn = nullptr;
// The host whose table holds the stubs.
rebuzz::ReBuzzHost* g_stubHost = nullptr;

void ReBuzzNoteEntry(std::uint32_t position, const void* self, const std::uint32_t* stack) {
    if (g_stubHost) g_stubHost->NoteEntry(static_cast<int>(position), self, stack);
}
void ReBuzzMuteMachineEntry();
void ReBuzzIsMachineMutedEntry();
void ReBuzzRemapLoadedMachineNameEntry();
}

// thiscall entry points: ECX the services object, the arguments above the return
// address, popped by the callee. Each notes ECX and the stack (pointing at the
// return address) first, then hands the untouched call to the C++ body. 122 takes the
// return back from its body, so as to dirty EAX above AL before the machine sees it.
// 121 is shaped as 93: two argument slots, no result.
asm(R"(
    .text
    .macro REBUZZ_ENTRY name, position
    .globl _\name
    .def _\name; .scl 2; .type 32; .endef
_\name:
    pushl %ecx
    leal 4(%esp), %eax
    pushl %eax
    pushl %ecx
    pushl $\position
    call _ReBuzzNoteEntry
    addl $12, %esp
    popl %ecx
    .endm

    REBUZZ_ENTRY ReBuzzMuteMachineEntry, 93
    jmp *_g_muteMachineBody

    REBUZZ_ENTRY ReBuzzRemapLoadedMachineNameEntry, 121
    jmp *_g_remapLoadedMachineNameBody

    REBUZZ_ENTRY ReBuzzIsMachineMutedEntry, 122
    popl %eax
    movl %eax, _g_isMachineMutedReturn
    pushl $1f
    jmp *_g_isMachineMutedBody
1:  movzbl %al, %eax
    orl $0x5A5A5A00, %eax
    jmp *_g_isMachineMutedReturn
)");

namespace rebuzz {
namespace {

// The pattern each record is made with: no byte of it is 0 or 1.
std::uint8_t PatternByte(std::size_t offset) { return static_cast<std::uint8_t>(0xC3 ^ (offset * 37 & 0x3C)); }

std::int32_t Word(const void* pointer) { return kit::WordOf(pointer); }

// A fault on a record, or on the no-access page right after it, names the machine and
// the byte before the process ends on it.
LONG CALLBACK NameTheRecordByte(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& fault = *exception->ExceptionRecord;
    if (fault.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || fault.NumberParameters < 2 || !g_stubHost)
        return EXCEPTION_CONTINUE_SEARCH;
    const auto address = static_cast<std::uintptr_t>(fault.ExceptionInformation[1]);
    const char* access = fault.ExceptionInformation[0] == 1 ? "wrote" : "read";
    const auto name = [&](const SongMachine& machine) {
        const auto first = reinterpret_cast<std::uintptr_t>(machine.record.Bytes());
        if (address < first || address >= first + kEngineRecordSize + 4096) return false;
        std::printf("FAULT [%s] the machine %s byte %u of %s's record, which has %u bytes\n",
                    kit::ScenarioLabel().c_str(), access, static_cast<unsigned>(address - first),
                    machine.name.c_str(), static_cast<unsigned>(kEngineRecordSize));
        std::fflush(stdout);
        return true;
    };
    if (!name(g_stubHost->song.Own())) {
        for (const SongMachine& machine : g_stubHost->song)
            if (name(machine)) break;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

ReBuzzHost::ReBuzzHost()
    : RecordingHost(-1, kReBuzzVersion,
                    kit::RecordShape{kEngineRecordSize, kit::RecordPlacement::BeforeNoAccessPage}) {
    if (g_stubHost) kit::Abort("two ReBuzz hosts at once: the entry stubs serve one");
    Prepare(song.Own());
    // The machine gets this object; its table is the class's, but for the two stubs.
    void** const own = *reinterpret_cast<void***>(static_cast<kit::HostServicesTable*>(this));
    std::memcpy(table_.data(), own, sizeof(void*) * table_.size());
    g_muteMachineBody = own[kit::kMuteMachine];
    g_isMachineMutedBody = own[kit::kIsMachineMuted];
    g_remapLoadedMachineNameBody = own[kit::kRemapLoadedMachineName];
    table_[kit::kMuteMachine] = reinterpret_cast<void*>(&ReBuzzMuteMachineEntry);
    table_[kit::kIsMachineMuted] = reinterpret_cast<void*>(&ReBuzzIsMachineMutedEntry);
    table_[kit::kRemapLoadedMachineName] = reinterpret_cast<void*>(&ReBuzzRemapLoadedMachineNameEntry);
    *reinterpret_cast<void***>(static_cast<kit::HostServicesTable*>(this)) = table_.data();
    g_stubHost = this;
    faultNamer_ = AddVectoredExceptionHandler(1, &NameTheRecordByte);
}

ReBuzzHost::~ReBuzzHost() {
    if (faultNamer_) RemoveVectoredExceptionHandler(faultNamer_);
    Unseal();
    g_stubHost = nullptr;
}

SongMachine& ReBuzzHost::Add(const std::string& name) {
    SongMachine& machine = song.Add(name);
    Prepare(machine);
    if (sealed_) SetSealed(machine, true);
    return machine;
}

void ReBuzzHost::Prepare(SongMachine& machine) {
    std::uint8_t* bytes = machine.record.Bytes();
    for (std::size_t i = 0; i < kEngineRecordSize; ++i) bytes[i] = PatternByte(i);
    const std::uint64_t handle = nextHandle_;
    nextHandle_ += 0x10;
    std::memcpy(bytes + kHostHandleOffset, &handle, sizeof handle);
    images_[bytes].assign(bytes, bytes + kEngineRecordSize);
}

std::uint64_t ReBuzzHost::HandleOf(const SongMachine& machine) const {
    std::uint64_t handle = 0;
    std::memcpy(&handle, images_.at(machine.record.Bytes()).data() + kHostHandleOffset, sizeof handle);
    return handle;
}

void ReBuzzHost::SetSealed(const SongMachine& machine, bool sealed) const {
    DWORD old = 0;
    if (!VirtualProtect(machine.record.Bytes(), kEngineRecordSize, sealed ? PAGE_NOACCESS : PAGE_READWRITE, &old))
        kit::Abort("VirtualProtect of a record failed, error " + std::to_string(GetLastError()));
}

void ReBuzzHost::Seal() {
    SetSealed(song.Own(), true);
    for (const SongMachine& machine : song) SetSealed(machine, true);
    sealed_ = true;
}

void ReBuzzHost::Unseal() {
    SetSealed(song.Own(), false);
    for (const SongMachine& machine : song) SetSealed(machine, false);
    sealed_ = false;
}

bool ReBuzzHost::RecordsUntouched(std::string& seen) {
    const bool wasSealed = sealed_;
    if (wasSealed) Unseal();
    bool untouched = true;
    const auto check = [&](const SongMachine& machine) {
        const std::uint8_t* bytes = machine.record.Bytes();
        const std::vector<std::uint8_t>& image = images_.at(bytes);
        if (std::memcmp(bytes, image.data(), image.size()) == 0) return;
        untouched = false;
        seen += machine.name + ": " + kit::HexBytes(bytes, kEngineRecordSize) + "; ";
    };
    check(song.Own());
    for (const SongMachine& machine : song) check(machine);
    if (wasSealed) Seal();
    return untouched;
}

SongMachine* ReBuzzHost::MachineOfRecord(const void* record) {
    // The engine reads the handle at byte 24 of whatever it is given: a record of
    // another host's making would bring it down. This host says so instead.
    SongMachine* holder = song.OfRecord(record);
    if (!holder) {
        foreignRecords.push_back(static_cast<std::uint32_t>(Word(record)));
        return nullptr;
    }
    DWORD old = 0;
    if (sealed_) VirtualProtect(holder->record.Bytes(), kEngineRecordSize, PAGE_READONLY, &old);
    std::uint64_t handle = 0;
    std::memcpy(&handle, static_cast<const std::uint8_t*>(record) + kHostHandleOffset, sizeof handle);
    if (sealed_) VirtualProtect(holder->record.Bytes(), kEngineRecordSize, PAGE_NOACCESS, &old);
    for (SongMachine& machine : song) {
        if (HandleOf(machine) == handle) return &machine;
    }
    return HandleOf(song.Own()) == handle ? &song.Own() : nullptr;
}

void* ReBuzzHost::ProbeExtendedServices(std::int32_t a, std::int32_t b) {
    Log(kit::kProbeExtendedServices, "ProbeExtendedServices", {a, b});
    // -2,-2: the extended services exist; -3,-3: this host is ReBuzz. Anything else
    // looks up a wave level, and this song has no waves.
    const bool probe = (a == -2 && b == -2) || (a == -3 && b == -3);
    return probe ? reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)) : nullptr;
}

void ReBuzzHost::ListMachineNames(kit::DataOutput* sink) {
    Log(kit::kListMachineNames, "ListMachineNames", {Word(sink)});
    for (const SongMachine& machine : song) {
        if (!machine.listed) continue;
        const std::string name = machine.name;  // the engine's own copy, as it read it from the host
        const kit::CallRecord call =
            kit::RawThisCall(kit::TableEntry(sink, 0), sink,
                        {static_cast<std::uint32_t>(Word(name.c_str())), static_cast<std::uint32_t>(name.size() + 1)});
        stacks.push_back({"the sink's Write of " + name, call.espDelta, call.clobbered});
    }
}

void ReBuzzHost::Delete(SongMachine& machine) {
    machine.listed = false;
    machine.findable = false;
    deleted_.insert(&machine);
}

void* ReBuzzHost::FindMachine(const char* name) {
    Log(kit::kFindMachine, "FindMachine", {Word(name)}, name ? name : "");
    // The host is asked whether a machine of the name exists; only then does the
    // engine look at what it remembers.
    for (SongMachine& now : song) {
        if (!name || !now.findable || now.name != name) continue;
        return remembered_.try_emplace(name, &now).first->second->Address();
    }
    return nullptr;
}

const char* ReBuzzHost::GetMachineName(void* machine) {
    Log(kit::kGetMachineName, "GetMachineName", {Word(machine)});
    const SongMachine* found = MachineOfRecord(machine);
    const std::string name = found && !deleted_.count(found) ? found->name : "";
    if (name.size() >= sizeof nameBuffer_) {
        overrunNames.push_back(name);
        return "";
    }
    std::memcpy(nameBuffer_, name.c_str(), name.size() + 1);
    return nameBuffer_;
}

void ReBuzzHost::MuteMachine(void* machine, bool mute) {
    Log(kit::kMuteMachine, "MuteMachine", {Word(machine), mute ? 1 : 0});
    SongMachine* found = MachineOfRecord(machine);
    if (found && !deleted_.count(found)) found->muted = mute;
}

bool ReBuzzHost::IsMachineMuted(void* machine) {
    Log(kit::kIsMachineMuted, "IsMachineMuted", {Word(machine)});
    const SongMachine* found = MachineOfRecord(machine);
    return found && !deleted_.count(found) && found->muted;
}

void ReBuzzHost::RemapLoadedMachineName(char* name, std::int32_t size) {
    Log(kit::kRemapLoadedMachineName, "RemapLoadedMachineName", {Word(name), size}, name ? name : "");
    if (!name || size < 1) return;  // the engine's copy would run wild here; the checks name it
    const auto found = newNames.find(name);
    if (found == newNames.end()) return;
    const std::size_t length = std::min(found->second.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(name, found->second.data(), length);
    name[length] = '\0';
}

void ReBuzzHost::Unexpected(int position) {
    // A numbered slot takes no arguments: after it the stack may be off. End here.
    kit::ExpectHolds("service positions called", false, "only " + kit::PositionsText(kit::kServicesCalled),
                     "position " + std::to_string(position));
    std::printf("FAIL (the process ends: the machine's stack may be off)\n");
    std::fflush(stdout);
    ExitProcess(1);
}

void ReBuzzHost::NoteEntry(int position, const void* self, const std::uint32_t* stack) {
    EntrySeen seen;
    seen.position = position;
    seen.thisWasHost = self == static_cast<const kit::HostServicesTable*>(this);
    seen.record = stack[1];
    seen.second = position == kit::kIsMachineMuted ? 0 : stack[2];
    entries.push_back(seen);
}

}  // namespace rebuzz
