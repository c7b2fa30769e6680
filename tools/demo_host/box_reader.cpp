#include "tools/demo_host/box_reader.h"

#include <vector>

namespace demo {

namespace {

constexpr int kMessageTextId = 0xFFFF;  // the static control that holds a message box's text

struct Watch {
    DWORD thread = 0;
    volatile LONG stop = 0;
    ReadBox box;                 // written by the watching thread only, read after it ended
    std::vector<HWND> handled;  // boxes closed already; a later one is closed unread
};

BOOL CALLBACK Collect(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

bool IsMessageBox(HWND window) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpA(name, "#32770") == 0 && IsWindowVisible(window);
}

void Close(HWND window) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
}

// The box's thread answers these while it runs the box's message loop.
void Read(HWND window, ReadBox& box) {
    char text[8192] = {};
    GetWindowTextA(window, text, sizeof text);
    box.title = text;
    text[0] = '\0';
    GetDlgItemTextA(window, kMessageTextId, text, sizeof text);
    box.text = text;
    box.owner = GetWindow(window, GW_OWNER);
    box.seen = true;
}

DWORD WINAPI Run(void* parameter) {
    auto& watch = *static_cast<Watch*>(parameter);
    // Windows of another desktop are not seen: watch from the desktop of the caller.
    SetThreadDesktop(GetThreadDesktop(watch.thread));
    for (;;) {
        const bool last = InterlockedCompareExchange(&watch.stop, 0, 0) != 0;
        std::vector<HWND> windows;
        EnumThreadWindows(watch.thread, &Collect, reinterpret_cast<LPARAM>(&windows));
        for (HWND window : windows) {
            if (!IsMessageBox(window)) continue;
            bool handled = false;
            for (HWND done : watch.handled) handled = handled || done == window;
            if (handled) continue;
            watch.handled.push_back(window);
            if (!watch.box.seen) Read(window, watch.box);
            Close(window);
        }
        if (last) return 0;
        Sleep(20);
    }
}

}  // namespace

ReadBox ReadBoxOpenedBy(const std::function<void()>& call) {
    Watch watch;
    watch.thread = GetCurrentThreadId();
    HANDLE worker = CreateThread(nullptr, 0, &Run, &watch, 0, nullptr);
    if (!worker) return {};
    call();
    InterlockedExchange(&watch.stop, 1);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    return watch.box;
}

}  // namespace demo
