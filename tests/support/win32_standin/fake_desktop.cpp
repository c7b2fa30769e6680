#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct Desktop {
    std::vector<std::unique_ptr<FakeWindow>> windows;
    std::vector<FakeWindow*> topLevel;
    int enumerations = 0;
};

Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

// Windows visits every descendant: children, their children, and so on.
bool VisitDescendants(HWND parent, WNDENUMPROC test, LPARAM parameter) {
    for (HWND child : parent->children) {
        if (!test(child, parameter)) return false;
        if (!VisitDescendants(child, test, parameter)) return false;
    }
    return true;
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC test, LPARAM parameter) {
    ++TheDesktop().enumerations;
    for (HWND window : TheDesktop().topLevel)
        if (!test(window, parameter)) return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC test, LPARAM parameter) {
    ++TheDesktop().enumerations;
    return VisitDescendants(parent, test, parameter) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, char* buffer, int limit) {
    ++window->titleReads;
    if (limit <= 0) return 0;
    const std::size_t length = std::min(window->title.size(), static_cast<std::size_t>(limit - 1));
    std::memcpy(buffer, window->title.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

HWND GetWindow(HWND window, UINT relation) {
    if (relation != GW_CHILD || window->children.empty()) return nullptr;
    return window->children.front();
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    ++window->repaints;
    return TRUE;
}

namespace fake_desktop {

void Reset() { TheDesktop() = Desktop{}; }

HWND Create(const std::string& title, HWND parent) {
    auto& desktop = TheDesktop();
    desktop.windows.push_back(std::make_unique<FakeWindow>(FakeWindow{title, {}, 0, 0}));
    HWND window = desktop.windows.back().get();
    (parent ? parent->children : desktop.topLevel).push_back(window);
    return window;
}

int Enumerations() { return TheDesktop().enumerations; }

}  // namespace fake_desktop
