#include "tools/demo/host/machine_library.h"

#include <cstdint>

#include "kit/bounded_file.h"
#include "kit/windows_text.h"

namespace demo {

namespace {

constexpr int kDescriptionName = 10;  // word of the description holding the display name

// Windows' usual answers, in words, and Windows' own words for the rest; the code
// stays for a search.
std::string WhyNotLoaded(DWORD code) {
    const std::string number = " (Windows error " + std::to_string(code) + ")";
    if (code == ERROR_MOD_NOT_FOUND) return "a library that it needs cannot be found" + number;
    if (code == ERROR_BAD_EXE_FORMAT) return "not a 32-bit Windows DLL" + number;
    if (code == ERROR_FILENAME_EXCED_RANGE) return "the path is too long for Windows" + number;
    // A file that Windows takes for a program but cannot map, a .debug file among them.
    return "not a loadable 32-bit DLL: " + kit::WindowsMessage(code) + number;
}

}  // namespace

bool OpenMachineLibrary(const std::string& path, MachineLibrary& library, std::string& error) {
    // A device, a pipe or a huge file is named before Windows' loader is given it.
    if (!kit::CheckBoundedFile(path, kMachineDll, error)) return false;
    std::string why;
    if (!library.dll.Load(path, why)) {
        const DWORD code = library.dll.LoadErrorCode();
        error = path + ": " +
                (code ? "cannot load the machine library: " + WhyNotLoaded(code)
                      : std::string("the library does not export GetInfo and CreateMachine"));
        return false;
    }
    const auto* description = static_cast<const std::int32_t*>(library.dll.GetInfo());
    const char* name = description ? reinterpret_cast<const char*>(description[kDescriptionName]) : nullptr;
    if (!name || !*name) {
        error = path + ": the machine description has no name";
        return false;
    }
    library.machineName = name;
    return true;
}

}  // namespace demo
