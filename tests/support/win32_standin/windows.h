// A stand-in for the few Windows calls of the portable code, for native builds: a
// scripted desktop of windows with titles and children, which records what is read
// and what is asked to repaint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define CALLBACK
#define WINAPI
#define TRUE 1
#define FALSE 0
#define GW_CHILD 5

struct FakeWindow;
using HWND = FakeWindow*;
using BOOL = int;
using UINT = unsigned int;
using LPARAM = std::intptr_t;
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
struct RECT {
    long left, top, right, bottom;
};

BOOL EnumWindows(WNDENUMPROC test, LPARAM parameter);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC test, LPARAM parameter);
int GetWindowTextA(HWND window, char* buffer, int limit);
HWND GetWindow(HWND window, UINT relation);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// The desktop the stand-in serves.
struct FakeWindow {
    std::string title;
    std::vector<FakeWindow*> children;  // top of the Z order first
    int titleReads = 0;
    int repaints = 0;
    bool unreadable = false;  // GetWindowTextA fails and leaves the buffer as it was
    bool destroyed = false;   // off the desktop; calls on it fail, as on a stale handle
};

namespace fake_desktop {
// Empties the desktop and forgets every count. The windows it held stay in memory,
// destroyed, so that a handle somebody kept is still safe to pass.
void Reset();
// A new window, top-level when parent is null, at the bottom of its siblings' Z order.
HWND Create(const std::string& title, HWND parent = nullptr);
// Takes the window and its descendants off the desktop.
void Destroy(HWND window);
// Calls of EnumWindows and EnumChildWindows since the last Reset.
int Enumerations();
}  // namespace fake_desktop
