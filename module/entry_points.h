// The two exports by which the host finds the machine.
#pragma once

struct MachineDescription;
class MachineOps;

extern "C" {
const MachineDescription* GetInfo() noexcept;
MachineOps* CreateMachine() noexcept;  // null when no memory is left
}
