/*
 * Reads a window's class name and title through the ANSI calls; a failed call gives an empty
 * string.
 */
#include "kit/window_text.h"

#include <algorithm>

namespace kit {

std::string ClassOf(HWND window) {
    char name[257] = {};  // a class name has at most 256 characters
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TitleOf(HWND window) {
    // One more than the length, for the terminating zero cut off below.
    std::string title(static_cast<std::size_t>(std::max(GetWindowTextLengthA(window), 0)) + 1, '\0');
    const int length = GetWindowTextA(window, title.data(), static_cast<int>(title.size()));
    title.resize(static_cast<std::size_t>(std::max(length, 0)));
    return title;
}

}  // namespace kit
