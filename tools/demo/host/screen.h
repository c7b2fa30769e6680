// The host's windows: a main window titled like the host's, a "Machines" window
// and the machine view inside it, which draws its song's machines with their mute
// states and counts its paints, so that a repaint the machine asks for is seen.
#pragma once

#include <windows.h>

#include "tools/demo/host/song.h"

namespace demo {

class Screen {
public:
    explicit Screen(const Song& song) : song_(song) {}
    // The windows keep a pointer to the screen.
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Registers the window classes and opens the three windows; false when one fails.
    bool Open();

    HWND Main() const { return main_; }
    int Paints() const { return paints_; }

    // The host redraws its own view after a change the user makes.
    void Redraw();

    // Handles every window message waiting on this thread.
    static void PumpMessages();

private:
    static LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void Paint(HWND window);

    const Song& song_;
    HWND main_ = nullptr;
    HWND machines_ = nullptr;
    HWND view_ = nullptr;
    int paints_ = 0;
};

}  // namespace demo
