/*
 * Hands the host one constant description and heap-made machines that share one HostWindows;
 * Destroy with flag 1 frees them.
 */
#include "module/entry_points.h"

#include <new>

#include "machine/host_windows.h"
#include "machine/keeper_machine.h"
#include "module/machine_description.h"

extern "C" const MachineDescription* GetInfo() noexcept { return &kMachineDescription; }

extern "C" MachineOps* CreateMachine() noexcept { return new (std::nothrow) KeeperMachine(HostWindows::OfProcess()); }
