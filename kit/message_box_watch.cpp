#include "kit/message_box_watch.h"

#include <algorithm>

#include "kit/expect.h"
#include "kit/window_text.h"

namespace kit {
namespace {

constexpr int kMessageTextId = 0xFFFF;  // the static control that holds a message box's text

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

struct Children {
    std::vector<int> visibleButtons;
    std::vector<HWND> statics;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM found) {
    auto& children = *reinterpret_cast<Children*>(found);
    const std::string name = ClassOf(child);
    if (lstrcmpiA(name.c_str(), "Button") == 0 && IsWindowVisible(child))
        children.visibleButtons.push_back(GetDlgCtrlID(child));
    if (lstrcmpiA(name.c_str(), "Static") == 0) children.statics.push_back(child);
    return TRUE;
}

// The box's thread answers these while it runs the box's message loop.
SeenBox Read(HWND box, HWND bystander) {
    SeenBox seen;
    seen.className = ClassOf(box);
    seen.title = TitleOf(box);
    char text[8192] = {};
    GetDlgItemTextA(box, kMessageTextId, text, sizeof text);
    seen.text = text;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.exStyle = static_cast<DWORD>(GetWindowLongA(box, GWL_EXSTYLE));
    seen.foreground = GetForegroundWindow() == box;
    seen.ownerEnabled = seen.owner && IsWindowEnabled(seen.owner);
    seen.bystanderEnabled = bystander && IsWindowEnabled(bystander);
    Children children;
    EnumChildWindows(box, &CollectChild, reinterpret_cast<LPARAM>(&children));
    seen.visibleButtons = children.visibleButtons;
    const HICON information = LoadIconA(nullptr, IDI_INFORMATION);
    for (HWND control : children.statics)
        if (reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0)) == information)
            seen.informationIcon = true;
    return seen;
}

struct Watch {
    DWORD thread = 0;
    HWND bystander = nullptr;
    volatile LONG stop = 0;
    std::vector<HWND> handled;  // boxes read and closed already
    std::vector<SeenBox> seen;  // the watching thread's until it has ended
};

void Look(Watch& watch) {
    std::vector<HWND> windows;
    EnumThreadWindows(watch.thread, &CollectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        if (ClassOf(window) != "#32770" || !IsWindowVisible(window)) continue;
        if (std::find(watch.handled.begin(), watch.handled.end(), window) != watch.handled.end()) continue;
        watch.handled.push_back(window);
        watch.seen.push_back(Read(window, watch.bystander));
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
    }
}

DWORD WINAPI Run(void* parameter) {
    auto& watch = *static_cast<Watch*>(parameter);
    // A new thread starts on the process's first desktop, which need not be the one
    // of the thread it watches; windows of another desktop are not enumerated.
    SetThreadDesktop(GetThreadDesktop(watch.thread));
    while (InterlockedCompareExchange(&watch.stop, 0, 0) == 0) {
        Look(watch);
        Sleep(20);
    }
    Look(watch);  // a box that opened just before the end
    return 0;
}

}  // namespace

std::vector<SeenBox> BoxesOpenedBy(const std::function<void()>& call, HWND bystander) {
    Watch watch;
    watch.thread = GetCurrentThreadId();
    watch.bystander = bystander;
    HANDLE worker = CreateThread(nullptr, 0, &Run, &watch, 0, nullptr);
    if (!worker) Abort("the message box watch cannot start its thread, error " + std::to_string(GetLastError()));
    call();
    InterlockedExchange(&watch.stop, 1);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    return watch.seen;
}

}  // namespace kit
