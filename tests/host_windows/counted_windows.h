// Real windows for the window tests, each counting what it is sent: paints,
// background erases and title reads (GetWindowTextA on a window of this process
// sends it WM_GETTEXT). Every window is visible and has a client area of its own,
// so that an invalidated window really receives WM_PAINT.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct WindowCounts {
    int paints = 0;
    int erases = 0;
    int titleReads = 0;
};

namespace counted_windows {

// A visible top-level window, in the next free quarter of the screen.
HWND TopLevel(const std::string& title);
// A visible child in the next free slot of its parent's client area. Each new
// child goes below its older siblings, so siblings stand in creation order.
HWND Child(HWND parent, const std::string& title);

WindowCounts& Of(HWND window);
// Forgets every count.
void ResetCounts();
// Title reads of all windows made here, together.
int TitleReads();
// The windows made here that received WM_PAINT since the last reset.
std::vector<HWND> Painted();

// Dispatches messages until none has arrived for a while, paints included.
void Settle();

// The order in which Windows enumerates: this test's top-level windows (allCount:
// how many windows EnumWindows visited, the desktop's own and other programs' too),
// and the descendants of one window.
std::vector<HWND> EnumeratedTopLevel(int* allCount = nullptr);
std::vector<HWND> EnumeratedDescendants(HWND parent);

// A readable name for reports: the title, shortened. Counts as a read.
std::string Describe(HWND window);

}  // namespace counted_windows
