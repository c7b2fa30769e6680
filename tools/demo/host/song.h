// The demo host's song: the kit's song of machine records, in listing order, the
// last of them the machine under test, with the mute byte where the host of the
// session's version keeps it; and the song position, in fixed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/song.h"

namespace demo {

using kit::SongMachine;

// The song's mute states, in song order, and its position at one moment.
struct Snapshot {
    std::vector<std::uint8_t> mutes;
    std::int32_t position = 0;
};

class Song {
public:
    explicit Song(std::int32_t hostVersion);
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    std::int32_t HostVersion() const { return hostVersion_; }

    // The machine under test is added last.
    void Add(const std::string& name, std::uint8_t mute, bool underTest);
    const kit::Song& Machines() const { return machines_; }
    std::size_t Size() const { return machines_.Size(); }
    SongMachine& UnderTest() const { return *underTest_; }
    bool IsUnderTest(const SongMachine& machine) const { return &machine == underTest_; }
    SongMachine* Find(const std::string& name) { return machines_.Find(name.c_str()); }
    SongMachine* OfRecord(const void* record) { return machines_.OfRecord(record); }

    std::uint8_t& MuteOf(const SongMachine& machine) const { return machine.Byte(muteByte_); }

    std::int32_t& Position() const;
    Snapshot Take() const;

    // Hosts older than version 2 keep the position in a state block of their own,
    // found through a pointer at a fixed address, which the kit's cover spans in
    // this program's image. Stores the pointer to the song's state there; false
    // when this build's image does not reach the address.
    bool PublishState() const;

private:
    std::int32_t hostVersion_;
    int muteByte_;
    kit::Song machines_;
    SongMachine* underTest_ = nullptr;
};

}  // namespace demo
