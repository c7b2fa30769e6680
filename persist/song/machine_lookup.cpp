#include "persist/song/machine_lookup.h"

#include <cstring>

#include "host/host_services.h"

MachineLookup::Result MachineLookup::Check(HostServices& services, HostMachine* machine, const char* name,
                                           bool namesCheckable) noexcept {
    if (!namesCheckable) return Result::Unchecked;
    const char* now = services.GetMachineName(machine);
    if (!now || std::strcmp(now, name) != 0) return Result::Stale;
    return Result::Found;
}
