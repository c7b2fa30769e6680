// A second thread that watches for the message boxes of one thread, reads what each
// shows, and closes it as a musician would, with its OK button. A box that never
// appears shows as none seen; a box of any title is found, so a wrong one fails a
// check instead of leaving the calling thread waiting.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct SeenBox {
    std::string className;
    std::string title;
    std::string text;              // the box's message, its static control 0xFFFF
    HWND owner = nullptr;
    bool ownerEnabled = true;      // while the box was open
    bool bystanderEnabled = true;  // the window given to the watch, while the box was open
    std::vector<int> visibleButtons;
    bool informationIcon = false;
};

class MessageBoxWatch {
public:
    // Watches the top-level windows of the given thread until Stop.
    MessageBoxWatch(DWORD thread, HWND bystander = nullptr);
    ~MessageBoxWatch();
    MessageBoxWatch(const MessageBoxWatch&) = delete;
    MessageBoxWatch& operator=(const MessageBoxWatch&) = delete;

    // Ends the watch and gives what it saw, in order.
    std::vector<SeenBox> Stop();

private:
    static DWORD WINAPI Run(void* self);
    void Look();

    DWORD thread_;
    HWND bystander_;
    HANDLE worker_ = nullptr;
    volatile LONG stop_ = 0;
    CRITICAL_SECTION lock_;
    std::vector<HWND> handled_;
    std::vector<SeenBox> seen_;
};
