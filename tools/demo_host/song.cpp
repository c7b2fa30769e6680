#include "tools/demo_host/song.h"

#include "host_kit/old_host_memory.h"

namespace demo {

namespace {

// The original host's machine record: 256 bytes, zeroed.
constexpr host_kit::RecordShape kRecord{256, host_kit::RecordPlacement::Heap, 0};

// Fixed memory: the one song of this program keeps its position here, where an
// old host keeps it, whatever the host version.
std::uint8_t g_imageCover[0x200000];
alignas(8) std::uint8_t g_songState[1024];

}  // namespace

Song::Song(std::int32_t hostVersion)
    : hostVersion_(hostVersion), muteByte_(host_kit::MuteByteOf(hostVersion)), machines_(kRecord) {}

void Song::Add(const std::string& name, std::uint8_t mute, bool underTest) {
    SongMachine& machine = machines_.Add(name);
    MuteOf(machine) = mute;
    if (underTest) underTest_ = &machine;
}

std::int32_t& Song::Position() const {
    return *reinterpret_cast<std::int32_t*>(g_songState + host_kit::kPositionInState);
}

Snapshot Song::Take() const {
    Snapshot snapshot;
    for (const SongMachine& machine : machines_) snapshot.mutes.push_back(MuteOf(machine));
    snapshot.position = Position();
    return snapshot;
}

bool ImageCoversStatePointer() {
    const auto first = reinterpret_cast<std::uintptr_t>(g_imageCover);
    return first <= host_kit::kStatePointerAddress && host_kit::kStatePointerAddress + 4 <= first + sizeof g_imageCover;
}

void PublishStatePointer() { *reinterpret_cast<std::uint8_t**>(host_kit::kStatePointerAddress) = g_songState; }

}  // namespace demo
