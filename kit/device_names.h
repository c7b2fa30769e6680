// Windows' reserved device names: a file named CON, PRN, AUX, NUL, COM1 to COM9 or
// LPT1 to LPT9, in any letter case and with any extension ("nul.blk", "Aux.session"),
// is that device on Windows, in any folder. Reading one hangs or reads nothing, and
// writing one keeps nothing, so a program that runs on Windows refuses such a name.
#pragma once

#include <string>

namespace kit {

// The device that the last part of the path names, "NUL", "COM3"; "" for an ordinary name.
std::string ReservedDeviceName(const std::string& path);

}  // namespace kit
