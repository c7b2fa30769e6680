// The yardstick of the benchmarks, never part of the machine: the machine's load and
// restore done the plainest way. A singly linked list of the stored records, each
// name in a buffer of exactly its n bytes from calloc; the restore walks it from the
// front for every listed name, and the first entry of an equal name is consumed:
// unlinked, its name freed. No index, so the restore costs up to one comparison per
// listed name and pending entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/data_streams.h"
#include "host/machine_ops_ext.h"

class HostServices;

class PlainList {
public:
    PlainList() noexcept : sink_(*this) {}
    PlainList(const PlainList&) = delete;
    PlainList& operator=(const PlainList&) = delete;
    ~PlainList() { Destroy(); }

    // What init does with a saved block, read by the machine's rules: init's calls of
    // the host, the host version asked as the machine asks it, the stored position set
    // at once, and one entry appended per record until a count of 0 or below, a name
    // above 64 KiB or no memory.
    void Load(HostServices& host, DataInput& input) noexcept;

    // What the second tick does: the host lists its machines into the list's sink, and
    // a listed name that matches an entry takes back that entry's mute byte.
    void Restore() noexcept;

    // Frees every entry still pending, with its name.
    void Destroy() noexcept;

    std::size_t Size() const noexcept;

private:
    struct Entry {
        Entry* next;
        char* name;  // the n stored bytes, a zero among them or not
        std::int32_t size;
        std::uint8_t mute;
    };

    class Sink final : public DataOutput {
    public:
        explicit Sink(PlainList& list) noexcept : list_(list) {}
        void Write(const void* buffer, std::int32_t count) noexcept override;

    private:
        PlainList& list_;
    };

    // The extended face it registers at its load, as the machine does its own: every
    // position at its default.
    class Face final : public MachineOpsExt {};

    void Take(const char* listedName) noexcept;

    Sink sink_;
    Face face_;
    HostServices* host_ = nullptr;
    std::int32_t hostVersion_ = 0;
    Entry* front_ = nullptr;
    Entry** end_ = &front_;  // the link that the next entry is appended at
};
