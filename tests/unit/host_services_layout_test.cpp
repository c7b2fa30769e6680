// The host calls the machine's services table by position: each named service must
// stand at the position the host gives it. Both the native and the Windows programs
// are built by g++, whose pointer to a virtual member holds 1 plus the member's byte
// offset into the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_services.h"

namespace {

template <typename Member>
std::ptrdiff_t PositionOf(Member member) {
    struct Representation {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(Member) == sizeof(Representation));
    Representation parts;
    std::memcpy(&parts, &member, sizeof parts);
    if (parts.pointer % sizeof(void*) != 1 || parts.adjustment != 0) return -1;  // not a virtual of the table
    return static_cast<std::ptrdiff_t>((parts.pointer - 1) / sizeof(void*));
}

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
        {"the first unnamed position", PositionOf(&HostServices::Unused00), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.position, c.expected) << c.name;
}

}  // namespace
