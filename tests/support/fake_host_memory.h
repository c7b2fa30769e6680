// Test control of the host's fixed memory (see fake_host_memory.cpp).
#pragma once

#include <cstdint>

#include "persist/song/host_memory.h"

struct FakeHostWord {
    std::uint32_t value = 0;
    bool writable = true;
    int reads = 0;   // successful reads by the machine
    int writes = 0;  // successful writes by the machine
};

namespace fake_host_memory {
void Reset();
void Place(HostAddress address, std::uint32_t value, bool writable = true);
const FakeHostWord* At(HostAddress address);  // null where nothing was placed
}  // namespace fake_host_memory
