// What a call shows in message boxes, read as the musician reads them: a second
// thread watches the calling thread's top-level windows while the call runs, reads
// every message box that opens, and closes it as a musician would, with its OK
// button, so that the call returns. A box of any title is found, so a wrong one
// fails a check instead of leaving the caller waiting; a box that never opens
// shows as none seen.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kit {

struct SeenBox {
    std::string className;
    std::string title;
    std::string text;  // the box's message, its static control 0xFFFF
    HWND owner = nullptr;
    DWORD exStyle = 0;
    bool foreground = false;       // the foreground window when the watch found it
    bool ownerEnabled = true;      // while the box was open
    bool bystanderEnabled = true;  // the window given to the watch, while the box was open
    std::vector<int> visibleButtons;
    bool informationIcon = false;
};

// Runs call on this thread and gives every box it opened, in order. A watch whose
// thread cannot start would leave the call waiting on its box: a set-up failure, Abort.
std::vector<SeenBox> BoxesOpenedBy(const std::function<void()>& call, HWND bystander = nullptr);

}  // namespace kit
