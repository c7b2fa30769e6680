/*
 * Makes machine records filled with a known byte, and finds machines by name or by the address of
 * their record. A record lies on the heap or directly before a no-access page, and its destructor
 * releases it the way it was taken. Lookups go through the machines in the order they were added,
 * so the first of two equal names wins.
 */
#include "kit/song.h"

#include <windows.h>

#include <cstring>

#include "kit/expect.h"

namespace kit {

int MuteByteOf(std::int32_t hostVersion) {
    return hostVersion >= 2 ? kMuteByteOfVersion2 : kMuteByteBelowVersion2;
}

MachineRecord::MachineRecord(const RecordShape& shape) : size_(shape.size), placement_(shape.placement) {
    if (placement_ == RecordPlacement::Heap) {
        bytes_ = new std::uint8_t[size_ ? size_ : 1];
        region_ = bytes_;
    } else {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        const std::size_t page = system.dwPageSize;
        // Rounds the size up to whole pages: 512 bytes with pages of 4096 make 4096 usable, and
        // one page more is taken as the barrier.
        const std::size_t usable = (size_ + page - 1) / page * page;
        auto* region = static_cast<std::uint8_t*>(
            VirtualAlloc(nullptr, usable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (!region || !VirtualProtect(region + usable, page, PAGE_NOACCESS, &old)) {
            Abort("cannot place a record of " + std::to_string(size_) + " bytes before a no-access page");
        }
        region_ = region;
        // The record's end, not its start, meets the barrier: 512 bytes begin at region + 3584.
        bytes_ = region + usable - size_;
    }
    std::memset(bytes_, shape.fill, size_);
}

MachineRecord::~MachineRecord() {
    if (placement_ == RecordPlacement::Heap) {
        delete[] static_cast<std::uint8_t*>(region_);
    } else if (region_) {
        // MEM_RELEASE takes the address VirtualAlloc gave and a size of 0, so region_ is passed,
        // not bytes_.
        VirtualFree(region_, 0, MEM_RELEASE);
    }
}

std::uint8_t& MachineRecord::Byte(int offset) const {
    if (!Has(offset)) {
        Abort("the test reads byte " + std::to_string(offset) + " of a record of " + std::to_string(size_) +
              " bytes");
    }
    return bytes_[offset];
}

SongMachine& Song::Add(const std::string& name) { return machines_.emplace_back(name, shape_); }

SongMachine* Song::Find(const char* name) {
    if (!name) return nullptr;
    for (SongMachine& machine : machines_) {
        if (std::strcmp(machine.name.c_str(), name) == 0) return &machine;
    }
    return nullptr;
}

SongMachine& Song::At(const std::string& name) {
    SongMachine* machine = Find(name.c_str());
    if (!machine) Abort("the test's song has no machine named " + name);
    return *machine;
}

SongMachine* Song::OfRecord(const void* record) {
    for (SongMachine& machine : machines_) {
        // Only the address of a record's first byte matches, not one inside it.
        if (machine.record.Bytes() == record) return &machine;
    }
    return own_.record.Bytes() == record ? &own_ : nullptr;
}

}  // namespace kit
