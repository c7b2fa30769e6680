// Reads and sets the host position: through the host's services on hosts of version
// 2 and later, at a fixed place in the host's memory on older ones. Whether a
// position is set at all is init's to decide, from what it learnt of the host.
#pragma once

#include <cstdint>

#include "persist/song/host_memory.h"

class HostServices;

class PositionAccessor {
public:
    // Where old hosts keep the pointer to their position record, and the position's
    // distance into that record.
    static constexpr HostAddress kPositionRecordPointer = 0x4F01B0;
    static constexpr HostAddress kPositionOffset = 924;

    // Works out the fixed place from the pointer found now; it is never worked out again.
    PositionAccessor() noexcept;

    // From now on the position goes through the services.
    void Attach(HostServices* services) noexcept { services_ = services; }

    std::int32_t Get() const noexcept;
    // True when the host's position is now this one. False when the host has no
    // memory at the fixed place (or not one it lets be written).
    bool Set(std::int32_t position) noexcept;

private:
    HostAddress fixedPlace_ = 0;
    bool fixedPlaceKnown_ = false;  // false when the host has no memory at the pointer's address
    HostServices* services_ = nullptr;
};
