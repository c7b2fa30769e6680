// The host's main window and machine view, found by their titles once per process
// and shared by every machine, so that a restore can have the view repainted and
// what the machine shows the musician stands in front of the host. Only windows of
// this very process are the host's: a host running beside another program, or
// beside another host, never takes the other's windows for its own. The main
// window's class tells one host apart: ReBuzz, whose engine makes the window itself.
//
// Threads: every machine's init looks them up on the user interface's thread, while
// another machine's restore may repaint the view on the audio thread. So a lookup
// fills a value of its own and publishes it once, whole; nothing is written after,
// and readers read only what was published.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "machine/host_profile.h"

class HostWindows {
public:
    // What a lookup found.
    struct Found {
        HWND mainWindow = nullptr;
        HWND machineView = nullptr;  // null when the main window had none at the lookup
        bool reBuzzEngine = false;   // the main window is of the window class of ReBuzz's engine
    };

    // The one set of handles of this process.
    static HostWindows& OfProcess() noexcept;

    constexpr HostWindows() noexcept = default;
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;

    // [main-thread] Searches the desktop until the main window has been found, and
    // publishes what it found then; from then on returns that at once. Returns what
    // this lookup found (nothing: no main window yet). Nothing published is ever
    // cleared or replaced.
    Found Lookup() noexcept;

    // [any thread] What a lookup published; nothing until one found the main window.
    Found Published() const noexcept;

    // [any thread] Asks Windows to repaint the machine view, when it is known.
    void RepaintMachineView() const noexcept;

    // An information box with one OK button, owned by the main window when it is
    // known, so that it stays in front of the host and blocks only it; standing in
    // front of everything as well where the host asks it. Returns when the musician
    // closes it.
    void ShowInformation(const char* title, const char* text, HostProfile::AboutBox stands) const noexcept;

    HWND MainWindow() const noexcept { return Published().mainWindow; }
    HWND MachineView() const noexcept { return Published().machineView; }
    bool MainWindowIsReBuzzEngine() const noexcept { return Published().reBuzzEngine; }

private:
    enum class State : std::uint8_t {
        Searching,   // nothing published
        Publishing,  // one lookup writes found_: another that found the window too writes nothing
        Published,   // found_ is written, and stays as it is
    };

    static BOOL CALLBACK TestTopLevel(HWND window, LPARAM found) noexcept;
    static BOOL CALLBACK TestDescendant(HWND window, LPARAM found) noexcept;

    std::atomic<State> state_{State::Searching};
    Found found_;  // read only once state_ says Published
};
