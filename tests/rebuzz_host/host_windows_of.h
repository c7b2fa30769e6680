// The top-level windows that a host's process holds when the machine looks for the
// host's main window, and the watch that finds the machine's About box from a second
// thread, reads it and closes it.
#pragma once

#include <windows.h>

#include <string>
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
std::string ClassOf(HWND window);
std::string TitleOf(HWND window);

struct SeenBox {
    std::string title;
    std::string text;
    HWND owner = nullptr;
    DWORD exStyle = 0;
    bool foreground = false;  // the foreground window while it was open
};

class BoxWatch {
public:
    // Watches the top-level windows of the calling thread until Stop.
    BoxWatch();
    ~BoxWatch();
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    std::vector<SeenBox> Stop();

private:
    static DWORD WINAPI Run(void* self);
    void Look();

    DWORD thread_;
    HANDLE worker_ = nullptr;
    volatile LONG stop_ = 0;
    std::vector<HWND> handled_;
    std::vector<SeenBox> seen_;  // the worker's until Stop has joined it
};

}  // namespace rebuzz
