// One machine of the DLL, created and destroyed as the kit does, and driven through
// its table with the stack measured around every call: a host built by another
// compiler notices a callee that pops the wrong amount or keeps EBX, ESI or EDI.
#pragma once

#include <cstdint>
#include <vector>

#include "host_kit/machine.h"
#include "rebuzz_host.h"

namespace rebuzz {

class DrivenMachine {
public:
    DrivenMachine(const host_kit::KeeperDll& dll, host_kit::HostServicesTable& services, std::vector<StackSeen>& stacks)
        : machine_(dll, services), stacks_(stacks) {}

    void Init(host_kit::DataInput* input) { Call("Init", host_kit::kInit, {Word(input)}); }
    void Tick() { Call("Tick", host_kit::kTick, {}); }
    void Save(host_kit::DataOutput* output) { Call("Save", host_kit::kSave, {Word(output)}); }
    void Command(std::int32_t index) { Call("Command", host_kit::kCommand, {static_cast<std::uint32_t>(index)}); }
    // Through the extended face that the machine registered at init, as the host holds it.
    void ImportFinished(const void* extendedFace);

private:
    static std::uint32_t Word(const void* pointer) { return static_cast<std::uint32_t>(host_kit::WordOf(pointer)); }
    void Call(const char* name, int position, std::initializer_list<std::uint32_t> arguments);

    host_kit::Machine machine_;
    std::vector<StackSeen>& stacks_;
};

}  // namespace rebuzz
