// The machine's DataOutput face given to the host's ListMachineNames. While save's
// listing runs, each listed name becomes a record of the block: capture. At every
// other moment a listed name takes back the mute state of the first pending entry of
// that name: restore. A capture while the restore is still to come records the byte
// that the restore is going to give, not the state the machine has before it. The
// sink counts what each listing did, for the About window.
//
// The host, its list and its output are handed to each listing and kept only while
// it runs; how mute states are reached and how a name becomes a record are the
// values init made. Where records must be checked, each listing is measured first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/data_streams.h"
#include "persist/song/left_out_names.h"
#include "persist/song/machine_lookup.h"
#include "persist/song/mute_access.h"

class HostServices;
class PendingList;

class NameSink final : public DataOutput {
public:
    NameSink() noexcept = default;
    NameSink(const NameSink&) = delete;
    NameSink& operator=(const NameSink&) = delete;

    // Chosen at init, from what the machine learnt of its host.
    void Use(MuteAccess access, MachineLookup lookup) noexcept {
        access_ = access;
        lookup_ = lookup;
    }
    MuteAccess::Way MuteAccessUsed() const noexcept { return access_.Used(); }

    // Save's listing: one record in output for each listed machine that the host finds.
    // restoreToCome: loaded, and the restore has not run yet; pending rehearses it.
    void Capture(HostServices& services, DataOutput& output, PendingList& pending, bool restoreToCome) noexcept;
    // The restore's listing: listed names take their entries from pending.
    void Restore(HostServices& services, PendingList& pending) noexcept;

    void Write(const void* buffer, std::int32_t count) noexcept override;

    std::size_t Restored() const noexcept { return restored_; }  // mute states given back
    // Listed names that took a pending entry but that the host then could not find.
    std::size_t MatchedNotFound() const noexcept { return matchedNotFound_; }
    std::size_t Recorded() const noexcept { return recorded_; }  // records of the last capture

    // The names whose records the host gave but that could not be used.
    const LeftOut& LeftOutOfRestore() const noexcept { return restoreLeftOut_; }
    const LeftOut& LeftOutOfLastCapture() const noexcept { return captureLeftOut_; }

private:
    enum class Mode : std::uint8_t {
        Idle,            // no listing of the machine's runs
        Measuring,       // the listing before the one that looks up, where records are checked
        Restoring,       // inside the restore's listing
        Capturing,       // inside save's listing
        CapturingAhead,  // inside save's listing while the restore is still to come
    };

    // Lists the names once to learn whether every one fits the host's check of a record.
    void Measure(HostServices& services) noexcept;
    // Whether the record FindMachine gave for a listed name may be used; one that may
    // not is left out, under leftOut.
    bool Answers(HostMachine* machine, const char* name, LeftOut& leftOut) noexcept;
    void CaptureName(const char* name, std::int32_t count) noexcept;
    void RestoreName(const char* name) noexcept;

    MuteAccess access_;
    MachineLookup lookup_;
    Mode mode_ = Mode::Idle;
    std::size_t longestListed_ = 0;  // while measuring
    bool namesCheckable_ = true;     // of the listing that runs
    HostServices* services_ = nullptr;  // these three: set only while a listing runs
    PendingList* pending_ = nullptr;
    DataOutput* output_ = nullptr;
    std::size_t restored_ = 0;
    std::size_t matchedNotFound_ = 0;
    std::size_t recorded_ = 0;
    LeftOut restoreLeftOut_;
    LeftOut captureLeftOut_;
};
