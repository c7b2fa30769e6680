/*
 * Gives the machine a host to talk to: objects whose first word points to a table of thiscall
 * function addresses, the shape of a C++ object with virtual functions. A call through a service
 * position lands in a free function that takes the object as its first argument, records the call
 * in it and answers from its fields. Positions without such a function end the process. The two
 * streams work alike with tables of one entry, keeping the bytes, the counts and the object
 * pointers. Tables are shared between objects of a kind, while all recorded state belongs to the
 * single object.
 */
#include "host_doubles.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host_kit/raw_call.h"

// On 32-bit x86, thiscall passes the first argument in ECX and the rest on the stack, where the
// callee pops them. A free function marked so can stand where a member function is expected.
#define THISCALL __attribute__((thiscall))

namespace {

constexpr int kServicePositions = 51;

// The services record before they do their work, so the log keeps the order of arrival:
// ListMachineNames stands ahead of any service that the sink might call meanwhile.
void Record(HostServicesDouble* self, int position, std::vector<std::uint32_t> args, std::string name = {}) {
    self->calls.push_back({position, self, std::move(args), std::move(name)});
}

// A position the machine must never call. Its argument count is unknown, so the
// stack cannot be trusted after it: say so and end the process.
template <int Position>
void THISCALL Unexpected(HostServicesDouble*) {
    std::printf("FAILED: the machine called host service position %d, which it must never call\n", Position);
    // ExitProcess does not go through the C runtime's exit, so the buffered message is pushed out
    // first.
    std::fflush(stdout);
    ExitProcess(3);
}

void* THISCALL ProbeExtendedServices(HostServicesDouble* self, std::int32_t a, std::int32_t b) {
    Record(self, 16, {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)});
    // The number becomes a pointer as it stands: the default 1 is merely non-null, with no object
    // behind it, and 0 gives null.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(self->probeAnswer));
}

void THISCALL RegisterExtension(HostServicesDouble* self, const void* extension) {
    Record(self, 29, {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(extension))});
}

void* THISCALL ThisMachine(HostServicesDouble* self) {
    Record(self, 34, {});
    return self->thisMachine;
}

void THISCALL ApplyMachineSetting(HostServicesDouble* self, const void* machine, std::int32_t setting) {
    Record(self, 39, {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(machine)),
                      static_cast<std::uint32_t>(setting)});
}

// Writes every name into the sink through its position 0, as the host does, and
// checks each of those calls like any other call into the machine.
void THISCALL ListMachineNames(HostServicesDouble* self, const void* sink) {
    Record(self, 43, {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(sink))});
    for (const SongMachine& machine : self->song) {
        // The size counts the terminating zero, so "Kick" is written as 5 bytes.
        const CallRecord call = RawThisCall(
            TableEntry(sink, 0), sink,
            {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(machine.name.c_str())),
             static_cast<std::uint32_t>(machine.name.size() + 1)});
        // A delta of 0 means that the sink popped exactly its two arguments. A fault is stored for
        // the test to read later, and the listing goes on.
        if (call.espDelta != 0 || call.clobbered != 0) {
            self->problems.push_back("sink Write(\"" + machine.name + "\") left the stack off by " +
                                     std::to_string(call.espDelta) + " bytes, clobbered mask " +
                                     Hex(call.clobbered));
        }
    }
}

void* THISCALL FindMachine(HostServicesDouble* self, const char* name) {
    // A null name is logged as empty text; the 0 in the arguments tells it from a real empty
    // string.
    Record(self, 44, {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(name))}, name ? name : "");
    if (!name) return nullptr;
    for (SongMachine& machine : self->song) {
        // The first findable match in song order wins. The pointer leads into the deque's own
        // element, which stays in place when machines are added at either end.
        if (machine.findable && machine.name == name) return machine.record;
    }
    return nullptr;
}

std::int32_t THISCALL HostVersion(HostServicesDouble* self) {
    Record(self, 48, {});
    return self->version;
}

std::int32_t THISCALL GetPosition(HostServicesDouble* self) {
    Record(self, 49, {});
    return self->position;
}

void THISCALL SetPosition(HostServicesDouble* self, std::int32_t position) {
    Record(self, 50, {static_cast<std::uint32_t>(position)});
    self->position = position;
}

// Makes one Unexpected per number, so that entry 7 reports position 7.
template <int... Positions>
constexpr auto UnexpectedTable(std::integer_sequence<int, Positions...>) {
    return std::array<const void*, sizeof...(Positions)>{reinterpret_cast<const void*>(&Unexpected<Positions>)...};
}

const void* const* ServiceTable() {
    // Built once, on first use. Every position is filled with its Unexpected first, and then the
    // nine services that the machine may call replace theirs.
    static const auto table = [] {
        auto entries = UnexpectedTable(std::make_integer_sequence<int, kServicePositions>{});
        entries[16] = reinterpret_cast<const void*>(&ProbeExtendedServices);
        entries[29] = reinterpret_cast<const void*>(&RegisterExtension);
        entries[34] = reinterpret_cast<const void*>(&ThisMachine);
        entries[39] = reinterpret_cast<const void*>(&ApplyMachineSetting);
        entries[43] = reinterpret_cast<const void*>(&ListMachineNames);
        entries[44] = reinterpret_cast<const void*>(&FindMachine);
        entries[48] = reinterpret_cast<const void*>(&HostVersion);
        entries[49] = reinterpret_cast<const void*>(&GetPosition);
        entries[50] = reinterpret_cast<const void*>(&SetPosition);
        return entries;
    }();
    return table.data();
}

void THISCALL Read(InputDouble* self, void* buffer, std::int32_t count) {
    self->reads.push_back(count);
    self->selves.push_back(self);
    // Copies the smaller of what was asked and what is left: with 3 bytes left and a count of 4,
    // three are copied and the fourth byte of the buffer keeps its value. The log still shows 4.
    for (std::int32_t i = 0; i < count && self->at < self->bytes.size(); ++i) {
        static_cast<std::uint8_t*>(buffer)[i] = self->bytes[self->at++];
    }
}

void THISCALL Write(OutputDouble* self, const void* buffer, std::int32_t count) {
    self->writes.push_back(count);
    self->selves.push_back(self);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // Needs a count of 0 or more; a count of 0 adds no bytes but is still logged.
    self->bytes.insert(self->bytes.end(), bytes, bytes + count);
}

const void* const kInputTable[] = {reinterpret_cast<const void*>(&Read)};
const void* const kOutputTable[] = {reinterpret_cast<const void*>(&Write)};

}  // namespace

HostServicesDouble::HostServicesDouble() : table(ServiceTable()) {}

std::string HostServicesDouble::CallsText() const {
    std::string text;
    for (const ServiceCall& call : calls) {
        if (!text.empty()) text += ' ';
        text += std::to_string(call.position) + '(';
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            if (i) text += ',';
            text += Hex(call.args[i]);
        }
        text += ')';
    }
    return text.empty() ? "(none)" : text;
}

InputDouble::InputDouble(std::vector<std::uint8_t> block) : table(kInputTable), bytes(std::move(block)) {}

OutputDouble::OutputDouble() : table(kOutputTable) {}

std::string Hex(std::uint32_t value) {
    // The longest text, "0xFFFFFFFF", takes 11 characters with its zero.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char part[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(part, sizeof part, "%02X ", byte);
        text += part;
    }
    // Drops the space after the last byte, so E9 and 03 give "E9 03".
    if (!text.empty()) text.pop_back();
    return text.empty() ? "(nothing)" : text;
}
