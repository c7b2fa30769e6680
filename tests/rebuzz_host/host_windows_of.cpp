#include "host_windows_of.h"

#include <algorithm>
#include <cstring>

namespace rebuzz {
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

constexpr int kMessageTextId = 0xFFFF;  // the static control of a message box's text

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

std::string ClassOf(HWND window) {
    char name[257] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TitleOf(HWND window) {
    char title[1024] = {};
    GetWindowTextA(window, title, sizeof title);
    return title;
}

HWND FirstBuzzTitled() {
    for (HWND window : EnumeratedTopLevel()) {
        if (TitleOf(window).find("- Buzz -") != std::string::npos) return window;
    }
    return nullptr;
}

BoxWatch::BoxWatch() : thread_(GetCurrentThreadId()) { worker_ = CreateThread(nullptr, 0, &Run, this, 0, nullptr); }

BoxWatch::~BoxWatch() { Stop(); }

std::vector<SeenBox> BoxWatch::Stop() {
    if (worker_) {
        InterlockedExchange(&stop_, 1);
        WaitForSingleObject(worker_, INFINITE);
        CloseHandle(worker_);
        worker_ = nullptr;
    }
    return seen_;
}

DWORD WINAPI BoxWatch::Run(void* self) {
    auto* watch = static_cast<BoxWatch*>(self);
    SetThreadDesktop(GetThreadDesktop(watch->thread_));
    while (InterlockedCompareExchange(&watch->stop_, 0, 0) == 0) {
        watch->Look();
        Sleep(20);
    }
    watch->Look();
    return 0;
}

void BoxWatch::Look() {
    std::vector<HWND> windows;
    EnumThreadWindows(thread_, &Collect, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        if (ClassOf(window) != "#32770" || !IsWindowVisible(window)) continue;
        if (std::find(handled_.begin(), handled_.end(), window) != handled_.end()) continue;
        handled_.push_back(window);
        SeenBox box;
        box.title = TitleOf(window);
        char text[8192] = {};
        GetDlgItemTextA(window, kMessageTextId, text, sizeof text);
        box.text = text;
        box.owner = GetWindow(window, GW_OWNER);
        box.exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
        box.foreground = GetForegroundWindow() == window;
        seen_.push_back(box);
        // Closed as the musician closes it: with its OK button.
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
    }
}

}  // namespace rebuzz
