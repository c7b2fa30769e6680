/*
 * Measures and checks one case on one song. The constructor puts the host's listing in the case's
 * order, builds the saved block and sets the batch size, and every later run uses these again.
 * TimeOnce prepares its inputs and songs first, reads the clock just before and just after the
 * loop of loads or restores, and returns the mean per song. Check does the same work on a single
 * song and then reads the result from the host, which outlives each run, so it calls
 * ForgetMuteBytes before loading.
 */
#include "bench/timed_cases.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/bench_song.h"
#include "bench/plain_list.h"
#include "host/machine_ops.h"

namespace {

// A song of 1024 machines or more is loaded or restored alone, as in a host; smaller
// ones in batches of about as many records, so that the clock's own cost (some 30 ns
// here) and its resolution stay out of the figure.
constexpr std::size_t kRecordsPerBatch = 1024;

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::nano>(end - start).count();
}

// The songs of a batch, on one side, made and destroyed outside the clock.
class MachineBatch {
public:
    MachineBatch(BenchHost& host, std::size_t size) : machines_(size) {
        for (MachineOps*& machine : machines_) machine = NewMachine(host);
    }
    ~MachineBatch() {
        for (MachineOps* machine : machines_) machine->Destroy(1);
    }
    std::vector<MachineOps*>& Machines() noexcept { return machines_; }

private:
    std::vector<MachineOps*> machines_;
};

// Each song gets an input of its own, because a stream has one position and a load moves it
// forward.
std::vector<BenchInput> Inputs(const std::vector<std::uint8_t>& block, std::size_t size) {
    return std::vector<BenchInput>(size, BenchInput(block));
}

}  // namespace

const char* NameOf(Work work) { return work == Work::Load ? "load" : "restore"; }

const char* NameOf(BenchHost::Order order) {
    switch (order) {
        case BenchHost::Order::Stored: return "stored";
        case BenchHost::Order::Reversed: return "reverse";
        case BenchHost::Order::Shuffled: return "shuffled";
        case BenchHost::Order::OneMissing: return "one missing";
        case BenchHost::Order::OneUnmatched: return "one unmatched";
    }
    // Reached only by a value that is none of the enumerators, since each case above returns.
    return "?";
}

const char* NameOf(Side side) { return side == Side::Machine ? "machine" : "plain list"; }

// The machine count must not be zero, as it divides here. 16 machines give batches of 64 songs;
// 16384 give 0 by integer division, which the maximum raises to 1.
TimedCase::TimedCase(const Case& c)
    : case_(c),
      host_(c.machines),
      block_(SavedBlock(c.machines)),
      batch_(std::max<std::size_t>(1, kRecordsPerBatch / c.machines)) {
    host_.ListIn(c.order);
}

double TimedCase::TimeOnce(Side side) {
    std::vector<BenchInput> inputs = Inputs(block_, batch_);
    Clock::time_point start, end;
    if (side == Side::Machine) {
        // Lives until the end of this branch, so its machines are destroyed after the end time is
        // taken.
        MachineBatch batch(host_, batch_);
        std::vector<MachineOps*>& machines = batch.Machines();
        if (case_.work == Work::Load) {
            start = Clock::now();
            for (std::size_t i = 0; i < batch_; ++i) machines[i]->Init(&inputs[i]);
            end = Clock::now();
        } else {
            for (std::size_t i = 0; i < batch_; ++i) {
                machines[i]->Init(&inputs[i]);
                // The first tick after init does not restore; it is spent here so that the timed
                // tick is the second.
                machines[i]->Tick();
            }
            start = Clock::now();
            for (MachineOps* machine : machines) machine->Tick();
            end = Clock::now();
        }
    } else {
        const auto lists = std::make_unique<PlainList[]>(batch_);
        if (case_.work == Work::Load) {
            start = Clock::now();
            for (std::size_t i = 0; i < batch_; ++i) lists[i].Load(host_, inputs[i]);
            end = Clock::now();
        } else {
            // The plain list has no tick to wait for, so its restore can follow the load directly.
            for (std::size_t i = 0; i < batch_; ++i) lists[i].Load(host_, inputs[i]);
            start = Clock::now();
            for (std::size_t i = 0; i < batch_; ++i) lists[i].Restore();
            end = Clock::now();
        }
    }
    return Nanoseconds(start, end) / static_cast<double>(batch_);
}

std::string TimedCase::Check(Side side) {
    BenchInput input(block_);
    host_.ForgetMuteBytes();
    std::size_t leftPending = 0;
    if (side == Side::Machine) {
        MachineBatch batch(host_, 1);
        MachineOps* machine = batch.Machines().front();
        machine->Init(&input);
        machine->Tick();
        machine->Tick();
    } else {
        PlainList list;
        list.Load(host_, input);
        list.Restore();
        leftPending = list.Size();
    }
    // With one machine missing from the listing, 1024 machines should give 1023 restored bytes,
    // and the plain list should keep one entry. An unmatched one does not lower the expected
    // count.
    const bool oneLeftOut = case_.order == BenchHost::Order::OneMissing;
    const std::size_t expected = case_.machines - (oneLeftOut ? 1 : 0);
    const std::size_t restored = host_.MachinesWithSongMuteByte();
    if (restored != expected)
        return std::to_string(restored) + " machines have their stored mute byte, not " + std::to_string(expected);
    // Only the plain list's leftover is compared; for the machine, leftPending keeps its initial
    // 0.
    if (side == Side::PlainList && leftPending != (oneLeftOut ? 1u : 0u)) return std::to_string(leftPending) + " entries left pending";
    return {};
}
