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
    captureLeftOut_ = {};
    captureLeftOut_.unchecked = !namesCheckable_;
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
    restoreLeftOut_ = {};
    restoreLeftOut_.unchecked = !namesCheckable_;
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

MachineLookup::Answer NameSink::Find(const char* name, LeftOut& leftOut) noexcept {
    const MachineLookup::Answer answer = lookup_.Find(*services_, name, namesCheckable_);
    if (answer.result == MachineLookup::Result::Stale || answer.result == MachineLookup::Result::Unchecked)
        leftOut.names.Add(name);
    return answer;
}

void NameSink::CaptureName(const char* name, std::int32_t count) noexcept {
    HostMachine* machine = Find(name, captureLeftOut_).machine;
    // Every listing takes its entry in the rehearsal, found or not, as in the restore.
    const auto toCome = mode_ == Mode::CapturingAhead ? pending_->Rehearse(name) : std::nullopt;
    if (!machine) return;
    // The byte the restore is going to give stays as it was stored.
    WriteBlockRecord(*output_, name, count, toCome ? *toCome : access_.Read(machine));
    ++recorded_;
}

void NameSink::RestoreName(const char* name) noexcept {
    const auto mute = pending_->Consume(name);
    if (!mute) return;
    // Looked up only after a match; a matched entry is consumed even when no machine has the name.
    const MachineLookup::Answer answer = Find(name, restoreLeftOut_);
    if (answer.machine) {
        access_.Write(answer.machine, *mute);
        ++restored_;
    } else if (answer.result == MachineLookup::Result::NotFound) {
        ++matchedNotFound_;
    }
}
