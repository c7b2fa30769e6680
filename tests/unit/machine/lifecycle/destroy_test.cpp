// The machine's destroy and what it releases: the pending list's memory before the
// restore, with no call of the host, and the object itself only when the flags ask.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "kit/block.h"
#include "tests/support/fake_heap.h"
#include "tests/unit/machine/lifecycle/fixture.h"

namespace {

using kit::Block;

// Destroying a loaded machine before its restore gives back all that its pending
// list took of the heap, the arena that holds the entries and their names with it,
// and calls nothing of the host.
TEST_F(Lifecycle, DestroyBeforeTheSecondTickReleasesThePendingList) {
    fake_heap::Reset();
    HostDouble host;
    MachinePtr machine = Create(host);
    const std::size_t heldBefore = fake_heap::Held();
    BlockInputStream input(
        Block().Version().Pos(0).Record("Kick", 1).Record("Kick", 2).RecordDeclaring(3, "Hat", 3).Terminator().bytes);
    machine->Init(&input);
    machine->Tick();
    ASSERT_EQ(Probe::Pending(*machine).Size(), 3u);
    EXPECT_GT(fake_heap::Held(), heldBefore);
    const std::size_t callsBefore = host.calls.size();
    machine.reset();
    EXPECT_EQ(fake_heap::Held(), heldBefore);
    EXPECT_EQ(host.calls.size(), callsBefore);
}

// Flags without bit 0 end the machine but leave its memory to the caller.
TEST_F(Lifecycle, DestroyWithoutTheFreeFlagKeepsTheMemory) {
    alignas(KeeperMachine) unsigned char storage[sizeof(KeeperMachine)];
    auto* machine = new (storage) KeeperMachine(windows);
    HostDouble host;
    machine->services = &host;
    BlockInputStream input(KickBlock(0));
    machine->Init(&input);
    EXPECT_EQ(machine->Destroy(0), machine);
}

}  // namespace
