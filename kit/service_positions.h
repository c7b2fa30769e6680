// The positions of the host's service table that a machine calls, counted from 0,
// and which of them each shape of host offers: the one list of each, for the hosts'
// defaults, their checks and the messages that name the positions.
#pragma once

#include <span>
#include <string>

namespace kit {

// Positions of the table, for messages and checks.
enum ServicePosition : int {
    kProbeExtendedServices = 16,
    kRegisterExtension = 29,
    kThisMachine = 34,
    kApplyMachineSetting = 39,
    kListMachineNames = 43,
    kFindMachine = 44,
    kGetMachineName = 46,
    kHostVersion = 48,
    kGetPosition = 49,
    kSetPosition = 50,
    kMuteMachine = 93,
    kRemapLoadedMachineName = 121,
    kIsMachineMuted = 122,
    kServicePositions = 137,
};

// The services that a machine calls on the original host, which keeps each mute
// state in the machine's record and renames nothing on an import. Any other call
// there is a stray one, of a named service or not.
constexpr int kOriginalHostCalls[] = {kProbeExtendedServices, kRegisterExtension, kThisMachine,
                                      kApplyMachineSetting,   kListMachineNames,  kFindMachine,
                                      kHostVersion,           kGetPosition,       kSetPosition};

// Every service that a machine calls on some host: the original host's, and those
// of a host that keeps the mute states itself and renames the machines of an
// imported song (ReBuzz). Any other position is a stray call on every host.
constexpr int kServicesCalled[] = {kProbeExtendedServices, kRegisterExtension, kThisMachine,  kApplyMachineSetting,
                                   kListMachineNames,      kFindMachine,       kGetMachineName, kHostVersion,
                                   kGetPosition,           kSetPosition,       kMuteMachine,  kRemapLoadedMachineName,
                                   kIsMachineMuted};

constexpr bool OriginalHostCalls(int position) {
    for (int call : kOriginalHostCalls)
        if (call == position) return true;
    return false;
}

// Positions as messages name them: "16 29 34".
inline std::string PositionsText(std::span<const int> positions) {
    std::string text;
    for (int position : positions) {
        if (!text.empty()) text += ' ';
        text += std::to_string(position);
    }
    return text;
}

}  // namespace kit
