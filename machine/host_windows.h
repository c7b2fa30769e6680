// The host's main window and machine view, found by their titles once per process
// and shared by every machine, so that a restore can have the view repainted and
// what the machine shows the musician stands in front of the host. Only windows of
// this very process are the host's: a host running beside another program, or
// beside another host, never takes the other's windows for its own. The main
// window's class tells one host apart: ReBuzz, whose engine makes the window itself.
#pragma once

#include <windows.h>

class HostWindows {
public:
    // The one set of handles of this process.
    static HostWindows& OfProcess() noexcept;

    constexpr HostWindows() noexcept = default;
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;

    // Searches the desktop until the main window has been found; from then on returns
    // at once. Neither handle is ever cleared or replaced.
    void Lookup() noexcept;

    // Asks Windows to repaint the machine view, when it is known.
    void RepaintMachineView() const noexcept;

    // A message box of the given flags, owned by the main window when it is known,
    // so that it stays in front of the host and blocks only it. Returns when the
    // musician closes it.
    void ShowInformation(const char* title, const char* text, UINT flags) const noexcept;

    HWND MainWindow() const noexcept { return mainWindow_; }
    HWND MachineView() const noexcept { return machineView_; }
    // The main window found is of the window class of ReBuzz's engine.
    bool MainWindowIsReBuzzEngine() const noexcept { return engineWindow_; }

private:
    static BOOL CALLBACK TestTopLevel(HWND window, LPARAM self) noexcept;
    static BOOL CALLBACK TestDescendant(HWND window, LPARAM self) noexcept;

    HWND mainWindow_ = nullptr;
    HWND machineView_ = nullptr;
    bool engineWindow_ = false;
};
