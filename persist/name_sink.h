// The machine's DataOutput face given to the host's ListMachineNames. While the
// machine's active output is set (inside save) each listed name becomes a record of
// the block: capture. At every other moment a listed name takes back the mute byte
// of the first pending entry of that name: restore. A capture while the restore is
// still to come records the byte that the restore is going to give, not the one the
// machine holds before it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/data_streams.h"

class HostServices;
class PendingList;

class NameSink final : public DataOutput {
public:
    // The machine fields the sink works on; it has no state of its own.
    struct Fields {
        HostServices* const& services;
        const std::int32_t& hostVersion;
        DataOutput* const& activeOutput;
        const bool& restoreToCome;  // loaded, and the restore has not run yet
        PendingList& pending;
        std::size_t& restored;  // mute bytes written back by the restore
        std::size_t& recorded;  // records written by the capture path
    };

    explicit NameSink(Fields machine) noexcept : machine_(machine) {}
    NameSink(const NameSink&) = delete;
    NameSink& operator=(const NameSink&) = delete;

    void Write(const void* buffer, std::int32_t count) noexcept override;

private:
    void Capture(const char* name, std::int32_t count) noexcept;
    void Restore(const char* name) noexcept;

    Fields machine_;
};
