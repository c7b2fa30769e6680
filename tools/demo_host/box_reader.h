// What a call shows in a message box, read as the musician reads it: a second
// thread finds the box that the call opens on this thread, takes its title, text
// and owner, and closes it with its OK button, so that the call returns.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace demo {

struct ReadBox {
    bool seen = false;
    std::string title;
    std::string text;
    HWND owner = nullptr;
};

// Runs call on this thread and gives the first message box it opened.
ReadBox ReadBoxOpenedBy(const std::function<void()>& call);

}  // namespace demo
