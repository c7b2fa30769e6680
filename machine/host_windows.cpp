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

HostWindows::Found HostWindows::Lookup() noexcept {
    if (state_.load(std::memory_order_acquire) == State::Published) return found_;
    Found found;
    EnumWindows(&TestTopLevel, reinterpret_cast<LPARAM>(&found));
    if (!found.mainWindow) return found;
    char className[257] = {};  // class names are at most 256 characters
    GetClassNameA(found.mainWindow, className, static_cast<int>(sizeof className));
    found.reBuzzEngine = IsReBuzzEngineClass(className);
    EnumChildWindows(found.mainWindow, &TestDescendant, reinterpret_cast<LPARAM>(&found));
    State searching = State::Searching;
    if (state_.compare_exchange_strong(searching, State::Publishing, std::memory_order_acquire)) {
        found_ = found;
        state_.store(State::Published, std::memory_order_release);
    }
    return found;
}

HostWindows::Found HostWindows::Published() const noexcept {
    if (state_.load(std::memory_order_acquire) != State::Published) return {};
    return found_;
}

void HostWindows::RepaintMachineView() const noexcept {
    const HWND view = Published().machineView;
    if (view) InvalidateRect(view, nullptr, FALSE);
}

void HostWindows::ShowInformation(const char* title, const char* text, HostProfile::AboutBox stands) const noexcept {
    UINT flags = MB_OK | MB_ICONINFORMATION;
    if (stands == HostProfile::AboutBox::InFrontOfEverything) flags |= MB_TOPMOST | MB_SETFOREGROUND;
    MessageBoxA(Published().mainWindow, text, title, flags);
}

BOOL CALLBACK HostWindows::TestTopLevel(HWND window, LPARAM found) noexcept {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    char buf[1024] = {};
    GetWindowTextA(window, buf, kTopLevelTitleLimit);
    if (!std::strstr(buf, "- Buzz -")) return TRUE;
    reinterpret_cast<Found*>(found)->mainWindow = window;
    return FALSE;
}

BOOL CALLBACK HostWindows::TestDescendant(HWND window, LPARAM found) noexcept {
    char buf[1024] = {};
    GetWindowTextA(window, buf, kDescendantTitleLimit);
    if (!EqualsIgnoringAsciiCase(buf, "Machines")) return TRUE;
    HWND& view = reinterpret_cast<Found*>(found)->machineView;
    view = GetWindow(window, GW_CHILD);
    return view ? FALSE : TRUE;
}
