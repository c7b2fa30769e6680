// The services that the machine calls: the kit's service table with the nine
// positions that the original host offers, answered from the demo host's song.
// With a trace, each call is printed as the machine makes it.
#pragma once

#include <cstdint>
#include <string>

#include "host_kit/services_table.h"
#include "host_kit/streams.h"
#include "tools/demo_host/song.h"

namespace demo {

class DemoServices final : public host_kit::HostServicesTable {
public:
    DemoServices(Song& song, bool trace) : song_(song), trace_(trace) {}

    // Calls of positions that the original host does not offer, each said as it came.
    int UnexpectedCalls() const { return unexpectedCalls_; }

    // Nothing escapes from these into the machine.
    void* ProbeExtendedServices(std::int32_t a, std::int32_t b) noexcept override;
    void RegisterExtension(void* extension) noexcept override;
    void* ThisMachine() noexcept override;
    void ApplyMachineSetting(void* machine, std::int32_t setting) noexcept override;
    void ListMachineNames(host_kit::DataOutput* sink) noexcept override;
    void* FindMachine(const char* name) noexcept override;
    std::int32_t HostVersion() noexcept override;
    std::int32_t GetPosition() noexcept override;
    void SetPosition(std::int32_t position) noexcept override;
    // Services of other hosts, which the original host does not offer.
    void MuteMachine(void* machine, bool mute) noexcept override;
    bool IsMachineMuted(void* machine) noexcept override;
    // Any position the machine never needs.
    void Unexpected(int position) noexcept override;

private:
    void Trace(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    std::string NameOf(void* record);

    Song& song_;
    bool trace_;
    int unexpectedCalls_ = 0;
};

}  // namespace demo
