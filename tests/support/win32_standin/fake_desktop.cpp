/*
 * Serves the window calls from one scripted desktop, which fake_desktop builds and takes apart.
 * Handles are plain pointers to FakeWindow, so a window's memory is never freed while the program
 * runs its tests: destroying sets a flag that the calls look at, and Reset moves the windows to a
 * list of their own. Reads, repaints, enumerations and boxes are counted or stored on the way.
 * Apart from the count of thread switches, this state has no locking.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

namespace {

// windows owns every window; topLevel and each window's children are plain pointers into it.
struct Desktop {
    std::vector<std::unique_ptr<FakeWindow>> windows;
    std::vector<FakeWindow*> topLevel;
    int enumerations = 0;
    std::vector<ShownMessageBox> messageBoxes;
    std::function<void()> whileMessageBoxOpen;
};

Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

// Atomic and outside Desktop because several threads may add to it; Reset leaves it alone.
std::atomic<int> threadSwitches{0};

// Windows of earlier desktops, kept so that stale handles never dangle.
std::vector<std::unique_ptr<FakeWindow>>& Destroyed() {
    static std::vector<std::unique_ptr<FakeWindow>> destroyed;
    return destroyed;
}

// Windows visits every descendant: children, their children, and so on.
bool VisitDescendants(HWND parent, WNDENUMPROC test, LPARAM parameter) {
    // A window is tested before its own children, and a false answer at any depth ends the whole
    // walk. The test must not add or remove children on the way, as that would invalidate this
    // loop's iterators.
    for (HWND child : parent->children) {
        if (!test(child, parameter)) return false;
        if (!VisitDescendants(child, test, parameter)) return false;
    }
    return true;
}

void MarkDestroyed(HWND window) {
    window->destroyed = true;
    for (HWND child : window->children) MarkDestroyed(child);
}

// The result tells Destroy whether it can stop looking.
bool Erase(std::vector<FakeWindow*>& list, HWND window) {
    const auto found = std::find(list.begin(), list.end(), window);
    if (found == list.end()) return false;
    list.erase(found);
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
    if (!parent || parent->destroyed) return FALSE;
    return VisitDescendants(parent, test, parameter) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, char* buffer, int limit) {
    if (!window || window->destroyed) return 0;
    ++window->titleReads;
    // The attempt is already counted here, and the buffer stays untouched.
    if (window->unreadable || limit <= 0) return 0;
    // The limit includes the closing zero: "Untitled" with limit 5 gives "Unti" and returns 4.
    const std::size_t length = std::min(window->title.size(), static_cast<std::size_t>(limit - 1));
    std::memcpy(buffer, window->title.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int GetClassNameA(HWND window, char* buffer, int limit) {
    if (!window || window->destroyed || limit <= 0) return 0;
    ++window->classReads;
    const std::size_t length = std::min(window->className.size(), static_cast<std::size_t>(limit - 1));
    std::memcpy(buffer, window->className.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

HWND GetWindow(HWND window, UINT relation) {
    if (!window || window->destroyed || relation != GW_CHILD || window->children.empty()) return nullptr;
    return window->children.front();
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    if (!window || window->destroyed) return FALSE;
    ++window->repaints;
    return TRUE;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    auto& desktop = TheDesktop();
    const std::string shown = text ? text : "";
    // textAtClose starts as a copy of the opening text and is replaced once the hook returns.
    desktop.messageBoxes.push_back({owner, shown, shown, caption ? caption : "", type});
    // An index, not a reference: a box opened inside the hook can make the vector move its
    // elements. The hook must not call Reset, which would empty the list.
    const std::size_t index = desktop.messageBoxes.size() - 1;
    if (desktop.whileMessageBoxOpen) desktop.whileMessageBoxOpen();
    // A real box draws its text again whenever it is painted, until it closes.
    desktop.messageBoxes[index].textAtClose = text ? text : "";
    return IDOK;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* process) {
    if (!window || window->destroyed) {
        if (process) *process = 0;
        return 0;
    }
    if (process) *process = window->processId;
    return 0x100;  // the thread that made it
}

DWORD GetCurrentProcessId() { return fake_desktop::kThisProcess; }

BOOL SwitchToThread() {
    threadSwitches.fetch_add(1, std::memory_order_relaxed);
    std::this_thread::yield();
    return TRUE;
}

namespace fake_desktop {

void Reset() {
    auto& desktop = TheDesktop();
    // The windows have to move out before the assignment below, which would otherwise free them
    // along with the old desktop.
    for (auto& window : desktop.windows) {
        window->destroyed = true;
        Destroyed().push_back(std::move(window));
    }
    desktop = Desktop{};
}

HWND Create(const std::string& title, HWND parent) {
    auto& desktop = TheDesktop();
    desktop.windows.push_back(std::make_unique<FakeWindow>());
    // The pointer stays valid as the vector grows, since only the unique_ptr moves.
    HWND window = desktop.windows.back().get();
    window->title = title;
    window->processId = kThisProcess;
    (parent ? parent->children : desktop.topLevel).push_back(window);
    return window;
}

// The window leaves the one list that holds it, top-level or a parent's children. Its descendants
// stay linked below it and are just marked, and the memory remains with the desktop.
void Destroy(HWND window) {
    MarkDestroyed(window);
    if (Erase(TheDesktop().topLevel, window)) return;
    for (auto& other : TheDesktop().windows)
        if (Erase(other->children, window)) return;
}

int Enumerations() { return TheDesktop().enumerations; }

int ThreadSwitches() { return threadSwitches.load(std::memory_order_relaxed); }

const std::vector<ShownMessageBox>& MessageBoxes() { return TheDesktop().messageBoxes; }

// The hook stays set for later boxes until it is replaced or Reset clears it; an empty function
// turns it off.
void WhileMessageBoxOpen(std::function<void()> run) { TheDesktop().whileMessageBoxOpen = std::move(run); }

}  // namespace fake_desktop
