#include "machine/keeper_machine.h"

#include "host/host_services.h"
#include "machine/host_windows.h"
#include "machine/machine_name.h"
#include "persist/block/block_reader.h"
#include "persist/block/block_writer.h"
#include "persist/song/renamed_names.h"

namespace {

constexpr std::int32_t kAboutCommand = 0;  // "&About...", the one entry of the command text

}  // namespace

KeeperMachine::KeeperMachine(HostWindows& windows) noexcept : windows_(windows) {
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

void KeeperMachine::Init(DataInput* input) noexcept {
    thisMachine_ = services->ThisMachine();
    services->ApplyMachineSetting(thisMachine_, 0);
    services->RegisterExtension(ExtendedFace());
    profile_ = LearnHostProfile(*services, windows_, profile_.version);
    switch (profile_.position) {
    case HostProfile::Position::FixedPlace: break;
    case HostProfile::Position::Services:
    case HostProfile::Position::NeverSet: position_.Attach(services); break;
    }
    sink_.Use(profile_.mute, profile_.lookup);
    if (!input) {
        schedule_.StartNew();  // a new machine has nothing to restore
        return;
    }
    reading_ = ReadBlockStart(*input);
    // Set at once, before any record is read: the host has always seen it so.
    positionTook_ = reading_.position && profile_.position != HostProfile::Position::NeverSet &&
                    position_.Set(*reading_.position);
    ReadBlockRecords(*input, pending_, reading_);
    schedule_.StartLoaded(profile_.restore);  // last: a tick that sees it sees the whole block
}

void KeeperMachine::Tick() noexcept {
    if (!schedule_.TickRestores()) return;
    if (!lock_.TickTryLock()) return;  // the user interface holds it: the next tick restores
    RestoreMuteStates(pending_);  // the original host's restore: the names as stored
    lock_.TickUnlock();
}

void KeeperMachine::ImportFinished() noexcept {
    if (schedule_.Now() != RestoreSchedule::Stage::WaitingForLoadEnd) return;
    RestoreLockHeld held(lock_);
    // The host that ends its loads so renames an import's machines: the stored states
    // go under the names it gives them now.
    notRenamed_ = CopyRenamed(*services, pending_, renamed_);
    RestoreMuteStates(renamed_);
}

void KeeperMachine::RestoreMuteStates(PendingList& list) noexcept {
    sink_.Restore(*services, list);
    windows_.RepaintMachineView();
    left_ = &list;
    schedule_.Restored();
}

void KeeperMachine::Save(DataOutput* output) noexcept {
    if (!output) return;
    RestoreLockHeld held(lock_);
    saved_ = true;
    if (!profile_.KeepsMuteStates()) {
        WriteEmptyBlock(*output);
        return;
    }
    WriteBlockStart(*output, position_.Get());
    sink_.Capture(*services, *output, pending_, schedule_.RestoreToCome());  // each listed machine becomes a record
    WriteBlockEnd(*output);
}

void KeeperMachine::WriteAbout(BoundedText& text) const noexcept {
    RestoreLockHeld held(lock_);  // nothing below changes while the text is written
    WriteAboutText({.start = schedule_.Start(),
                    .restoreRan = schedule_.Now() == RestoreSchedule::Stage::Done,
                    .host = profile_,
                    .reading = reading_,
                    .positionTook = positionTook_,
                    .pending = Pending(),
                    .restored = sink_.Restored(),
                    .matchedNotFound = sink_.MatchedNotFound(),
                    .notRenamed = notRenamed_,
                    .restoreLeftOut = sink_.LeftOutOfRestore(),
                    .saved = saved_,
                    .recorded = sink_.Recorded(),
                    .saveLeftOut = sink_.LeftOutOfLastCapture()},
                   text);
}

void KeeperMachine::Command(std::int32_t index) noexcept {
    if (index != kAboutCommand) return;
    char about[kAboutTextSize];
    BoundedText text(about);
    WriteAbout(text);
    // The box runs a message loop of its own, in which the host goes on and may tick
    // or even destroy this machine: from here on nothing of the machine is read.
    windows_.ShowInformation(kMachineName, about, profile_.aboutBox);
}
