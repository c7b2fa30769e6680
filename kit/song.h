// A song as the host keeps it: named machine records, listed in the order they were
// added, found by name. Hosts differ in what a record is: the original host's holds
// the mute byte (byte 233 from version 2 on, 253 below); another host's may be a
// small object with no mute byte at all, right before memory that may not be
// touched. So the size and the placement of the records are the song's to choose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace kit {

constexpr int kMuteByteOfVersion2 = 233;
constexpr int kMuteByteBelowVersion2 = 253;
// Where the original host keeps a machine's mute byte.
int MuteByteOf(std::int32_t hostVersion);

enum class RecordPlacement {
    Heap,                // a heap block of its own
    BeforeNoAccessPage,  // ends where a PAGE_NOACCESS page begins: a byte past it faults
};

struct RecordShape {
    std::size_t size = 512;
    RecordPlacement placement = RecordPlacement::Heap;
    std::uint8_t fill = 0xEE;  // every byte starts so: a write to a wrong byte shows
};

// One record of host memory. It keeps its address for as long as it lives.
class MachineRecord {
public:
    explicit MachineRecord(const RecordShape& shape);
    ~MachineRecord();
    MachineRecord(const MachineRecord&) = delete;
    MachineRecord& operator=(const MachineRecord&) = delete;

    std::uint8_t* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }
    bool Has(int offset) const { return offset >= 0 && static_cast<std::size_t>(offset) < size_; }
    // A byte of the record; a byte past its end is a fault of the test: Abort.
    std::uint8_t& Byte(int offset) const;

private:
    std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
    void* region_ = nullptr;  // what was allocated, released as it was taken
    RecordPlacement placement_;
};

struct SongMachine {
    SongMachine(std::string machineName, const RecordShape& shape) : name(std::move(machineName)), record(shape) {}

    std::uint8_t& Byte(int offset) const { return record.Byte(offset); }
    void* Address() const { return record.Bytes(); }

    std::string name;
    MachineRecord record;
    bool listed = true;    // its name is written by ListMachineNames
    bool findable = true;  // FindMachine gives its record
    bool muted = false;    // for hosts that keep the mute state outside the record
};

class Song {
public:
    explicit Song(RecordShape shape = {}) : shape_(shape), own_("(the calling machine)", shape) {}
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    SongMachine& Add(const std::string& name);
    // Byte for byte, letter case significant; null when no machine has that name.
    SongMachine* Find(const char* name);
    // The machine of that name; a name the test's song lacks is a fault of the test: Abort.
    SongMachine& At(const std::string& name);
    // The machine that owns this record, or null.
    SongMachine* OfRecord(const void* record);
    // The record of the machine that calls the host (ThisMachine).
    SongMachine& Own() { return own_; }

    const RecordShape& Shape() const { return shape_; }
    std::size_t Size() const { return machines_.size(); }
    std::deque<SongMachine>::iterator begin() { return machines_.begin(); }
    std::deque<SongMachine>::iterator end() { return machines_.end(); }
    std::deque<SongMachine>::const_iterator begin() const { return machines_.begin(); }
    std::deque<SongMachine>::const_iterator end() const { return machines_.end(); }

private:
    RecordShape shape_;
    SongMachine own_;
    std::deque<SongMachine> machines_;  // a deque: records and machines keep their address
};

}  // namespace kit
