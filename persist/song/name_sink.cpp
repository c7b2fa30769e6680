#include "persist/song/name_sink.h"

#include <cstring>

#include "host/host_services.h"
#include "persist/block/block_writer.h"
#include "persist/pending/pending_list.h"

void NameSink::Measure(HostServices& services) noexcept {
    namesCheckable_ = true;
    if (!lookup_.ChecksRecords()) return;
    mode_ = Mode::Measuring;
    longestListed_ = 0;
    services.ListMachineNames(this);
    mode_ = Mode::Idle;
    namesCheckable_ = longestListed_ <= MachineLookup::kLongestCheckableName;
}

void NameSink::Capture(HostServices& services, DataOutput& output, PendingList& pending, bool restoreToCome) noexcept {
    Measure(services);
    captureLeftOut_.Clear(!namesCheckable_);
    mode_ = restoreToCome ? Mode::CapturingAhead : Mode::Capturing;
    services_ = &services;
    pending_ = &pending;
    output_ = &output;
    recorded_ = 0;
    if (restoreToCome) pending.StartRehearsal();
    services.ListMachineNames(this);
    mode_ = Mode::Idle;
    services_ = nullptr;
    pending_ = nullptr;
    output_ = nullptr;
}

void NameSink::Restore(HostServices& services, PendingList& pending) noexcept {
    Measure(services);
    restoreLeftOut_.Clear(!namesCheckable_);
    mode_ = Mode::Restoring;
    services_ = &services;
    pending_ = &pending;
    services.ListMachineNames(this);
    mode_ = Mode::Idle;
    services_ = nullptr;
    pending_ = nullptr;
}

void NameSink::Write(const void* buffer, std::int32_t count) noexcept {
    if (!buffer || count <= 0) return;
    const auto* name = static_cast<const char*>(buffer);
    switch (mode_) {
    case Mode::Idle: return;  // a host that writes outside a listing: nothing is listening
    case Mode::Measuring: {
        const std::size_t length = std::strlen(name);
        if (length > longestListed_) longestListed_ = length;
        return;
    }
    case Mode::Restoring: RestoreName(name); return;
    case Mode::Capturing:
    case Mode::CapturingAhead: CaptureName(name, count); return;
    }
}

bool NameSink::Answers(HostMachine* machine, const char* name, LeftOut& leftOut) noexcept {
    if (!lookup_.ChecksRecords()) return true;
    if (MachineLookup::Check(*services_, machine, name, namesCheckable_) == MachineLookup::Result::Found) return true;
    leftOut.names.Add(name);
    return false;
}

void NameSink::CaptureName(const char* name, std::int32_t count) noexcept {
    HostMachine* machine = services_->FindMachine(name);
    // Every listing takes its entry in the rehearsal, found or not, as in the restore.
    const auto toCome = mode_ == Mode::CapturingAhead ? pending_->Rehearse(name) : std::nullopt;
    if (!machine || !Answers(machine, name, captureLeftOut_)) return;
    // The byte the restore is going to give stays as it was stored.
    WriteBlockRecord(*output_, name, count, toCome ? *toCome : access_.Read(machine));
    ++recorded_;
}

void NameSink::RestoreName(const char* name) noexcept {
    const auto mute = pending_->Consume(name);
    if (!mute) return;
    // Looked up only after a match; a matched entry is consumed even when no machine has the name.
    HostMachine* machine = services_->FindMachine(name);
    if (!machine) {
        ++matchedNotFound_;
        return;
    }
    if (!Answers(machine, name, restoreLeftOut_)) return;  // left out, and the About window says so
    access_.Write(machine, *mute);
    ++restored_;
}
