// The top-level windows that a host's process holds when the machine looks for the
// host's main window, made before the machine's first init (the machine looks once
// per process), and what the cases read of them.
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
// The first of them whose title holds "- Buzz -"; with a process id, the first of
// that process's.
HWND FirstBuzzTitled(DWORD processId = 0);
// Where a window stands in the order of the search, or -1.
int PlaceInSearch(HWND window);

// The set-ups of the cases' processes. Each ends the process (Abort) when the
// windows do not stand as the case needs them.
// ReBuzz's engine, of either class: its window is the main window, and no other
// window of this process has "- Buzz -" in its title.
void MakeReBuzz64Windows();
void MakeReBuzz32Windows();
// The original host: a visible main window of another class, holding a visible
// "Machines" window whose child is the machine view; around it two windows of the
// engine's classes that are not the main window: one before it in the order of the
// search whose title lacks "- Buzz -", one after it that has it.
void MakeOriginalWindows();

// The main window that the set-up made.
HWND MainWindow();
// The original host's machine view (null in ReBuzz's shape), and the WM_PAINT it has
// been sent since the last reset.
HWND MachineView();
int MachineViewPaints();
void ResetMachineViewPaints();
// Whether the view has an update region: something asked for it to be repainted.
bool MachineViewAwaitsPaint();
// Dispatches this thread's messages, paints included, until none has come for a while.
void SettleWindows();

}  // namespace rebuzz
