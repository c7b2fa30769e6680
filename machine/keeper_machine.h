// One machine in a song. It keeps which of the song's machines are muted, and the
// host position, in its saved block, and puts both back after the song is loaded:
// the position during init, the mute states when the host's load has ended (the
// second tick, or ImportFinished on a host that ends its loads so). Its one command,
// "&About...", tells the musician what it holds and what its load did.
//
// Threads: ticks come from the host's audio thread, everything else from its user
// interface's. Between the two the machine shares the tick counter, an atomic, and
// what the restore changes, under a lock that the tick only ever tries.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "host/machine_ops.h"
#include "host/machine_ops_ext.h"
#include "machine/about_text.h"
#include "machine/bounded_text.h"
#include "machine/host_profile.h"
#include "machine/restore_lock.h"
#include "persist/name_sink.h"
#include "persist/pending_list.h"
#include "persist/position_accessor.h"
#include "persist/saved_block.h"

class HostMachine;
class HostWindows;

class KeeperMachine final : public MachineOps, public MachineOpsExt {
public:
    // The machine view it repaints is found through windows: the process's own in the DLL.
    explicit KeeperMachine(HostWindows& windows) noexcept;

    void* Destroy(std::uint32_t flags) noexcept override;
    void Init(DataInput* input) noexcept override;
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

    // What the host and the tests may look at.
    MachineOpsExt* ExtendedFace() noexcept { return this; }
    DataOutput* Sink() noexcept { return &sink_; }
    const HostProfile& Profile() const noexcept { return profile_; }
    MuteAccess::Way MuteAccessUsed() const noexcept { return sink_.MuteAccessUsed(); }
    // The entries still pending: after a restore that renamed them, under their new names.
    const PendingList& Pending() const noexcept {
        return profile_.renamesOnImport && RestoreRan() ? renamed_ : pending_;
    }
    std::int32_t HostVersionField() const noexcept { return profile_.version; }
    std::int32_t TickCounter() const noexcept { return tickCounter_.load(std::memory_order_acquire); }
    const BlockReading& Reading() const noexcept { return reading_; }  // of a loaded machine

private:
    ~KeeperMachine() = default;  // only Destroy ends a machine, as the host does

    // Loaded, and the restore has not run yet, or has run.
    bool RestoreToCome() const noexcept { return start_ == AboutFacts::Start::Loaded && TickCounter() <= 0; }
    bool RestoreRan() const noexcept { return start_ == AboutFacts::Start::Loaded && TickCounter() > 0; }
    // Gives the stored states back; the caller holds the lock.
    void RestoreMuteStates() noexcept;

    NameSink sink_;
    HostMachine* thisMachine_;
    std::uint8_t parameterValue_;  // the host's to fill; nothing here reads it
    PendingList pending_;
    PendingList renamed_;        // the pending entries under the names the host gave them, from the restore on
    std::size_t notRenamed_ = 0;  // entries left out of renamed_: no memory was left
    HostProfile profile_;        // the original host's rules until init learns the host
    // The restore runs when a tick finds 0; above 0, nothing is left to do.
    std::atomic<std::int32_t> tickCounter_{-1};
    PositionAccessor position_;
    BlockReading reading_;  // what init read; left as it is for a new machine
    AboutFacts::Start start_ = AboutFacts::Start::NotYet;
    bool saved_ = false;
    mutable RestoreLock lock_;  // the About text takes it too
    HostWindows& windows_;
};
