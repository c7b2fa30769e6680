// The host calls the machine's services table by position: each named service must
// stand at the position the host gives it.
#include <gtest/gtest.h>

#include <cstddef>

#include "host/host_services.h"
#include "tests/support/table_position.h"

namespace {

TEST(HostServicesLayout, EachNamedServiceStandsAtItsPosition) {
    struct Case {
        const char* name;
        std::ptrdiff_t position;
        std::ptrdiff_t expected;
    };
    const Case cases[] = {
        {"ProbeExtendedServices", PositionOf(&HostServices::ProbeExtendedServices), 16},
        {"RegisterExtension", PositionOf(&HostServices::RegisterExtension), 29},
        {"ThisMachine", PositionOf(&HostServices::ThisMachine), 34},
        {"ApplyMachineSetting", PositionOf(&HostServices::ApplyMachineSetting), 39},
        {"ListMachineNames", PositionOf(&HostServices::ListMachineNames), 43},
        {"FindMachine", PositionOf(&HostServices::FindMachine), 44},
        {"GetMachineName", PositionOf(&HostServices::GetMachineName), 46},
        {"HostVersion", PositionOf(&HostServices::HostVersion), 48},
        {"GetPosition", PositionOf(&HostServices::GetPosition), 49},
        {"SetPosition", PositionOf(&HostServices::SetPosition), 50},
        {"MuteMachine", PositionOf(&HostServices::MuteMachine), 93},
        {"RemapLoadedMachineName", PositionOf(&HostServices::RemapLoadedMachineName), 121},
        {"IsMachineMuted", PositionOf(&HostServices::IsMachineMuted), 122},
        // The ends of the table, and the neighbours of the services that share a block.
        {"the first position", PositionOf(&HostServices::NotCalled_WaveInfo), 0},
        {"the one between 44 and 46", PositionOf(&HostServices::NotCalled_MachineDescription), 45},
        {"the one between 46 and 48", PositionOf(&HostServices::NotCalled_MixedInput), 47},
        {"the last one not called", PositionOf(&HostServices::NotCalled_InvalidateValueDescription), 120},
    };
    for (const Case& c : cases) EXPECT_EQ(c.position, c.expected) << c.name;
}

}  // namespace
