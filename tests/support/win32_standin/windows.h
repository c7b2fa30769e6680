// A stand-in for the few Windows calls of the portable code, for native builds: a
// scripted desktop of windows with titles, classes and children, which records what
// is read, what is asked to repaint and every message box shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#define CALLBACK
#define WINAPI
#define TRUE 1
#define FALSE 0
#define GW_CHILD 5
#define MB_OK 0x00000000u
#define MB_ICONINFORMATION 0x00000040u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u
#define IDOK 1

struct FakeWindow;
using HWND = FakeWindow*;
using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LPARAM = std::intptr_t;
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
struct RECT {
    long left, top, right, bottom;
};

BOOL EnumWindows(WNDENUMPROC test, LPARAM parameter);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC test, LPARAM parameter);
int GetWindowTextA(HWND window, char* buffer, int limit);
int GetClassNameA(HWND window, char* buffer, int limit);
HWND GetWindow(HWND window, UINT relation);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
DWORD GetWindowThreadProcessId(HWND window, DWORD* process);
DWORD GetCurrentProcessId();
BOOL SwitchToThread();

// The desktop the stand-in serves.
struct FakeWindow {
    std::string title;
    DWORD processId = 0;  // the process that made it: this one unless a test says otherwise
    std::string className = "Window";
    std::vector<FakeWindow*> children;  // top of the Z order first
    int titleReads = 0;
    int classReads = 0;
    int repaints = 0;
    bool unreadable = false;  // GetWindowTextA fails and leaves the buffer as it was
    bool destroyed = false;   // off the desktop; calls on it fail, as on a stale handle
};

// A message box as the desktop saw it.
struct ShownMessageBox {
    HWND owner;
    std::string text;         // when it opened
    std::string textAtClose;  // read again from the caller's text when the musician closed it
    std::string caption;
    UINT type;
};

namespace fake_desktop {
// The id of the process the code runs in, and of another one beside it.
constexpr DWORD kThisProcess = 0x1F40;
constexpr DWORD kOtherProcess = 0x2A10;
// Empties the desktop and forgets every count. The windows it held stay in memory,
// destroyed, so that a handle somebody kept is still safe to pass.
void Reset();
// A new window, top-level when parent is null, at the bottom of its siblings' Z order.
HWND Create(const std::string& title, HWND parent = nullptr);
// Takes the window and its descendants off the desktop.
void Destroy(HWND window);
// Calls of EnumWindows and EnumChildWindows since the last Reset.
int Enumerations();
// Calls of SwitchToThread in the program's life, from any thread: a thread that
// waits for another gives up its turn so.
int ThreadSwitches();
// The message boxes shown since the last Reset, in order.
const std::vector<ShownMessageBox>& MessageBoxes();
// Runs while each later message box is open, as the host's own work goes on inside
// the box's message loop; the musician closes the box when it returns.
void WhileMessageBoxOpen(std::function<void()> run);
}  // namespace fake_desktop
