/*
 * Loads the DLL, looks up both exports, then calls GetInfo once and copies the display name out of
 * the description. The first step that fails ends the call with false and a one-line reason, so
 * the fields are complete only after true. CreateMachine is stored here, not called.
 */
#include "tools/demo_host/machine_library.h"

#include <cstdint>

#include "tools/demo_host/block_files.h"

namespace demo {

namespace {

using GetInfoFn = const std::int32_t* (*)();
using CreateMachineFn = void* (*)();
constexpr int kDescriptionName = 10;  // word of the description holding the display name

// Windows' two usual answers, in words; the code stays for a search.
std::string WhyNotLoaded(const std::string& path, DWORD code) {
    const std::string number = " (Windows error " + std::to_string(code) + ")";
    // Windows gives this code for a missing file and for a missing dependency alike; whether the
    // path itself can be read tells the two apart.
    if (code == ERROR_MOD_NOT_FOUND)
        return (CanRead(path) ? "a library that it needs cannot be found" : "no such file") + number;
    if (code == ERROR_BAD_EXE_FORMAT) return "not a 32-bit Windows DLL" + number;
    return "Windows error " + std::to_string(code);
}

}  // namespace

bool OpenMachineLibrary(const std::string& path, MachineLibrary& library, std::string& error) {
    library.module = LoadLibraryA(path.c_str());
    if (!library.module) {
        // Taken before the message is built, since later calls may overwrite it.
        const DWORD code = GetLastError();
        error = path + ": cannot load the machine library: " + WhyNotLoaded(path, code);
        return false;
    }
    auto getInfo = reinterpret_cast<GetInfoFn>(reinterpret_cast<void*>(GetProcAddress(library.module, "GetInfo")));
    library.createMachine =
        reinterpret_cast<CreateMachineFn>(reinterpret_cast<void*>(GetProcAddress(library.module, "CreateMachine")));
    if (!getInfo || !library.createMachine) {
        error = path + ": the library does not export GetInfo and CreateMachine";
        return false;
    }
    const std::int32_t* description = getInfo();
    // The word holds an address as a 32-bit integer, so this cast needs a 32-bit build.
    const char* name = description ? reinterpret_cast<const char*>(description[kDescriptionName]) : nullptr;
    if (!name || !*name) {
        error = path + ": the machine description has no name";
        return false;
    }
    library.machineName = name;
    return true;
}

}  // namespace demo
