// The order in which init, tick, save and destroy call the host.
#include <gtest/gtest.h>

#include "machine/keeper_machine.h"
#include "module/entry_points.h"
#include "tests/support/fake_host_memory.h"
#include "tests/support/host_double.h"

namespace {

KeeperMachine* NewMachine(HostDouble& host) {
    auto* machine = static_cast<KeeperMachine*>(CreateMachine());
    machine->services = &host;
    return machine;
}

TEST(Init, CallsTheHostInOrder) {
    HostDouble host(3);
    KeeperMachine* machine = NewMachine(host);
    machine->Init(nullptr);
    ASSERT_EQ(host.calls.size(), 5u);
    EXPECT_EQ(host.calls[0], "ThisMachine()");
    EXPECT_EQ(host.calls[1].rfind("ApplyMachineSetting(", 0), 0u);
    EXPECT_EQ(host.calls[2].rfind("RegisterExtension(", 0), 0u);
    EXPECT_EQ(host.calls[3], "ProbeExtendedServices(-2, -2)");
    EXPECT_EQ(host.calls[4], "HostVersion()");
    EXPECT_EQ(host.registered, machine->ExtendedFace());
    EXPECT_EQ(machine->HostVersionField(), 3);
    machine->Destroy(1);
}

}  // namespace
