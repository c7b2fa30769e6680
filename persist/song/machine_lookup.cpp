#include "persist/song/machine_lookup.h"

#include <cstring>

#include "host/host_services.h"

MachineLookup::Answer MachineLookup::Find(HostServices& services, const char* name, bool namesCheckable) const noexcept {
    HostMachine* machine = services.FindMachine(name);
    if (!machine) return {nullptr, Result::NotFound};
    if (!remembered_) return {machine, Result::Found};
    if (!namesCheckable) return {nullptr, Result::Unchecked};
    const char* now = services.GetMachineName(machine);
    if (!now || std::strcmp(now, name) != 0) return {nullptr, Result::Stale};
    return {machine, Result::Found};
}
