// What the audio thread's restore and the user interface's About text share: the
// pending list and the sink's counts. The tick that would restore only tries the
// lock and, when the text is being written, restores on the next tick instead: the
// audio thread never waits on the user interface. The user interface waits the
// length of one restore at most.
#pragma once

#include <windows.h>

#include <atomic>

class RestoreLock {
public:
    RestoreLock() noexcept = default;
    RestoreLock(const RestoreLock&) = delete;
    RestoreLock& operator=(const RestoreLock&) = delete;

    // [audio-thread] true: taken.
    bool TryLock() noexcept { return !held_.exchange(true, std::memory_order_acquire); }
    // [main-thread]
    void Lock() noexcept {
        while (!TryLock()) SwitchToThread();
    }
    void Unlock() noexcept { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

// Holds the lock for a scope of the user interface's thread.
class RestoreLockHeld {
public:
    explicit RestoreLockHeld(RestoreLock& lock) noexcept : lock_(lock) { lock_.Lock(); }
    ~RestoreLockHeld() { lock_.Unlock(); }
    RestoreLockHeld(const RestoreLockHeld&) = delete;
    RestoreLockHeld& operator=(const RestoreLockHeld&) = delete;

private:
    RestoreLock& lock_;
};
