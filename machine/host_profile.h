// What the machine knows of the host it runs in, learnt once in init where it is
// learnt (the version from the host's services, the host from its main window) and
// handed as a value to the parts that act on it. Where no main window is found, the
// original host's rules hold.
#pragma once

#include <windows.h>

#include <cstdint>

#include "persist/machine_lookup.h"
#include "persist/mute_access.h"

class HostServices;
class HostWindows;

struct HostProfile {
    // When the stored mute states go back into the song.
    enum class Restore : std::uint8_t {
        OnSecondTick,       // the second tick after the load
        OnImportFinished,   // when the host says its load has ended, never on a tick
    };
    // Whether and where the stored position is set; save reads it from the same place.
    enum class Position : std::uint8_t {
        FixedPlace,   // hosts below version 2: a word of the host's memory
        Services,     // version 2 and later: GetPosition and SetPosition
        NeverSet,     // read through GetPosition; the host sets its own after a load
    };

    std::int32_t version = 0;  // 0: not yet known; 1: the host offers no version
    bool rebuzz = false;       // the main window is ReBuzz's engine window
    MuteAccess mute;           // the record byte of a host of unknown version, until init
    MachineLookup lookup;      // every FindMachine answered afresh, unless the host remembers them
    Position position = Position::FixedPlace;
    UINT aboutBoxFlags = MB_OK | MB_ICONINFORMATION;
    Restore restore = Restore::OnSecondTick;
    // Names of an import come in renamed: the restore asks the host for each stored one.
    bool renamesOnImport = false;
};

// Asks the host its version (unless knownVersion, a nonzero one learnt before, is
// given) and looks for its main window, then decides everything that follows.
HostProfile LearnHostProfile(HostServices& services, HostWindows& windows, std::int32_t knownVersion) noexcept;
