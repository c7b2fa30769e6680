// The host's song: its machines in listing order, each with the record that the
// host keeps for it (the mute byte among its bytes), and the song position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/demo_host/host_tables.h"

namespace demo {

constexpr std::size_t kRecordSize = 256;

struct SongMachine {
    std::string name;
    bool underTest = false;
    alignas(8) std::uint8_t record[kRecordSize] = {};
};

// The song's mute states, in song order, and its position at one moment.
struct Snapshot {
    std::vector<std::uint8_t> mutes;
    Word position = 0;
};

class Song {
public:
    explicit Song(Word hostVersion) : hostVersion_(hostVersion) {}
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    Word HostVersion() const { return hostVersion_; }

    // Machines keep their place: the machine holds pointers to their records.
    void Add(const std::string& name, std::uint8_t mute, bool underTest);
    const std::vector<std::unique_ptr<SongMachine>>& Machines() const { return machines_; }
    SongMachine& UnderTest() const { return *machines_.back(); }  // added last
    SongMachine* Find(const std::string& name) const;
    SongMachine* FindRecord(const void* record) const;

    // Where the mute byte sits in a record depends on the host's version.
    std::uint8_t& MuteOf(SongMachine& machine) const { return machine.record[MuteOffset()]; }
    std::uint8_t MuteOf(const SongMachine& machine) const { return machine.record[MuteOffset()]; }

    Word& Position() const;
    Snapshot Take() const;

private:
    std::size_t MuteOffset() const { return hostVersion_ >= 2 ? 233 : 253; }

    Word hostVersion_;
    std::vector<std::unique_ptr<SongMachine>> machines_;
};

// Hosts older than version 2 keep the position in a state block of their own,
// found through a pointer at a fixed address. This program's image covers that
// address with a large zeroed array, so the pointer can live there; a build whose
// image does not reach it cannot act as an old host.
bool ImageCoversStatePointer();
// Stores the pointer to the song's state at the fixed address; needs the cover.
void PublishStatePointer();

}  // namespace demo
