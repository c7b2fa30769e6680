// How the mute state of one of the song's machines is read and written. On most
// hosts it is a byte of the host's machine record (233 from host version 2 on, 253
// below), read and written as it stands. A host whose records hold no such byte
// keeps the state itself and gives it only through its own two calls; there the
// machine touches no byte of any record, and a state travels as 1 or 0. A value,
// made once from what init learnt of the host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host_machine.h"
#include "host/host_services.h"

class MuteAccess {
public:
    enum class Way : std::uint8_t {
        RecordByte,  // the byte of the host's record, never interpreted
        HostCalls,   // IsMachineMuted and MuteMachine: nonzero mutes
    };

    // The record byte of a host of unknown version, until init learns more.
    constexpr MuteAccess() noexcept = default;
    static constexpr MuteAccess RecordByte(std::int32_t hostVersion) noexcept {
        return MuteAccess(Way::RecordByte, nullptr, MuteByteOffset(hostVersion));
    }
    static constexpr MuteAccess HostCalls(HostServices* services) noexcept {
        return MuteAccess(Way::HostCalls, services, 0);
    }

    Way Used() const noexcept { return way_; }

    // machine is a record that FindMachine has just given.
    std::uint8_t Read(HostMachine* machine) const noexcept {
        if (way_ == Way::HostCalls) return services_->IsMachineMuted(machine) ? 1 : 0;
        return MuteByteAt(machine, byteOffset_);
    }
    // Through the host's calls, only a state that differs is set: setting the same
    // state again would mark the song as changed for nothing.
    void Write(HostMachine* machine, std::uint8_t mute) const noexcept {
        if (way_ == Way::HostCalls) {
            const bool muted = mute != 0;
            if (services_->IsMachineMuted(machine) != muted) services_->MuteMachine(machine, muted);
        } else {
            MuteByteAt(machine, byteOffset_) = mute;
        }
    }

private:
    constexpr MuteAccess(Way way, HostServices* services, std::ptrdiff_t byteOffset) noexcept
        : way_(way), services_(services), byteOffset_(byteOffset) {}

    Way way_ = Way::RecordByte;
    HostServices* services_ = nullptr;                 // HostCalls only
    std::ptrdiff_t byteOffset_ = MuteByteOffset(0);   // RecordByte only: fixed by the host version
};
