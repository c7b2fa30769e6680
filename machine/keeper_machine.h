// One machine in a song. It keeps which of the song's machines are muted, and the
// host position, in its saved block, and puts both back after the song is loaded:
// the position during init, the mute bytes on the second tick. Its one command,
// "&About...", tells the musician what it holds and what its load did.
#pragma once

#include <cstdint>

#include "host/machine_ops.h"
#include "host/machine_ops_ext.h"
#include "machine/about_text.h"
#include "machine/bounded_text.h"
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

    // The About window's text, built whole from what the machine knows; changes nothing.
    void WriteAbout(BoundedText& text) const noexcept;

    // The host version, asked of the host until it reports a nonzero one.
    std::int32_t QueryHostVersion() noexcept;

    // What the host and the tests may look at.
    MachineOpsExt* ExtendedFace() noexcept { return this; }
    DataOutput* Sink() noexcept { return &sink_; }
    MuteAccess::Way MuteAccessUsed() const noexcept { return sink_.MuteAccessUsed(); }
    const PendingList& Pending() const noexcept { return pending_; }
    std::int32_t HostVersionField() const noexcept { return hostVersion_; }
    std::int32_t TickCounter() const noexcept { return tickCounter_; }
    const BlockReading& Reading() const noexcept { return reading_; }  // of a loaded machine

private:
    ~KeeperMachine() = default;  // only Destroy ends a machine, as the host does

    NameSink sink_;
    HostMachine* thisMachine_;
    std::uint8_t parameterValue_;  // the host's to fill; nothing here reads it
    PendingList pending_;
    std::int32_t hostVersion_ = 0;  // 0 while not yet known
    bool restoreToCome_ = false;  // from a load until the tick that restores
    std::int32_t tickCounter_ = -1;  // the restore runs when a tick finds 0
    PositionAccessor position_;
    BlockReading reading_;  // what init read; left as it is for a new machine
    AboutFacts::Start start_ = AboutFacts::Start::NotYet;
    bool saved_ = false;
    HostWindows& windows_;
};
