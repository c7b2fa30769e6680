#include "tools/demo/host/song.h"

#include "kit/old_host_memory.h"

namespace demo {

namespace {

// The original host's machine record: 256 bytes, zeroed.
constexpr kit::RecordShape kRecord{256, kit::RecordPlacement::Heap, 0};

// The one song of this program keeps its position here, where an old host keeps
// it, whatever the host version.
alignas(8) std::uint8_t g_songState[1024];

}  // namespace

Song::Song(std::int32_t hostVersion)
    : hostVersion_(hostVersion), muteByte_(kit::MuteByteOf(hostVersion)), machines_(kRecord) {}

void Song::Add(const std::string& name, std::uint8_t mute, bool underTest) {
    SongMachine& machine = machines_.Add(name);
    MuteOf(machine) = mute;
    if (underTest) underTest_ = &machine;
}

std::int32_t& Song::Position() const {
    return *reinterpret_cast<std::int32_t*>(g_songState + kit::kPositionInState);
}

Snapshot Song::Take() const {
    Snapshot snapshot;
    for (const SongMachine& machine : machines_) snapshot.mutes.push_back(MuteOf(machine));
    snapshot.position = Position();
    return snapshot;
}

bool Song::PublishState() const {
    if (!kit::ImageCoversStatePointer()) return false;
    kit::StoreStatePointer(reinterpret_cast<std::uintptr_t>(g_songState));
    return true;
}

}  // namespace demo
