/*
 * Makes real windows whose shared window procedure counts paints, erases and title reads in one
 * process-wide registry. TopLevel and Child register the class, create and place a window, then
 * record it; the other functions read or reset those records or ask Windows for its own
 * enumeration. Counting begins while a window is still being created, so a test that wants only
 * later messages settles the windows and then resets the counts. Windows are never removed from
 * the registry.
 */
#include "tests/host_windows/counted_windows.h"

#include <algorithm>
#include <map>

#include "kit/hex.h"
#include "kit/message_pump.h"
#include "kit/window_text.h"

namespace {

constexpr char kClassName[] = "CountedWindow";

// The maps are ordered by handle, so only the windows vector keeps the creation order that Painted
// reports.
struct Registry {
    std::map<HWND, WindowCounts> counts;
    std::vector<HWND> windows;          // in creation order
    std::map<HWND, int> childrenMade;   // slots taken in each parent
    std::map<HWND, int> depth;          // 0 for top-level windows
    int topLevelMade = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& counts = TheRegistry().counts;
    switch (message) {
    case WM_PAINT: {
        ++counts[window].paints;
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);  // validates, so the paint is not sent again
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        ++counts[window].erases;
        // Counted, then left to DefWindowProcA, which fills the background with the class brush.
        break;
    case WM_GETTEXT:
        ++counts[window].titleReads;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterOnce() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &CountingProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    // Windows takes a system colour as a class brush when it is given as the colour's index plus
    // one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);
    registered = true;
}

HWND Remember(HWND window, int depth) {
    auto& registry = TheRegistry();
    registry.windows.push_back(window);
    // Makes a zeroed entry if no message has been counted yet; counts already gathered during
    // creation stay as they are.
    registry.counts[window];
    registry.depth[window] = depth;
    return window;
}

BOOL CALLBACK Collect(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

namespace counted_windows {

HWND TopLevel(const std::string& title) {
    RegisterOnce();
    // Slots 0 to 3 start at (0,0), (320,0), (0,240) and (320,240), so windows of 300 by 220 do not
    // overlap. A fifth window returns to slot 0 and covers the first.
    const int slot = TheRegistry().topLevelMade++ % 4;
    HWND window = CreateWindowExA(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, (slot % 2) * 320,
                                  (slot / 2) * 240, 300, 220, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return Remember(window, 0);
}

HWND Child(HWND parent, const std::string& title) {
    RegisterOnce();
    auto& registry = TheRegistry();
    // A parent has room for three children side by side; a fourth takes slot 0 again.
    const int slot = registry.childrenMade[parent]++ % 3;
    const int depth = registry.depth[parent] + 1;
    RECT area;
    GetClientRect(parent, &area);
    // Odd depths share the width, even depths the height, so slots never overlap.
    const bool acrossWidth = depth % 2 == 1;
    // For a client area of 280 by 180 at depth 1, each slot is 93 wide and slot 2 starts at x 186.
    // The window is then made at (187,1), 91 by 178, one pixel inside its slot on each side.
    const int width = acrossWidth ? area.right / 3 : area.right;
    const int height = acrossWidth ? area.bottom : area.bottom / 3;
    const int x = acrossWidth ? slot * width : 0;
    const int y = acrossWidth ? 0 : slot * height;
    HWND window = CreateWindowExA(0, kClassName, title.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER, x + 1, y + 1,
                                  width - 2, height - 2, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return Remember(window, depth);
}

WindowCounts& Of(HWND window) { return TheRegistry().counts[window]; }

// Zeroes the counts but keeps the entries, so references given out by Of stay valid.
void ResetCounts() {
    for (auto& [window, counts] : TheRegistry().counts) counts = WindowCounts{};
}

int TitleReads() {
    int reads = 0;
    for (const auto& [window, counts] : TheRegistry().counts) reads += counts.titleReads;
    return reads;
}

std::vector<HWND> Painted() {
    std::vector<HWND> painted;
    for (HWND window : TheRegistry().windows)
        if (TheRegistry().counts[window].paints > 0) painted.push_back(window);
    return painted;
}

void Settle() {
    // Destroyed windows remain in the registry, so each handle is tested before it is updated.
    for (HWND window : TheRegistry().windows)
        if (IsWindow(window)) UpdateWindow(window);
    kit::PumpMessagesUntilQuiet(15);
}

// Keeps the order in which EnumWindows visits and drops windows not made here; allCount is taken
// before that filter.
std::vector<HWND> EnumeratedTopLevel(int* allCount) {
    std::vector<HWND> all, ours;
    EnumWindows(&Collect, reinterpret_cast<LPARAM>(&all));
    if (allCount) *allCount = static_cast<int>(all.size());
    for (HWND window : all)
        if (std::find(TheRegistry().windows.begin(), TheRegistry().windows.end(), window) !=
            TheRegistry().windows.end())
            ours.push_back(window);
    return ours;
}

std::vector<HWND> EnumeratedDescendants(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(parent, &Collect, reinterpret_cast<LPARAM>(&all));
    return all;
}

std::string Describe(HWND window) {
    std::string title = kit::TitleOf(window);
    // A title of 24 characters stays whole; one of 30 becomes its first 10 followed by "...(30
    // chars)".
    if (title.size() > 24) title = title.substr(0, 10) + "...(" + std::to_string(title.size()) + " chars)";
    return kit::Quoted(title);
}

}  // namespace counted_windows
