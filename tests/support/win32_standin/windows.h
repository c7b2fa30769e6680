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
};

namespace fake_desktop {
// Empties the desktop and forgets every count.
void Reset();
// A new window, top-level when parent is null; it lives until the next Reset.
HWND Create(const std::string& title, HWND parent = nullptr);
// Calls of EnumWindows and EnumChildWindows since the last Reset.
int Enumerations();
}  // namespace fake_desktop
