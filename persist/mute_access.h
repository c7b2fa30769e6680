// How the mute state of one of the song's machines is read and written. On most
// hosts it is a byte of the host's machine record (233 from host version 2 on, 253
// below), read and written as it stands. A host whose records hold no such byte
// keeps the state itself and gives it only through its own two calls; there the
// machine touches no byte of any record, and a state travels as 1 or 0.
#pragma once

#include <cstdint>

#include "host/host_machine.h"
#include "host/host_services.h"

class MuteAccess {
public:
    enum class Way : std::uint8_t {
        RecordByte,  // the byte of the host's record, never interpreted
        HostCalls,   // IsMachineMuted and MuteMachine: nonzero mutes
    };

    // The record byte until the machine learns that its host keeps the state itself.
    MuteAccess(HostServices* const& services, const std::int32_t& hostVersion) noexcept
        : services_(services), hostVersion_(hostVersion) {}
    MuteAccess(const MuteAccess&) = delete;
    MuteAccess& operator=(const MuteAccess&) = delete;

    void Use(Way way) noexcept { way_ = way; }
    Way Used() const noexcept { return way_; }

    // machine is a record that FindMachine has just given.
    std::uint8_t Read(HostMachine* machine) const noexcept {
        if (way_ == Way::HostCalls) return services_->IsMachineMuted(machine) ? 1 : 0;
        return MuteByteOf(machine, hostVersion_);
    }
    void Write(HostMachine* machine, std::uint8_t mute) const noexcept {
        if (way_ == Way::HostCalls) {
            services_->MuteMachine(machine, mute != 0);
        } else {
            MuteByteOf(machine, hostVersion_) = mute;
        }
    }

private:
    HostServices* const& services_;
    const std::int32_t& hostVersion_;  // the machine's own field: the byte's place follows it
    Way way_ = Way::RecordByte;
};
