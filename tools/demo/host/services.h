// The services that the machine calls: the kit's service table with the nine
// positions that a machine calls on the original host, answered from the demo host's
// song. Every other position, named or not, is left to the kit, which sends a call of
// it to Unexpected: a stray call, said as it comes and counted. With a trace, each
// call is printed as the machine makes it.
#pragma once

#include <cstdint>
#include <string>

#include "kit/services_table.h"
#include "kit/streams.h"
#include "tools/demo/host/song.h"

namespace demo {

class DemoServices final : public kit::HostServicesTable {
public:
    DemoServices(Song& song, bool trace) : song_(song), trace_(trace) {}

    // Calls that a machine never makes on the original host, each said as it came.
    int UnexpectedCalls() const { return unexpectedCalls_; }

    // Nothing escapes from these into the machine.
    void* ProbeExtendedServices(std::int32_t a, std::int32_t b) noexcept override;
    void RegisterExtension(void* extension) noexcept override;
    void* ThisMachine() noexcept override;
    void ApplyMachineSetting(void* machine, std::int32_t setting) noexcept override;
    void ListMachineNames(kit::DataOutput* sink) noexcept override;
    void* FindMachine(const char* name) noexcept override;
    std::int32_t HostVersion() noexcept override;
    std::int32_t GetPosition() noexcept override;
    void SetPosition(std::int32_t position) noexcept override;
    // Any position that the machine never calls on the original host.
    void Unexpected(int position) noexcept override;

private:
    void Trace(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    std::string NameOf(void* record);

    Song& song_;
    bool trace_;
    int unexpectedCalls_ = 0;
};

}  // namespace demo
