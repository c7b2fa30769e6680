/*
 * Polls one thread's windows from a worker thread, because the watched thread is stuck inside the
 * message box call and cannot look for itself. Each visible dialog is read once, stored, and then
 * told to close, which lets the watched thread go on. Stop raises a flag, waits for the worker to
 * end and returns a copy of what was stored; the lock guards that list between the two threads.
 */
#include "message_box_watch.h"

#include <algorithm>

namespace {

constexpr int kMessageTextId = 0xFFFF;  // the static control that holds a message box's text

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM list) {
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
    // Class names ignore case in Windows, so the comparison does too. Hidden buttons are left out
    // because the user could not press them.
    if (lstrcmpiA(name.c_str(), "Button") == 0 && IsWindowVisible(child))
        children.visibleButtons.push_back(GetDlgCtrlID(child));
    if (lstrcmpiA(name.c_str(), "Static") == 0) children.statics.push_back(child);
    return TRUE;
}

}  // namespace

MessageBoxWatch::MessageBoxWatch(DWORD thread, HWND bystander) : thread_(thread), bystander_(bystander) {
    // The lock must be ready before the thread exists, since the worker may use it at once.
    InitializeCriticalSection(&lock_);
    worker_ = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
}

MessageBoxWatch::~MessageBoxWatch() {
    Stop();
    DeleteCriticalSection(&lock_);
}

std::vector<SeenBox> MessageBoxWatch::Stop() {
    // A null worker_ means the watch has already ended, so the destructor may call Stop again
    // after an explicit one, and a repeated call gives the same list.
    if (worker_) {
        InterlockedExchange(&stop_, 1);
        WaitForSingleObject(worker_, INFINITE);
        CloseHandle(worker_);
        worker_ = nullptr;
    }
    EnterCriticalSection(&lock_);
    std::vector<SeenBox> seen = seen_;
    LeaveCriticalSection(&lock_);
    return seen;
}

// CreateThread needs a plain function, so the object comes in through the thread's parameter.
DWORD WINAPI MessageBoxWatch::Run(void* self) {
    auto* watch = static_cast<MessageBoxWatch*>(self);
    // A new thread starts on the process's first desktop, which need not be the one
    // of the thread it watches; windows of another desktop are not enumerated.
    SetThreadDesktop(GetThreadDesktop(watch->thread_));
    // Exchanging 0 for 0 changes nothing and serves as an atomic read of the flag.
    while (InterlockedCompareExchange(&watch->stop_, 0, 0) == 0) {
        watch->Look();
        Sleep(20);
    }
    watch->Look();  // a box that opened just before the end
    return 0;
}

void MessageBoxWatch::Look() {
    std::vector<HWND> windows;
    EnumThreadWindows(thread_, &CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        // "#32770" is the class of Windows dialogs, message boxes among them. The title is not
        // tested here, so a box with a wrong one is still closed.
        if (ClassOf(window) != "#32770" || !IsWindowVisible(window)) continue;
        // The close is only posted, so a later pass may meet the same box still open; without this
        // list it would be reported twice. Only the worker touches handled_, so it needs no lock.
        if (std::find(handled_.begin(), handled_.end(), window) != handled_.end()) continue;
        handled_.push_back(window);

        SeenBox box;
        box.className = ClassOf(window);
        box.title = TextOf(window);
        // The box's thread answers these while it runs the box's message loop.
        char text[8192] = {};
        GetDlgItemTextA(window, kMessageTextId, text, sizeof text);
        box.text = text;
        box.owner = GetWindow(window, GW_OWNER);
        // Without an owner this is false, not the default true; the same goes for a missing
        // bystander.
        box.ownerEnabled = box.owner && IsWindowEnabled(box.owner);
        box.bystanderEnabled = bystander_ && IsWindowEnabled(bystander_);
        Children children;
        EnumChildWindows(window, &CollectChild, reinterpret_cast<LPARAM>(&children));
        box.visibleButtons = children.visibleButtons;
        // LoadIconA gives a shared handle for a system icon, so equal handles mean the same icon.
        const HICON information = LoadIconA(nullptr, IDI_INFORMATION);
        for (HWND control : children.statics)
            if (reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0)) == information)
                box.informationIcon = true;

        // Everything has been read by now, since the box's controls vanish once it closes. The
        // message after this block is posted, not sent, so the worker does not wait for the box to
        // act on it.
        EnterCriticalSection(&lock_);
        seen_.push_back(box);
        LeaveCriticalSection(&lock_);
        // Closed as the musician closes it: with its OK button.
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
    }
}
