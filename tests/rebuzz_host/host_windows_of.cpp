/*
 * Makes the windows of a host's process and reads back how they stand. The search order is that of
 * EnumWindows, which follows the Z-order, so the topmost style and SetWindowPos decide which
 * window is found first. Each set-up stores its main window in g_mainWindow, and the original
 * host's also its view in g_machineView, then checks the arrangement and aborts on a mismatch. The
 * accessors return these handles, so a set-up must have run before them.
 */
#include "tests/rebuzz_host/host_windows_of.h"

#include <string>

#include "kit/expect.h"
#include "kit/message_pump.h"
#include "kit/window_text.h"

namespace rebuzz {

using kit::Abort;
using kit::ClassOf;
using kit::Note;
using kit::TitleOf;

namespace {

constexpr char kOriginalClass[] = "HostMainFrame";
constexpr char kMachineViewClass[] = "HostMachineView";

HWND g_mainWindow = nullptr;
HWND g_machineView = nullptr;
int g_machineViewPaints = 0;

LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // The paints during set-up count too, so a case must reset the counter before it counts
        // its own.
        ++g_machineViewPaints;
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);  // validates, so the paint is not sent again
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterOnce(const char* className, WNDPROC procedure = &DefWindowProcA) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    // Registering a class name twice fails, so a known class is left as it is. The first
    // registration settles the procedure: a later call with another one changes nothing.
    if (GetClassInfoExA(GetModuleHandleA(nullptr), className, &existing)) return;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // Windows takes a system colour index in place of a brush handle only with 1 added.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

BOOL CALLBACK Collect(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    // TRUE keeps EnumWindows going; FALSE would end the list at this window.
    return TRUE;
}

// The class must be registered beforehand: unlike MakeTopLevel, this does not do it.
HWND MakeChild(HWND parent, const char* className, const char* title, int width, int height) {
    return CreateWindowExA(0, className, title, WS_CHILD | WS_VISIBLE, 8, 8, width, height, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

void MakeReBuzzWindows(const char* className) {
    g_mainWindow = MakeEngineWindow(className);
    if (!g_mainWindow) Abort(std::string("cannot create the engine window of class ") + className);
    // Limited to this process, as another program's window with such a title may stand before it
    // on the desktop.
    if (FirstBuzzTitled(GetCurrentProcessId()) != g_mainWindow)
        Abort("the engine window is not this process's first window titled \"- Buzz -\"");
    if (ClassOf(g_mainWindow) != className || TitleOf(g_mainWindow) != " - Buzz -")
        Abort("the engine window reads back as class " + ClassOf(g_mainWindow) + ", title \"" +
              TitleOf(g_mainWindow) + "\"");
    // The styles are read back from the window itself, so the check covers what Windows made of
    // the request and not the request alone.
    const LONG exStyle = GetWindowLongA(g_mainWindow, GWL_EXSTYLE);
    if (IsWindowVisible(g_mainWindow) || !(exStyle & WS_EX_TOPMOST) || GetWindow(g_mainWindow, GW_CHILD))
        Abort("the engine window is not hidden, topmost and childless");
    Note(std::string("main window: hidden, WS_EX_TOPMOST, no child, class ") + className + ", title \" - Buzz -\"");
}

}  // namespace

HWND MakeTopLevel(const char* className, const char* title, DWORD exStyle, bool visible) {
    RegisterOnce(className);
    HWND window = CreateWindowExA(exStyle, className, title, WS_OVERLAPPEDWINDOW, 40, 40, 480, 360, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    // WS_OVERLAPPEDWINDOW does not include WS_VISIBLE, so the window stays hidden until this call
    // shows it.
    if (window) ShowWindow(window, visible ? SW_SHOWNORMAL : SW_HIDE);
    return window;
}

HWND MakeEngineWindow(const char* className) { return MakeTopLevel(className, " - Buzz -", WS_EX_TOPMOST, false); }

std::vector<HWND> EnumeratedTopLevel() {
    std::vector<HWND> windows;
    EnumWindows(&Collect, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND FirstBuzzTitled(DWORD processId) {
    for (HWND window : EnumeratedTopLevel()) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // Process id 0 lets the windows of all processes through.
        if (processId != 0 && owner != processId) continue;
        // Part of the title is enough: " - Buzz -" and "song - Buzz - original" both match,
        // "engine" does not.
        if (TitleOf(window).find("- Buzz -") != std::string::npos) return window;
    }
    return nullptr;
}

int PlaceInSearch(HWND window) {
    const std::vector<HWND> order = EnumeratedTopLevel();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == window) return static_cast<int>(i);
    return -1;
}

void MakeReBuzz64Windows() { MakeReBuzzWindows("ReBuzzEngine64Class"); }
void MakeReBuzz32Windows() { MakeReBuzzWindows("ReBuzzEngine32Class"); }

void MakeOriginalWindows() {
    // Has an engine's class but not the title, and being topmost it comes before the main window:
    // a search by class alone would stop here.
    HWND before = MakeTopLevel("ReBuzzEngine64Class", "engine", WS_EX_TOPMOST, false);
    g_mainWindow = MakeTopLevel(kOriginalClass, "song - Buzz - original", 0, true);
    // Has both the class and the title of an engine, so only its place after the main window keeps
    // FirstBuzzTitled from returning it. SetWindowPos below sends it to the bottom for that
    // reason.
    HWND after = MakeTopLevel("ReBuzzEngine32Class", " - Buzz -", 0, false);
    if (!before || !g_mainWindow || !after) Abort("cannot create the original host's windows");
    SetWindowPos(after, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    RegisterOnce(kOriginalClass);
    // The counting procedure has to be in place before the view is created, or its first paints
    // would go uncounted.
    RegisterOnce(kMachineViewClass, &CountPaints);
    HWND machines = MakeChild(g_mainWindow, kOriginalClass, "Machines", 400, 280);
    // A WS_CHILD window needs a parent, so no view is tried when the "Machines" window failed, and
    // the one test below covers both.
    g_machineView = machines ? MakeChild(machines, kMachineViewClass, "", 360, 240) : nullptr;
    if (!g_machineView) Abort("cannot create the original host's \"Machines\" window and its view");
    // New visible windows still have to be painted. Working that off here means that an update
    // region seen later was asked for after the set-up.
    SettleWindows();
    if (MachineViewAwaitsPaint()) Abort("the machine view still awaits its first paint");

    if (FirstBuzzTitled(GetCurrentProcessId()) != g_mainWindow)
        Abort("the original host's main window is not this process's first titled \"- Buzz -\"");
    const int main = PlaceInSearch(g_mainWindow);
    // Places 3, 7 and 20 for before, main and after pass. A window that was not found has place
    // -1: the first test catches that for before, the last one for after, since main was found
    // above and is at least 0.
    if (PlaceInSearch(before) < 0 || PlaceInSearch(before) > main || PlaceInSearch(after) < main)
        Abort("the windows of the engine's classes do not stand before and after the main window in the search");
    Note("main window: class " + std::string(kOriginalClass) + " at place " + std::to_string(main) +
         " of the search, its \"Machines\" window with the view; ReBuzzEngine64Class \"engine\" at " +
         std::to_string(PlaceInSearch(before)) + ", ReBuzzEngine32Class \" - Buzz -\" at " +
         std::to_string(PlaceInSearch(after)));
}

HWND MainWindow() { return g_mainWindow; }
HWND MachineView() { return g_machineView; }
int MachineViewPaints() { return g_machineViewPaints; }
void ResetMachineViewPaints() { g_machineViewPaints = 0; }

// With no rectangle and FALSE for erasing, GetUpdateRect only tells whether a region is pending
// and leaves it pending. Without a view the answer is false.
bool MachineViewAwaitsPaint() { return g_machineView && GetUpdateRect(g_machineView, nullptr, FALSE); }

void SettleWindows() {
    // UpdateWindow sends WM_PAINT to the main window at once if it has an update region, without
    // going through the queue; the pump then dispatches the rest.
    if (g_mainWindow) UpdateWindow(g_mainWindow);
    kit::PumpMessagesUntilQuiet(10);
}

}  // namespace rebuzz
