// What the tests of the machine's life share: the machine tests' fixture under the
// lifecycle's name, and the block that a save of the one machine "Kick" writes.
#pragma once

#include <cstdint>

#include "kit/block.h"
#include "tests/unit/machine_fixture.h"

using Lifecycle = MachineTest;

// The block of a save at this position that found the one machine "Kick", muted with 1.
inline Bytes KickBlock(std::int32_t position) {
    return kit::Block().Version().Pos(position).Record("Kick", 1).Terminator().bytes;
}
