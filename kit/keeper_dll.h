// The machine's DLL as a host sees it: a library with two exports, GetInfo (the
// description record) and CreateMachine (a new machine object, or null).
#pragma once

#include <windows.h>

#include <string>

namespace kit {

class KeeperDll {
public:
    // Loads the library by its UTF-8 path (a Unix path is given Wine's drive Z:, the
    // Unix root) and finds both exports; false, with the reason in error, when it cannot.
    bool Load(const std::string& path, std::string& error);

    // Windows' error code when LoadLibrary failed (126, 193, 206, ...); 0 when the
    // library loaded, its exports missing or not.
    DWORD LoadErrorCode() const { return loadError_; }

    const void* GetInfo() const { return getInfo_(); }
    void* CreateMachine() const { return create_(); }
    HMODULE Module() const { return module_; }
    const void* GetInfoAddress() const { return reinterpret_cast<const void*>(getInfo_); }
    const void* CreateMachineAddress() const { return reinterpret_cast<const void*>(create_); }

private:
    HMODULE module_ = nullptr;
    DWORD loadError_ = 0;
    const void* (*getInfo_)() = nullptr;
    void* (*create_)() = nullptr;
};

}  // namespace kit
