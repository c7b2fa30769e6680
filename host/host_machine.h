// The host's record of one machine of the song, as ThisMachine and FindMachine give
// it. Opaque: the machine passes it back to the host's services and touches only its
// mute byte, at a distance from the record's start that the host version fixes. On
// ReBuzz it touches no byte at all: its records are engine objects of 104 bytes,
// byte 233 lies past their end, and the mute state is reached only through
// MuteMachine and IsMachineMuted.
#pragma once

#include <cstddef>
#include <cstdint>

class HostMachine;

// Hosts of version 2 and later keep the mute byte at byte 233; older hosts at 253.
constexpr std::ptrdiff_t MuteByteOffset(std::int32_t hostVersion) noexcept {
    return hostVersion >= 2 ? 233 : 253;
}

// The mute byte at that offset. Only for a record that the host has just given, on a
// host whose records hold the byte.
inline std::uint8_t& MuteByteAt(HostMachine* machine, std::ptrdiff_t offset) noexcept {
    return reinterpret_cast<std::uint8_t*>(machine)[offset];
}
