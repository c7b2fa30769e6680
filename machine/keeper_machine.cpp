#include "machine/keeper_machine.h"

#include "host/host_services.h"
#include "machine/host_windows.h"
#include "machine/machine_name.h"
#include "persist/saved_block.h"

namespace {

constexpr std::int32_t kAboutCommand = 0;  // "&About...", the one entry of the command text

}  // namespace

KeeperMachine::KeeperMachine(HostWindows& windows) noexcept
    : sink_(services, hostVersion_, pending_), windows_(windows) {
    parameterValue = &parameterValue_;
}

void* KeeperMachine::Destroy(std::uint32_t flags) noexcept {
    if (flags & 1) {
        delete this;
    } else {
        this->~KeeperMachine();
    }
    return this;
}

std::int32_t KeeperMachine::QueryHostVersion() noexcept {
    if (hostVersion_ != 0) return hostVersion_;
    hostVersion_ = services->ProbeExtendedServices(-2, -2) ? services->HostVersion() : 1;
    return hostVersion_;
}

void KeeperMachine::Init(DataInput* input) noexcept {
    thisMachine_ = services->ThisMachine();
    services->ApplyMachineSetting(thisMachine_, 0);
    services->RegisterExtension(ExtendedFace());
    if (QueryHostVersion() >= 2) position_.Attach(services);
    windows_.Lookup();
    // ReBuzz's records hold no mute byte: there the host's own calls serve instead.
    sink_.UseMuteAccess(windows_.IsReBuzz() ? MuteAccess::Way::HostCalls : MuteAccess::Way::RecordByte);
    if (!input) {
        start_ = AboutFacts::Start::New;
        tickCounter_ = 1;  // a new machine has nothing to restore
        restoreToCome_ = false;
        return;
    }
    start_ = AboutFacts::Start::Loaded;
    reading_ = ReadSavedBlock(*input, position_, pending_);
    restoreToCome_ = tickCounter_ <= 0;
}

void KeeperMachine::Tick() noexcept {
    if (tickCounter_ > 0) return;
    if (tickCounter_ == 0) {
        restoreToCome_ = false;
        sink_.Restore();
        windows_.RepaintMachineView();
    }
    ++tickCounter_;
}

void KeeperMachine::Save(DataOutput* output) noexcept {
    if (!output) return;
    saved_ = true;
    if (hostVersion_ == 0) {
        WriteWord(*output, 0);
        return;
    }
    WriteWord(*output, kBlockVersion);
    WriteWord(*output, position_.Get());
    sink_.Capture(*output, restoreToCome_);  // each listed machine becomes a record
    WriteWord(*output, 0);
}

void KeeperMachine::WriteAbout(BoundedText& text) const noexcept {
    WriteAboutText({.start = start_,
                    .restoreRan = start_ == AboutFacts::Start::Loaded && !restoreToCome_,
                    .hostVersion = hostVersion_,
                    .reading = reading_,
                    .pending = pending_,
                    .restored = sink_.Restored(),
                    .matchedNotFound = sink_.MatchedNotFound(),
                    .saved = saved_,
                    .recorded = sink_.Recorded()},
                   text);
}

void KeeperMachine::Command(std::int32_t index) noexcept {
    if (index != kAboutCommand) return;
    char about[kAboutTextSize];
    BoundedText text(about);
    WriteAbout(text);
    // The box runs a message loop of its own, in which the host goes on and may tick
    // or even destroy this machine: from here on nothing of the machine is read.
    windows_.ShowInformation(kMachineName, about);
}
