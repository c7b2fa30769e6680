// What the machine knows of the host it runs in, learnt once in init where it is
// learnt (the version from the host's services, the host from its main window) and
// handed as a value to the parts that act on it. Where no main window is found, the
// original host's rules hold.
#pragma once

#include <cstdint>
#include <optional>

#include "persist/song/machine_lookup.h"
#include "persist/song/mute_access.h"

class HostServices;
class HostWindows;

struct HostProfile {
    // When the stored mute states go back into the song.
    enum class Restore : std::uint8_t {
        OnSecondTick,      // the second tick after the load, under the names as stored
        OnImportFinished,  // when the host says its load has ended, never on a tick, under the
                           // names the host gives the stored ones: an import's come in renamed
    };
    // Whether and where the stored position is set; save reads it from the same place.
    enum class Position : std::uint8_t {
        FixedPlace,   // hosts below version 2: a word of the host's memory
        Services,     // version 2 and later: GetPosition and SetPosition
        NeverSet,     // read through GetPosition; the host sets its own after a load
    };
    // Where the About box stands.
    enum class AboutBox : std::uint8_t {
        InFrontOfHost,        // in front of the host's main window, which it blocks
        InFrontOfEverything,  // the host's own window lives in another process and waits for it
    };

    // Unknown until init asks; 1 for a host that offers no version.
    std::optional<std::int32_t> version;
    MuteAccess mute;           // the record byte of a host of unknown version, until init
    MachineLookup lookup;      // every FindMachine answered afresh, unless the host remembers them
    Position position = Position::FixedPlace;
    AboutBox aboutBox = AboutBox::InFrontOfHost;
    Restore restore = Restore::OnSecondTick;

    // A host that reports version 0 keeps no mute states: save writes it the empty
    // block, as it does before init has learnt the version.
    bool KeepsMuteStates() const noexcept { return version.value_or(0) != 0; }
};

// Asks the host its version (unless known holds one the host gave before: a host that
// reported 0 is asked again) and looks for its main window, then decides everything
// that follows.
HostProfile LearnHostProfile(HostServices& services, HostWindows& windows, std::optional<std::int32_t> known) noexcept;
