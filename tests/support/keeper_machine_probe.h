// What a test may see of a machine's insides: the sink it hands the host, what init
// learnt of the host and read of the block, the restore's schedule and the entries
// still pending. The host sees none of it.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/keeper_machine.h"

struct KeeperMachineProbe {
    static MachineOpsExt* ExtendedFace(KeeperMachine& machine) { return machine.ExtendedFace(); }
    static DataOutput* Sink(KeeperMachine& machine) { return &machine.sink_; }
    static const HostProfile& Profile(const KeeperMachine& machine) { return machine.profile_; }
    static MuteAccess::Way MuteAccessUsed(const KeeperMachine& machine) { return machine.sink_.MuteAccessUsed(); }
    // After a restore that renamed them, under their new names.
    static const PendingList& Pending(const KeeperMachine& machine) { return machine.Pending(); }
    // Unknown until init asks the host.
    static std::optional<std::int32_t> HostVersionField(const KeeperMachine& machine) { return machine.profile_.version; }
    static std::int32_t TickCounter(const KeeperMachine& machine) { return machine.schedule_.TickCounter(); }
    static RestoreSchedule::Stage Stage(const KeeperMachine& machine) { return machine.schedule_.Now(); }
    static const BlockReading& Reading(const KeeperMachine& machine) { return machine.reading_; }  // of a loaded machine
    static bool PositionTook(const KeeperMachine& machine) { return machine.positionTook_; }
};
