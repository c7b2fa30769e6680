#include "machine/keeper_machine.h"

#include "host/host_services.h"
#include "machine/host_windows.h"
#include "persist/saved_block.h"

KeeperMachine::KeeperMachine(HostWindows& windows) noexcept
    : sink_({services, hostVersion_, activeOutput_, restoreToCome_, pending_}), windows_(windows) {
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
    if (!input) {
        tickCounter_ = 1;  // a new machine has nothing to restore
        restoreToCome_ = false;
        return;
    }
    reading_ = ReadSavedBlock(*input, position_, pending_);
    restoreToCome_ = tickCounter_ <= 0;
}

void KeeperMachine::Tick() noexcept {
    if (tickCounter_ > 0) return;
    if (tickCounter_ == 0) {
        restoreToCome_ = false;
        services->ListMachineNames(&sink_);  // no active output: every name restores
        windows_.RepaintMachineView();
    }
    ++tickCounter_;
}

void KeeperMachine::Save(DataOutput* output) noexcept {
    if (!output) return;
    if (hostVersion_ == 0) {
        WriteWord(*output, 0);
        return;
    }
    WriteWord(*output, kBlockVersion);
    WriteWord(*output, position_.Get());
    activeOutput_ = output;
    if (restoreToCome_) pending_.StartRehearsal();
    services->ListMachineNames(&sink_);  // each listed machine becomes a record
    activeOutput_ = nullptr;
    WriteWord(*output, 0);
}
