/*
 * Answers the machine's calls from the Song it was given by reference: names, addresses, the host
 * version and the position are read from it, and SetPosition writes the position back. The
 * answered services report through Trace, which prints only when tracing is on, while Unexpected
 * speaks and counts in either case. NameOf turns a machine pointer back into a name for the trace.
 */
#include "tools/demo/host/services.h"

#include <cstdarg>
#include <cstdio>

#include "kit/hex.h"
#include "tools/demo/host/report.h"

namespace demo {

void* DemoServices::ProbeExtendedServices(std::int32_t a, std::int32_t b) noexcept {
    // A version-1 host lacks the extended services; any other version is reported
    // through them, 0 and below included.
    void* result = song_.HostVersion() != 1 ? this : nullptr;
    Trace("ProbeExtendedServices(%d, %d) -> %s", a, b, result ? "nonzero" : "0");
    return result;
}

void DemoServices::RegisterExtension(void* extension) noexcept {
    // The pointer is printed as a number, neither kept nor followed.
    Trace("RegisterExtension(%s)", kit::Hex(reinterpret_cast<std::uintptr_t>(extension)).c_str());
}

void* DemoServices::ThisMachine() noexcept {
    Trace("ThisMachine() -> \"%s\"", kit::Escaped(song_.UnderTest().name).c_str());
    return song_.UnderTest().Address();
}

void DemoServices::ApplyMachineSetting(void* machine, std::int32_t setting) noexcept {
    Trace("ApplyMachineSetting(\"%s\", %d)", NameOf(machine).c_str(), setting);
}

void DemoServices::ListMachineNames(kit::DataOutput* sink) noexcept {
    Trace("ListMachineNames(sink)");
    // The size() + 1 sends the closing zero byte as well, which parts the names in the sink:
    // "Bass" goes out as 5 bytes.
    for (const SongMachine& machine : song_.Machines())
        sink->Write(machine.name.c_str(), static_cast<std::int32_t>(machine.name.size() + 1));
}

void* DemoServices::FindMachine(const char* name) noexcept {
    // A null name counts as not found and is traced as (null).
    SongMachine* found = name ? song_.Find(name) : nullptr;
    Trace("FindMachine(\"%s\") -> %s", name ? kit::Escaped(name).c_str() : "(null)", found ? "found" : "null");
    return found ? found->Address() : nullptr;
}

std::int32_t DemoServices::HostVersion() noexcept {
    Trace("HostVersion() -> %d", song_.HostVersion());
    return song_.HostVersion();
}

std::int32_t DemoServices::GetPosition() noexcept {
    Trace("GetPosition() -> %d", song_.Position());
    return song_.Position();
}

void DemoServices::SetPosition(std::int32_t position) noexcept {
    Trace("SetPosition(%d)", position);
    song_.Position() = position;
}

void DemoServices::Unexpected(int position) noexcept {
    ++unexpectedCalls_;
    Say("  host: the machine called service position %d\n", position);
}

void DemoServices::Trace(const char* format, ...) {
    if (!trace_) return;
    va_list args;
    va_start(args, format);
    std::printf("    host <- ");
    std::vprintf(format, args);
    std::printf("\n");
    va_end(args);
}

std::string DemoServices::NameOf(void* record) {
    // A pointer that OfRecord cannot match still gets a printable name, "?".
    const SongMachine* machine = song_.OfRecord(record);
    return machine ? kit::Escaped(machine->name) : "?";
}

}  // namespace demo
