// When the one restore of a loaded song runs. On the original host it is the second
// tick after construction: a counter goes -1 on construction, 0 at the first tick,
// and the tick that finds 0 restores and leaves 1, as does init of a new machine. A
// host that says when its load has ended (ReBuzz) restores then, and its ticks
// count nothing. The tick reads and advances the schedule on the audio thread;
// everything else sets and reads it on the user interface's thread. The counter and
// its rule share one atomic word, so the tick reads nothing that init writes apart.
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
        Update([](Ticks now) { return Ticks{kRan, now.rule}; });
    }
    // [main-thread] Init with a block, once it is read: the counter stays as ticks
    // before init left it; the rule is the host's.
    void StartLoaded(HostProfile::Restore rule) noexcept {
        start_ = AboutFacts::Start::Loaded;
        Update([rule](Ticks now) { return Ticks{now.counter, rule}; });
    }

    // [audio-thread] Counts a tick; true when this tick is the one that restores,
    // which then calls Restored, or leaves the restore to the next tick.
    bool TickRestores() noexcept {
        Ticks now = ticks_.load(std::memory_order_acquire);
        if (now.counter > 0) return false;  // after the restore: this comparison alone
        if (now.rule != HostProfile::Restore::OnSecondTick) return false;
        if (now.counter == 0) return true;
        Update([](Ticks seen) {
            return seen.rule == HostProfile::Restore::OnSecondTick && seen.counter < 0 ? Ticks{0, seen.rule} : seen;
        });
        return false;
    }

    // Either thread, by whoever ran the restore, under the restore lock.
    void Restored() noexcept {
        Update([](Ticks now) { return Ticks{kRan, now.rule}; });
    }

    // [main-thread]
    Stage Now() const noexcept {
        const Ticks now = ticks_.load(std::memory_order_acquire);
        if (start_ != AboutFacts::Start::Loaded) return Stage::NotLoaded;
        if (now.counter > 0) return Stage::Done;
        return now.rule == HostProfile::Restore::OnImportFinished ? Stage::WaitingForLoadEnd
                                                                  : Stage::WaitingForTicks;
    }
    bool RestoreToCome() const noexcept {
        const Stage stage = Now();
        return stage == Stage::WaitingForTicks || stage == Stage::WaitingForLoadEnd;
    }
    AboutFacts::Start Start() const noexcept { return start_; }
    // The original host's counter: -1, 0 or 1.
    std::int32_t TickCounter() const noexcept { return ticks_.load(std::memory_order_acquire).counter; }

private:
    static constexpr std::int8_t kRan = 1;

    struct Ticks {
        std::int8_t counter;
        HostProfile::Restore rule;
    };
    static_assert(std::atomic<Ticks>::is_always_lock_free, "the audio thread never waits on a lock of the library's");

    // One change of the word, whatever the other thread changed meanwhile.
    template <typename Change>
    void Update(Change change) noexcept {
        Ticks now = ticks_.load(std::memory_order_acquire);
        while (!ticks_.compare_exchange_weak(now, change(now), std::memory_order_acq_rel, std::memory_order_acquire)) {
        }
    }

    std::atomic<Ticks> ticks_{Ticks{-1, HostProfile::Restore::OnSecondTick}};  // the original host's until init
    AboutFacts::Start start_ = AboutFacts::Start::NotYet;  // the user interface's thread alone
};
