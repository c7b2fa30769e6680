#include "persist/name_sink.h"

#include <cstring>

#include "host/host_machine.h"
#include "host/host_services.h"
#include "persist/pending_list.h"
#include "persist/saved_block.h"

void NameSink::Write(const void* buffer, std::int32_t count) noexcept {
    if (!buffer || count <= 0) return;
    const auto* name = static_cast<const char*>(buffer);
    if (machine_.activeOutput) {
        Capture(name, count);
    } else {
        Restore(name);
    }
}

void NameSink::Capture(const char* name, std::int32_t count) noexcept {
    HostMachine* machine = machine_.services->FindMachine(name);
    // Every listing takes its entry in the rehearsal, found or not, as in the restore.
    const auto toCome = machine_.restoreToCome ? machine_.pending.Rehearse(name) : std::nullopt;
    if (!machine) return;
    DataOutput& output = *machine_.activeOutput;
    WriteWord(output, count);
    output.Write(name, count);
    const std::uint8_t mute = toCome.value_or(MuteByteOf(machine, machine_.hostVersion));
    output.Write(&mute, sizeof mute);
    ++machine_.recorded;
}

void NameSink::Restore(const char* name) noexcept {
    if (machine_.pending.Empty()) return;
    const auto mute = machine_.pending.Consume(name);
    if (!mute) return;
    // Looked up only after a match; a matched entry is consumed even when no machine has the name.
    if (HostMachine* machine = machine_.services->FindMachine(name)) {
        MuteByteOf(machine, machine_.hostVersion) = *mute;
        ++machine_.restored;
    }
}
