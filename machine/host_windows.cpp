#include "machine/host_windows.h"

#include <cstring>

namespace {

constexpr int kTopLevelTitleLimit = 1000;    // so at most 999 characters of a title are searched
constexpr int kDescendantTitleLimit = 1024;

// The class of the hidden main window that ReBuzz's engine makes: its 32-bit engine,
// the one that loads this machine, names it ...64..., its 64-bit one ...32...
bool IsReBuzzEngineClass(const char* name) noexcept {
    return std::strcmp(name, "ReBuzzEngine64Class") == 0 || std::strcmp(name, "ReBuzzEngine32Class") == 0;
}

// The plain ASCII rule, whatever the process's locale: only A to Z are folded.
bool EqualsIgnoringAsciiCase(const char* text, const char* word) noexcept {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (; *text && *word; ++text, ++word)
        if (lower(static_cast<unsigned char>(*text)) != lower(static_cast<unsigned char>(*word))) return false;
    return *text == *word;
}

}  // namespace

HostWindows& HostWindows::OfProcess() noexcept {
    static constinit HostWindows windows;
    return windows;
}

void HostWindows::Lookup() noexcept {
    if (mainWindow_) return;
    EnumWindows(&TestTopLevel, reinterpret_cast<LPARAM>(this));
    if (!mainWindow_) return;
    char className[257] = {};  // class names are at most 256 characters
    GetClassNameA(mainWindow_, className, static_cast<int>(sizeof className));
    engineWindow_ = IsReBuzzEngineClass(className);
    EnumChildWindows(mainWindow_, &TestDescendant, reinterpret_cast<LPARAM>(this));
}

void HostWindows::RepaintMachineView() const noexcept {
    if (machineView_) InvalidateRect(machineView_, nullptr, FALSE);
}

void HostWindows::ShowInformation(const char* title, const char* text, UINT flags) const noexcept {
    MessageBoxA(mainWindow_, text, title, flags);
}

BOOL CALLBACK HostWindows::TestTopLevel(HWND window, LPARAM self) noexcept {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    char buf[1024] = {};
    GetWindowTextA(window, buf, kTopLevelTitleLimit);
    if (!std::strstr(buf, "- Buzz -")) return TRUE;
    reinterpret_cast<HostWindows*>(self)->mainWindow_ = window;
    return FALSE;
}

BOOL CALLBACK HostWindows::TestDescendant(HWND window, LPARAM self) noexcept {
    char buf[1024] = {};
    GetWindowTextA(window, buf, kDescendantTitleLimit);
    if (!EqualsIgnoringAsciiCase(buf, "Machines")) return TRUE;
    HWND& view = reinterpret_cast<HostWindows*>(self)->machineView_;
    view = GetWindow(window, GW_CHILD);
    return view ? FALSE : TRUE;
}
