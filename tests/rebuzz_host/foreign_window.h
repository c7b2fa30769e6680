// Another program's hidden, topmost " - Buzz -" window, as another host's engine or
// any other program may hold one on the same desktop: this program started again,
//   rebuzz_host_test <dll> hold_window <class> <id of the process to outlive>
// holds it in a process of its own until it is asked to close or that process ends.
#pragma once

#include <windows.h>

namespace rebuzz {

constexpr char kHoldWindowArgument[] = "hold_window";

// In the holding process: makes the window, keeps it, and returns the exit status.
int HoldWindow(const char* className, const char* parentId);

// In a case's process, before the machine's first init: starts the holder on this
// desktop and returns its window once FindWindow from here sees it, owned by that
// other process. A window that does not come is a set-up failure (Abort).
HWND StartForeignWindow(const char* className);
// Closes the window and waits for its process to end; ends it if it lingers.
void EndForeignWindow();

// The set-ups of a host's shape beside such a window, which comes first in the order
// of the search: the original host's beside one of a plain class and one of ReBuzz's
// engine class, ReBuzz's engine beside one of a plain class.
void MakeOriginalWindowsBesidePlainForeign();
void MakeOriginalWindowsBesideEngineForeign();
void MakeReBuzz64WindowsBesidePlainForeign();

}  // namespace rebuzz
