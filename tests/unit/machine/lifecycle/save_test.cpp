// The machine's save as the host asks for it: the full block from a new machine too,
// nothing without an output, the single word 0 before init or on a host of version
// 0, and each word as one write, with the names listed into the sink.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/machine/lifecycle/fixture.h"

namespace {

TEST_F(Lifecycle, ANewMachineStillSavesTheFullBlock) {
    HostDouble host;
    host.Add("Kick", 1);
    host.position = 9;
    MachinePtr machine = Fresh(host);
    for (int i = 0; i < 3; ++i) machine->Tick();
    EXPECT_EQ(host.Count("ListMachineNames"), 0u);
    EXPECT_EQ(Saved(*machine), KickBlock(9));
}

TEST_F(Lifecycle, SaveWithoutAnOutputDoesNothing) {
    HostDouble host;
    host.Add("Kick", 1);
    MachinePtr machine = Fresh(host);
    const std::size_t afterInit = host.calls.size();
    machine->Save(nullptr);
    EXPECT_EQ(host.calls.size(), afterInit);
}

// Before init, and on a host that reports version 0, the block is the single word 0.
TEST_F(Lifecycle, SaveWithHostVersionZeroWritesFourZeroBytes) {
    HostDouble zeroHost(0);
    zeroHost.Add("Kick", 1);
    MachinePtr initialised = Fresh(zeroHost);
    HostDouble host;
    host.Add("Kick", 1);
    MachinePtr uninitialised = Create(host);

    for (auto [machine, services] : {std::pair{initialised.get(), &zeroHost}, {uninitialised.get(), &host}}) {
        const std::size_t callsBefore = services->calls.size();
        BlockOutputStream output;
        machine->Save(&output);
        EXPECT_EQ(output.Bytes(), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(output.Writes(), (std::vector<std::int32_t>{4}));
        EXPECT_EQ(services->calls.size(), callsBefore) << "no position read, no names listed";
    }
}

TEST_F(Lifecycle, SaveWritesEachWordAsOneWriteAndListsIntoTheSink) {
    HostDouble host;
    host.Add("Kick", 1);
    host.position = 16;
    MachinePtr machine = Fresh(host);
    const std::size_t afterInit = host.calls.size();
    BlockOutputStream output;
    machine->Save(&output);
    EXPECT_EQ(output.Writes(), (std::vector<std::int32_t>{4, 4, 4, 5, 1, 4}));
    EXPECT_EQ(CallsSince(host, afterInit), (Calls{"GetPosition()",
                                                  "ListMachineNames(" + PointerText(Probe::Sink(*machine)) + ")",
                                                  "FindMachine(Kick)"}));
}

}  // namespace
