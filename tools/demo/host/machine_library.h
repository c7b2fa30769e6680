// The machine's library as a host opens it: loaded through the kit by its
// path, its two exports found, and the machine's name read from the description
// that GetInfo gives.
#pragma once

#include <string>

#include "kit/bounded_file.h"
#include "kit/keeper_dll.h"

namespace demo {

// A machine's DLL is a plug-in of some hundred KiB; a host maps it whole.
constexpr kit::FileKind kMachineDll{"machine's DLL", 8 * 1024 * 1024};

struct MachineLibrary {
    kit::KeeperDll dll;
    std::string machineName;
};

// On failure sets error to one line that names the path and says what is wrong,
// Windows' reason in words. The file is checked as a file of its kind first.
bool OpenMachineLibrary(const std::string& path, MachineLibrary& library, std::string& error);

}  // namespace demo
