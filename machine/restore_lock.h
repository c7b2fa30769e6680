// What the audio thread's restore and the user interface's calls share: the pending
// list and the sink's counts. The tick that would restore only tries the lock and,
// when the user interface holds it, restores on the next tick instead: the audio
// thread never waits on the user interface. The user interface waits the length of
// one restore at most, and takes the lock again freely while it holds it already (a
// host may run a command inside a service call that a save makes).
#pragma once

#include <windows.h>

#include <atomic>

class RestoreLock {
public:
    RestoreLock() noexcept = default;
    RestoreLock(const RestoreLock&) = delete;
    RestoreLock& operator=(const RestoreLock&) = delete;

    // [audio-thread] true: taken, to be given back with TickUnlock.
    bool TickTryLock() noexcept { return !held_.exchange(true, std::memory_order_acquire); }
    void TickUnlock() noexcept { held_.store(false, std::memory_order_release); }

    // [main-thread]
    void UiLock() noexcept {
        if (uiHolds_++ > 0) return;
        while (held_.exchange(true, std::memory_order_acquire)) SwitchToThread();
    }
    void UiUnlock() noexcept {
        if (--uiHolds_ == 0) held_.store(false, std::memory_order_release);
    }

private:
    std::atomic<bool> held_{false};
    int uiHolds_ = 0;  // the user interface's thread alone counts its holds
};

// Holds the lock for a scope of the user interface's thread.
class RestoreLockHeld {
public:
    explicit RestoreLockHeld(RestoreLock& lock) noexcept : lock_(lock) { lock_.UiLock(); }
    ~RestoreLockHeld() { lock_.UiUnlock(); }
    RestoreLockHeld(const RestoreLockHeld&) = delete;
    RestoreLockHeld& operator=(const RestoreLockHeld&) = delete;

private:
    RestoreLock& lock_;
};
