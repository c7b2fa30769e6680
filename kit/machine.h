// One machine of the DLL, driven as a host drives it: the host writes its services
// pointer at byte 20 of the object before init, and calls the machine's table by
// position, thiscall, with the object in ECX.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/keeper_dll.h"
#include "kit/services_table.h"
#include "kit/streams.h"

namespace kit {

// Positions of the machine's table that the host programs call.
enum MachineOpsPosition : int {
    kDestroy = 0,  // (flags): flags 1 frees the object too
    kInit = 1,     // (DataInput* or null)
    kTick = 2,     // ()
    kSave = 6,     // (DataOutput* or null)
    kCommand = 8,  // (index of an entry of the command text)
};
// Positions of the machine's extended face (the one it registers at init) that hosts call.
enum MachineOpsExtPosition : int {
    kImportFinished = 45,  // (): the end of an open, an import or a clone
};
constexpr std::size_t kServicesOffset = 20;

class Machine {
public:
    // CreateMachine, then the services pointer. A null machine is a set-up failure: Abort.
    Machine(const KeeperDll& dll, HostServicesTable& services);
    // A machine created already; its services are given later.
    explicit Machine(void* created);
    ~Machine();  // destroy with flags 1, as a host deletes a machine
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    void GiveServices(HostServicesTable& services);
    void Init(DataInput* input);
    void Tick();
    void Save(DataOutput* output);
    void Command(std::int32_t index);

    void* Object() const { return self_; }
    // The address at a position of the machine's table.
    const void* Entry(int position) const;

private:
    void* self_;
};

}  // namespace kit
