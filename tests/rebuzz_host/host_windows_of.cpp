#include "host_windows_of.h"

#include <string>

#include "host_kit/window_text.h"

namespace rebuzz {

using host_kit::TitleOf;

namespace {

void RegisterOnce(const char* className) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(GetModuleHandleA(nullptr), className, &existing)) return;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

BOOL CALLBACK Collect(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

HWND MakeTopLevel(const char* className, const char* title, DWORD exStyle, bool visible) {
    RegisterOnce(className);
    HWND window = CreateWindowExA(exStyle, className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window) ShowWindow(window, visible ? SW_SHOWNORMAL : SW_HIDE);
    return window;
}

HWND MakeEngineWindow(const char* className) { return MakeTopLevel(className, " - Buzz -", WS_EX_TOPMOST, false); }

std::vector<HWND> EnumeratedTopLevel() {
    std::vector<HWND> windows;
    EnumWindows(&Collect, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND FirstBuzzTitled() {
    for (HWND window : EnumeratedTopLevel()) {
        if (TitleOf(window).find("- Buzz -") != std::string::npos) return window;
    }
    return nullptr;
}

}  // namespace rebuzz
