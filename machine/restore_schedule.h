// When the one restore of a loaded song runs. On the original host it is the second
// tick after construction: the tick counter is -1 on construction, 0 after the first
// tick, and the tick that finds 0 restores and leaves 1, as does init of a new
// machine. A host that says when its load has ended (ReBuzz) restores then, and its
// ticks count nothing. The tick reads and advances the schedule on the audio thread;
// everything else sets and reads it on the user interface's thread. What the tick
// reads, the counter and the rule it follows, are atomics of the schedule's own.
#pragma once

#include <atomic>
#include <cstdint>

#include "machine/about_text.h"
#include "machine/host_profile.h"

class RestoreSchedule {
public:
    enum class Stage : std::uint8_t {
        NotLoaded,          // init has not read a song's block: before init, or a new machine
        WaitingForTicks,    // loaded: the second tick restores
        WaitingForLoadEnd,  // loaded: the host's end of the load restores
        Done,               // loaded, and the restore has run
    };

    constexpr RestoreSchedule() noexcept = default;
    RestoreSchedule(const RestoreSchedule&) = delete;
    RestoreSchedule& operator=(const RestoreSchedule&) = delete;

    // [main-thread] Init without a block: nothing will be restored.
    void StartNew() noexcept {
        start_ = AboutFacts::Start::New;
        counter_.store(kRan, std::memory_order_release);
    }
    // [main-thread] Init with a block, once it is read: the counter stays as ticks
    // before init left it; the rule is the host's.
    void StartLoaded(HostProfile::Restore rule) noexcept {
        start_ = AboutFacts::Start::Loaded;
        rule_.store(rule, std::memory_order_release);
    }

    // [audio-thread] Counts a tick; true when this tick is the one that restores,
    // which then calls Restored, or leaves the restore to the next tick.
    bool TickRestores() noexcept {
        std::int32_t counter = counter_.load(std::memory_order_acquire);
        if (counter > 0) return false;  // after the restore: this comparison alone
        if (rule_.load(std::memory_order_acquire) != HostProfile::Restore::OnSecondTick) return false;
        if (counter == 0) return true;
        counter_.compare_exchange_strong(counter, 0, std::memory_order_acq_rel);  // unless init made it 1
        return false;
    }

    // Either thread, by whoever ran the restore, under the restore lock.
    void Restored() noexcept { counter_.store(kRan, std::memory_order_release); }

    // [main-thread]
    Stage Now() const noexcept {
        if (start_ != AboutFacts::Start::Loaded) return Stage::NotLoaded;
        if (counter_.load(std::memory_order_acquire) > 0) return Stage::Done;
        return rule_.load(std::memory_order_acquire) == HostProfile::Restore::OnImportFinished
                   ? Stage::WaitingForLoadEnd
                   : Stage::WaitingForTicks;
    }
    bool RestoreToCome() const noexcept {
        const Stage stage = Now();
        return stage == Stage::WaitingForTicks || stage == Stage::WaitingForLoadEnd;
    }
    AboutFacts::Start Start() const noexcept { return start_; }
    // The original host's counter: -1, 0 or 1.
    std::int32_t TickCounter() const noexcept { return counter_.load(std::memory_order_acquire); }

private:
    static constexpr std::int32_t kRan = 1;

    std::atomic<std::int32_t> counter_{-1};
    std::atomic<HostProfile::Restore> rule_{HostProfile::Restore::OnSecondTick};  // the original host's until init
    AboutFacts::Start start_ = AboutFacts::Start::NotYet;  // the user interface's thread alone
};
