#include "machine/host_profile.h"

#include "host/host_services.h"
#include "machine/host_windows.h"

namespace {

// A host that offers no version answers the probe with 0.
std::int32_t AskVersion(HostServices& services) noexcept {
    return services.ProbeExtendedServices(-2, -2) ? services.HostVersion() : 1;
}

}  // namespace

HostProfile LearnHostProfile(HostServices& services, HostWindows& windows, std::int32_t knownVersion) noexcept {
    HostProfile profile;
    profile.version = knownVersion != 0 ? knownVersion : AskVersion(services);
    profile.position = profile.version >= 2 ? HostProfile::Position::Services : HostProfile::Position::FixedPlace;
    profile.mute = MuteAccess::RecordByte(profile.version);
    windows.Lookup();
    if (!windows.MainWindowIsReBuzzEngine()) return profile;

    // ReBuzz: its records hold no mute byte, it sets the position to 0 after every
    // open (and an import would move the current song's), its own window waits for
    // the About box in another process, it ends every load with ImportFinished, and
    // its engine remembers the record it first gave for each name.
    profile.rebuzz = true;
    profile.mute = MuteAccess::HostCalls(&services);
    profile.lookup = MachineLookup::RememberedByName();
    profile.position = HostProfile::Position::NeverSet;
    profile.aboutBoxFlags |= MB_TOPMOST | MB_SETFOREGROUND;
    profile.restore = HostProfile::Restore::OnImportFinished;
    profile.renamesOnImport = true;
    return profile;
}
