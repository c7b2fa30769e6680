/*
 * Keeps a " - Buzz -" window alive in a second process and ends it again. StartForeignWindow runs
 * this same program with the holding arguments, HoldWindow serves the window over there, and
 * EndForeignWindow closes it. g_holder and g_foreign carry the process and its window from set-up
 * to tear-down, so there is room for one holder at a time. Each set-up ends by checking that the
 * foreign window comes first in the search.
 */
#include "tests/rebuzz_host/foreign_window.h"

#include <cstdlib>
#include <string>

#include "kit/expect.h"
#include "kit/hex.h"
#include "kit/recording_host.h"
#include "tests/rebuzz_host/host_windows_of.h"

namespace rebuzz {

using kit::Abort;
using kit::Note;

namespace {

constexpr DWORD kWindowWaitMs = 15000;
constexpr char kPlainForeignClass[] = "ForeignMainFrame";

PROCESS_INFORMATION g_holder{};
HWND g_foreign = nullptr;

std::string DesktopName() {
    char name[256] = {};
    DWORD needed = 0;
    GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name, &needed);
    return name;
}

// The holder's window of that class, seen from here.
HWND FindHeldWindow(const char* className, DWORD holderId) {
    // Other processes may hold a window of the same class and title, so the search goes on from
    // each match until the owner fits.
    for (HWND window = FindWindowExA(nullptr, nullptr, className, " - Buzz -"); window;
         window = FindWindowExA(nullptr, window, className, " - Buzz -")) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == holderId) return window;
    }
    return nullptr;
}

void ExpectForeignFirst(const char* className) {
    if (FirstBuzzTitled() != g_foreign)
        Abort("the other process's window is not the first titled \"- Buzz -\" in the order of the search");
    Note(std::string("another process's hidden, topmost \" - Buzz -\" window of class ") + className + " at place " +
         std::to_string(PlaceInSearch(g_foreign)) + " of the search, before this host's main window at " +
         std::to_string(PlaceInSearch(MainWindow())));
}

void MakeOriginalWindowsBeside(const char* className) {
    // The original host's main window is not topmost, so the topmost foreign window stands before
    // it although it was made first.
    g_foreign = StartForeignWindow(className);
    MakeOriginalWindows();
    ExpectForeignFirst(className);
}

}  // namespace

int HoldWindow(const char* className, const char* parentId) {
    // SYNCHRONIZE is all that waiting on the parent takes. The handle is signalled however the
    // parent ends, so the holder does not outlast a case that aborts before its tear-down.
    HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::strtoul(parentId, nullptr, 10)));
    HWND window = MakeEngineWindow(className);
    if (!parent || !window) return 2;
    while (IsWindow(window)) {
        // WAIT_OBJECT_0 is the parent's end; the next value up means that messages came. WM_CLOSE
        // reaches DefWindowProcA, which destroys the window, and the loop then ends on IsWindow.
        if (MsgWaitForMultipleObjects(1, &parent, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) break;
        // The queue is emptied each time, because the wait above does not wake for messages that
        // were already seen and left there.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    CloseHandle(parent);
    return 0;
}

HWND StartForeignWindow(const char* className) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The "-" fills the place of the DLL's path, which holding a window does not need.
    std::string commandLine = std::string("\"") + self + "\" \"-\" \"" + kHoldWindowArgument + "\" \"" + className +
                              "\" \"" + std::to_string(GetCurrentProcessId()) + "\"";
    // A window search sees only the calling thread's desktop, so the holder is started on that one
    // by name.
    std::string desktop = DesktopName();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop.data();
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &g_holder))
        Abort("cannot start the process that holds the other window, error " + std::to_string(GetLastError()));
    for (DWORD waited = 0; waited < kWindowWaitMs; waited += 20) {
        if (HWND window = FindHeldWindow(className, g_holder.dwProcessId)) {
            Note("FindWindow sees the other process's (" + std::to_string(g_holder.dwProcessId) + ") window " +
                 kit::Hex(kit::WordOf(window)) + " on desktop " + desktop);
            return window;
        }
        // Doubles as the 20 ms pause between searches, up to 750 of them, and stops the wait early
        // if the holder exits, as when it could not make its window.
        if (WaitForSingleObject(g_holder.hProcess, 20) == WAIT_OBJECT_0)
            Abort("the process that was to hold the other window ended");
    }
    Abort("FindWindow does not see the other process's window of class " + std::string(className) + " after " +
          std::to_string(kWindowWaitMs) + " ms");
}

void EndForeignWindow() {
    if (!g_holder.hProcess) return;
    // Posted, not sent, so that a hanging holder cannot block this process; the wait below limits
    // the time.
    if (g_foreign) PostMessageA(g_foreign, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(g_holder.hProcess, 5000) != WAIT_OBJECT_0) {
        Note("the process that held the other window did not end when closed: ended");
        TerminateProcess(g_holder.hProcess, 3);
        // TerminateProcess returns before the process is gone, hence another wait.
        WaitForSingleObject(g_holder.hProcess, 5000);
    }
    CloseHandle(g_holder.hThread);
    CloseHandle(g_holder.hProcess);
    // Cleared so that a second call returns at the first test.
    g_holder = {};
    g_foreign = nullptr;
}

void MakeOriginalWindowsBesidePlainForeign() { MakeOriginalWindowsBeside(kPlainForeignClass); }
void MakeOriginalWindowsBesideEngineForeign() { MakeOriginalWindowsBeside("ReBuzzEngine64Class"); }

void MakeReBuzz64WindowsBesidePlainForeign() {
    // The engine's window is topmost too: the other one, made later, stands before it.
    MakeReBuzz64Windows();
    g_foreign = StartForeignWindow(kPlainForeignClass);
    ExpectForeignFirst(kPlainForeignClass);
}

}  // namespace rebuzz
