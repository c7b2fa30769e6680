/*
 * Answers the host's calls from a few plain fields that a program can set, after testing the
 * arguments or those fields with Check. A broken rule goes to the virtual Fault, so a derived
 * double decides what happens then.
 */
#include "tests/support/services_double.h"

#include <cstdio>
#include <cstdlib>

ServicesDouble::ServicesDouble(std::int32_t hostVersion, void* probe) : version(hostVersion), probeAnswer(probe) {}

// stderr is unbuffered, so the message is out before abort ends the program without flushing.
void ServicesDouble::Fault(const char* what) {
    std::fprintf(stderr, "host double: the machine broke a rule of the host: %s\n", what);
    std::abort();
}

void* ServicesDouble::ProbeExtendedServices(std::int32_t wave, std::int32_t level) {
    Check(wave == -2 && level == -2, "ProbeExtendedServices is asked with -2, -2");
    return probeAnswer;
}

void ServicesDouble::RegisterExtension(MachineOpsExt* extension) {
    Check(extension != nullptr, "an extension is registered");
    registered = extension;
}

HostMachine* ServicesDouble::ThisMachine() { return own_; }

void ServicesDouble::ApplyMachineSetting(HostMachine* machine, std::int32_t setting) {
    // Compared by address: until the derived double has called KeepOwnRecordAt, own_ is null.
    Check(machine == own_ && setting == 0, "the setting applies 0 to this machine");
}

std::int32_t ServicesDouble::HostVersion() {
    Check(probeAnswer != nullptr, "HostVersion is asked only after a nonzero probe");
    return version;
}

std::int32_t ServicesDouble::GetPosition() {
    // Both conditions count: with a null probe answer even version 2 is refused.
    Check(probeAnswer != nullptr && version >= 2, "GetPosition only on hosts of version 2 or later");
    return position;
}

void ServicesDouble::SetPosition(std::int32_t value) {
    Check(probeAnswer != nullptr && version >= 2, "SetPosition only on hosts of version 2 or later");
    position = value;
}

const char* ServicesDouble::GetMachineName(HostMachine*) {
    Fault("GetMachineName on a host with mute bytes");
    // Reached when a derived Fault returns instead of ending the program.
    return nullptr;
}

void ServicesDouble::MuteMachine(HostMachine*, bool) { Fault("MuteMachine on a host with mute bytes"); }

void ServicesDouble::RemapLoadedMachineName(char*, std::int32_t) {
    Fault("RemapLoadedMachineName on a host that renames nothing");
}

bool ServicesDouble::IsMachineMuted(HostMachine*) {
    Fault("IsMachineMuted on a host with mute bytes");
    return false;
}
