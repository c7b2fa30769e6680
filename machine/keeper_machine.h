// One machine in a song. It keeps which of the song's machines are muted, and the
// host position, in its saved block, and puts both back after the song is loaded:
// the position during init, the mute states when the host's load has ended (the
// second tick, or ImportFinished on a host that ends its loads so). Its one command,
// "&About...", tells the musician what it holds and what its load did.
//
// Threads: ticks come from the host's audio thread, everything else from its user
// interface's. Between the two the machine shares the restore's schedule, made for
// both, and what the restore changes, under a lock that the tick only ever tries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/machine_ops.h"
#include "host/machine_ops_ext.h"
#include "machine/about_text.h"
#include "machine/bounded_text.h"
#include "machine/host_profile.h"
#include "machine/restore_lock.h"
#include "machine/restore_schedule.h"
#include "persist/block/block_reader.h"
#include "persist/pending/pending_list.h"
#include "persist/song/name_sink.h"
#include "persist/song/position_accessor.h"

class HostMachine;
class HostWindows;

class KeeperMachine final : public MachineOps, public MachineOpsExt {
public:
    // The machine view it repaints is found through windows: the process's own in the DLL.
    explicit KeeperMachine(HostWindows& windows) noexcept;

    // [main-thread] each of them, but Tick.
    void* Destroy(std::uint32_t flags) noexcept override;
    void Init(DataInput* input) noexcept override;
    // [audio-thread] Reads and advances the restore's schedule; the tick that restores
    // only tries the lock.
    void Tick() noexcept override;
    void Save(DataOutput* output) noexcept override;
    const char* DescribeValue(std::int32_t, std::int32_t) noexcept override { return "unused"; }
    // Entry 0 of the command text, "&About...", shows the About window; any other does nothing.
    void Command(std::int32_t index) noexcept override;
    // On a host that restores there: the restore, once in the machine's life.
    void ImportFinished() noexcept override;

    // The About window's text, built whole from what the machine knows; changes
    // nothing. [main-thread]: a tick that would restore meanwhile restores on the next.
    void WriteAbout(BoundedText& text) const noexcept;

private:
    friend struct KeeperMachineProbe;  // what a test may see of the machine's state

    ~KeeperMachine() = default;  // only Destroy ends a machine, as the host does

    MachineOpsExt* ExtendedFace() noexcept { return this; }
    // The entries still pending: after a restore, those of the list it gave back from.
    const PendingList& Pending() const noexcept { return *left_; }
    // Gives the stored states back from list, which then holds what the restore left,
    // and marks the restore as run; the caller holds the lock.
    void RestoreMuteStates(PendingList& list) noexcept;

    NameSink sink_;
    HostMachine* thisMachine_;
    std::uint8_t parameterValue_;  // the host's to fill; nothing here reads it
    PendingList pending_;
    PendingList renamed_;        // the pending entries under the names the host gave them, from the restore on
    const PendingList* left_ = &pending_;  // the list the restore gave back from, and what it left there
    std::size_t notRenamed_ = 0;  // entries left out of renamed_: no memory was left
    HostProfile profile_;        // the original host's rules until init learns the host; [main-thread]
    RestoreSchedule schedule_;
    PositionAccessor position_;
    BlockReading reading_;       // what init read; left as it is for a new machine
    bool positionTook_ = false;  // init set the block's position, and the host's is it now
    bool saved_ = false;
    mutable RestoreLock lock_;  // the About text takes it too
    HostWindows& windows_;
};
