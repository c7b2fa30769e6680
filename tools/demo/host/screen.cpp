/*
 * Opens three nested windows and draws the song's machines in the innermost one, a line of text
 * for each. Open hands the Screen over as creation data; ViewProc stores it in the window and
 * passes WM_PAINT on to Paint, which reads the song afresh and counts the paint. Painting waits
 * until messages are pumped on the thread that opened the windows, which Redraw does itself.
 */
#include "tools/demo/host/screen.h"

#include <string>

#include "kit/hex.h"
#include "tools/demo/host/session.h"

namespace demo {

namespace {

constexpr char kFrameClass[] = "DemoHostFrame";
constexpr char kViewClass[] = "DemoHostMachineView";

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK Screen::ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* screen = reinterpret_cast<Screen*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE find no stored screen, and WM_NCCREATE itself must
    // reach DefWindowProcA, whose nonzero answer lets the creation go on.
    if (message != WM_PAINT || !screen) return DefWindowProcA(window, message, wparam, lparam);
    screen->Paint(window);
    return 0;
}

void Screen::Paint(HWND window) {
    PAINTSTRUCT paint;
    // BeginPaint marks the area as painted; without it Windows would keep producing WM_PAINT and
    // PumpMessages would not end.
    HDC dc = BeginPaint(window, &paint);
    int y = 4;
    for (const SongMachine& machine : song_.Machines()) {
        const std::string line = kit::Escaped(machine.name) + "  " + MuteWord(song_.MuteOf(machine));
        TextOutA(dc, 4, y, line.c_str(), static_cast<int>(line.size()));
        y += 18;
    }
    EndPaint(window, &paint);
    ++paints_;
}

bool Screen::Open() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA frame = {};
    frame.lpfnWndProc = FrameProc;
    frame.hInstance = instance;
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    frame.lpszClassName = kFrameClass;
    WNDCLASSA view = frame;
    view.lpfnWndProc = ViewProc;
    view.lpszClassName = kViewClass;
    // A class name can be registered once per process, so a second Open fails here.
    if (!RegisterClassA(&frame) || !RegisterClassA(&view)) return false;
    main_ = CreateWindowExA(0, kFrameClass, "Song - Buzz - demo host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 520,
                            360, nullptr, nullptr, instance, nullptr);
    if (!main_) return false;
    machines_ = CreateWindowExA(0, kFrameClass, "Machines", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 500, 320, main_,
                                nullptr, instance, nullptr);
    if (!machines_) return false;
    view_ = CreateWindowExA(0, kViewClass, "Machine view", WS_CHILD | WS_VISIBLE, 0, 0, 500, 320, machines_, nullptr,
                            instance, this);
    return view_ != nullptr;
}

void Screen::Redraw() {
    // This only marks the view as stale; the pump delivers the WM_PAINT.
    InvalidateRect(view_, nullptr, TRUE);
    PumpMessages();
}

void Screen::PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace demo
