/*
 * Loads a library and looks up its two exports, keeping the module and both addresses. GetInfo and
 * CreateMachine call straight through these pointers, so Load must have returned true first.
 */
#include "kit/keeper_dll.h"

#include "kit/windows_text.h"

namespace kit {

bool KeeperDll::Load(const std::string& path, std::string& error) {
    const std::string windowsPath = path.starts_with("/") ? "Z:" + path : path;
    std::wstring wide;
    if (!WideText(windowsPath, wide)) {
        loadError_ = ERROR_INVALID_NAME;
        error = "the path of the DLL is not UTF-8 text";
        return false;
    }
    module_ = LoadLibraryW(wide.c_str());
    if (!module_) {
        // Read before the message is built, as later calls may change the thread's last error.
        loadError_ = GetLastError();
        error = "LoadLibrary failed for " + windowsPath + ", error " + std::to_string(loadError_);
        return false;
    }
    getInfo_ = reinterpret_cast<const void* (*)()>(reinterpret_cast<void*>(GetProcAddress(module_, "GetInfo")));
    create_ = reinterpret_cast<void* (*)()>(reinterpret_cast<void*>(GetProcAddress(module_, "CreateMachine")));
    if (!getInfo_ || !create_) {
        error = windowsPath + " does not export both GetInfo and CreateMachine";
        return false;
    }
    return true;
}

}  // namespace kit
