// The messages of this thread's windows, dispatched until the display has gone quiet:
// paints that a call causes may come a little after it.
#pragma once

namespace kit {

// Dispatches every waiting message, sleeping 10 ms between empty rounds, until
// quietRounds rounds in a row found none (or 400 rounds have passed).
void PumpMessagesUntilQuiet(int quietRounds);

}  // namespace kit
