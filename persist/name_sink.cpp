#include "persist/name_sink.h"

#include "host/host_services.h"
#include "persist/pending_list.h"
#include "persist/saved_block.h"

void NameSink::Capture(DataOutput& output, bool restoreToCome) noexcept {
    mode_ = restoreToCome ? Mode::CapturingAhead : Mode::Capturing;
    output_ = &output;
    recorded_ = 0;
    if (restoreToCome) pending_.StartRehearsal();
    services_->ListMachineNames(this);
    mode_ = Mode::Restoring;
    output_ = nullptr;
}

void NameSink::Restore() noexcept { services_->ListMachineNames(this); }

void NameSink::Write(const void* buffer, std::int32_t count) noexcept {
    if (!buffer || count <= 0) return;
    const auto* name = static_cast<const char*>(buffer);
    if (mode_ == Mode::Restoring) {
        RestoreName(name);
    } else {
        CaptureName(name, count);
    }
}

void NameSink::CaptureName(const char* name, std::int32_t count) noexcept {
    HostMachine* machine = services_->FindMachine(name);
    // Every listing takes its entry in the rehearsal, found or not, as in the restore.
    const auto toCome = mode_ == Mode::CapturingAhead ? pending_.Rehearse(name) : std::nullopt;
    if (!machine) return;
    WriteWord(*output_, count);
    output_->Write(name, count);
    // The byte the restore is going to give stays as it was stored.
    const std::uint8_t mute = toCome ? *toCome : access_.Read(machine);
    output_->Write(&mute, sizeof mute);
    ++recorded_;
}

void NameSink::RestoreName(const char* name) noexcept {
    if (pending_.Empty()) return;
    const auto mute = pending_.Consume(name);
    if (!mute) return;
    // Looked up only after a match; a matched entry is consumed even when no machine has the name.
    if (HostMachine* machine = services_->FindMachine(name)) {
        access_.Write(machine, *mute);
        ++restored_;
    } else {
        ++matchedNotFound_;
    }
}
