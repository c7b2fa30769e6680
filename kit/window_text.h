// A window's class name and its title, as the programs that look at real windows
// compare and print them.
#pragma once

#include <windows.h>

#include <string>

namespace kit {

std::string ClassOf(HWND window);
std::string TitleOf(HWND window);  // the whole title, however long

}  // namespace kit
