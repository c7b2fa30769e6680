// One machine of the DLL, created and destroyed as the kit does, and driven through
// its table with the stack measured around every call: a host built by another
// compiler notices a callee that pops the wrong amount or keeps EBX, ESI or EDI.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/machine.h"
#include "tests/rebuzz_host/rebuzz_host.h"

namespace rebuzz {

class DrivenMachine {
public:
    DrivenMachine(const kit::KeeperDll& dll, kit::HostServicesTable& services, std::vector<StackSeen>& stacks)
        : machine_(dll, services), stacks_(stacks) {}

    void Init(kit::DataInput* input) { Call("Init", kit::kInit, {Word(input)}); }
    void Tick() { Call("Tick", kit::kTick, {}); }
    void Save(kit::DataOutput* output) { Call("Save", kit::kSave, {Word(output)}); }
    void Command(std::int32_t index) { Call("Command", kit::kCommand, {static_cast<std::uint32_t>(index)}); }
    // Through the extended face that the machine registered at init, as the host holds it.
    void ImportFinished(const void* extendedFace);

private:
    static std::uint32_t Word(const void* pointer) { return static_cast<std::uint32_t>(kit::WordOf(pointer)); }
    void Call(const char* name, int position, std::initializer_list<std::uint32_t> arguments);

    kit::Machine machine_;
    std::vector<StackSeen>& stacks_;
};

}  // namespace rebuzz
