// The host's record of one machine of the song. Opaque: the machine touches only
// its mute byte, at a distance from the record's start that the host version fixes.
#pragma once

#include <cstddef>
#include <cstdint>

class HostMachine;

// Hosts of version 2 and later keep the mute byte at byte 233; older hosts at 253.
constexpr std::ptrdiff_t MuteByteOffset(std::int32_t hostVersion) noexcept {
    return hostVersion >= 2 ? 233 : 253;
}

inline std::uint8_t& MuteByteOf(HostMachine* machine, std::int32_t hostVersion) noexcept {
    return reinterpret_cast<std::uint8_t*>(machine)[MuteByteOffset(hostVersion)];
}
