// The machine's library as a host opens it: loaded by its path, its two exports
// found, and the machine's name read from the description that GetInfo gives.
#pragma once

#include <windows.h>

#include <string>

namespace demo {

struct MachineLibrary {
    HMODULE module = nullptr;
    void* (*createMachine)() = nullptr;
    std::string machineName;
};

// On failure sets error to one line that names the path and says what is wrong.
bool OpenMachineLibrary(const std::string& path, MachineLibrary& library, std::string& error);

}  // namespace demo
