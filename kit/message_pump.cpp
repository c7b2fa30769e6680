/*
 * Works through the calling thread's queue in rounds until the windows have settled.
 */
#include "kit/message_pump.h"

#include <windows.h>

namespace kit {

void PumpMessagesUntilQuiet(int quietRounds) {
    int quiet = 0;
    for (int round = 0; round < 400 && quiet < quietRounds; ++round) {
        MSG message;
        bool any = false;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // One message starts the count again: with quietRounds 2, the rounds none, some, none,
        // none end after the fourth.
        quiet = any ? 0 : quiet + 1;
        if (!any) Sleep(10);
    }
}

}  // namespace kit
