// The top-level windows that a host's process holds when the machine looks for the
// host's main window.
#pragma once

#include <windows.h>

#include <vector>

namespace rebuzz {

// ReBuzz's engine window: hidden, WS_EX_TOPMOST, WS_OVERLAPPEDWINDOW, titled
// " - Buzz -", of the given class, with no child window.
HWND MakeEngineWindow(const char* className);
// Any other top-level window of this process.
HWND MakeTopLevel(const char* className, const char* title, DWORD exStyle, bool visible);

// The top-level windows of this desktop in the order EnumWindows visits them.
std::vector<HWND> EnumeratedTopLevel();
// The first of them whose title holds "- Buzz -", as the machine's lookup finds it.
HWND FirstBuzzTitled();

}  // namespace rebuzz
