// The kit's recording host as the contract test's host. The machine's name sink is
// called by raw address, its stack measured like every other call into the machine;
// a position that the machine must never call ends the run, since its argument
// count, and so the stack after it, is unknown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/recording_host.h"

class ContractHost final : public kit::RecordingHost {
public:
    explicit ContractHost(std::int32_t probeAnswer = 1, std::int32_t version = 2)
        : RecordingHost(probeAnswer, version) {}

    void ListMachineNames(kit::DataOutput* sink) override;
    void Unexpected(int position) override;

    // Faults seen inside a service, e.g. a sink that broke the stack.
    std::vector<std::string> problems;
};
