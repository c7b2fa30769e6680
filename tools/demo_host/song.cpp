#include "tools/demo_host/song.h"

namespace demo {

namespace {

constexpr std::uintptr_t kStatePointerAddress = 0x4F01B0;
constexpr std::size_t kPositionInState = 924;

// Fixed memory: the one song of this program keeps its position here, where an
// old host keeps it, whatever the host version.
std::uint8_t g_imageCover[0x200000];
alignas(8) std::uint8_t g_songState[1024];

}  // namespace

void Song::Add(const std::string& name, std::uint8_t mute, bool underTest) {
    auto machine = std::make_unique<SongMachine>();
    machine->name = name;
    machine->underTest = underTest;
    MuteOf(*machine) = mute;
    machines_.push_back(std::move(machine));
}

SongMachine* Song::Find(const std::string& name) const {
    for (const auto& machine : machines_)
        if (machine->name == name) return machine.get();
    return nullptr;
}

SongMachine* Song::FindRecord(const void* record) const {
    for (const auto& machine : machines_)
        if (machine->record == record) return machine.get();
    return nullptr;
}

Word& Song::Position() const { return *reinterpret_cast<Word*>(g_songState + kPositionInState); }

Snapshot Song::Take() const {
    Snapshot snapshot;
    for (const auto& machine : machines_) snapshot.mutes.push_back(MuteOf(*machine));
    snapshot.position = Position();
    return snapshot;
}

bool ImageCoversStatePointer() {
    const auto first = reinterpret_cast<std::uintptr_t>(g_imageCover);
    return first <= kStatePointerAddress && kStatePointerAddress + 4 <= first + sizeof g_imageCover;
}

void PublishStatePointer() { *reinterpret_cast<std::uint8_t**>(kStatePointerAddress) = g_songState; }

}  // namespace demo
