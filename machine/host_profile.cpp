#include "machine/host_profile.h"

#include "host/host_services.h"
#include "machine/host_windows.h"

namespace {

// A host that offers no version answers the probe with 0.
std::int32_t AskVersion(HostServices& services) noexcept {
    return services.ProbeExtendedServices(-2, -2) ? services.HostVersion() : 1;
}

}  // namespace

HostProfile LearnHostProfile(HostServices& services, HostWindows& windows, std::optional<std::int32_t> known) noexcept {
    HostProfile profile;
    const std::int32_t version = known.value_or(0) != 0 ? *known : AskVersion(services);
    profile.version = version;
    profile.position = version >= 2 ? HostProfile::Position::Services : HostProfile::Position::FixedPlace;
    profile.mute = MuteAccess::RecordByte(version);
    if (!windows.Lookup().reBuzzEngine) return profile;

    // ReBuzz: its records hold no mute byte, it sets the position to 0 after every
    // open (and an import would move the current song's), its own window waits for
    // the About box in another process, it ends every load with ImportFinished (and
    // renames an import's machines where the song has their names), and its engine
    // remembers the record it first gave for each name.
    profile.mute = MuteAccess::HostCalls(&services);
    profile.lookup = MachineLookup::RememberedByName();
    profile.position = HostProfile::Position::NeverSet;
    profile.aboutBox = HostProfile::AboutBox::InFrontOfEverything;
    profile.restore = HostProfile::Restore::OnImportFinished;
    return profile;
}
