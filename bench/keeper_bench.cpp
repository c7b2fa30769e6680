// Benchmarks of the machine's persistence, for songs of 16 to 16384 machines: the
// tick that follows the restore, save, load (init reading a block) and the restore,
// with the host listing its machines in stored and in reverse order. The counter
// per_machine is the time divided by the song's size: flat when the cost is linear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_song.h"
#include "host/machine_ops.h"

namespace {

constexpr std::int64_t kFewest = 16;
constexpr std::int64_t kMost = 16384;

void PerMachine(benchmark::State& state) {
    state.SetComplexityN(state.range(0));
    state.counters["per_machine"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}

// Songs of 16 to 16384 machines, in powers of 4. With repetitions, the fastest run
// is the figure least disturbed by whatever else the computer is doing.
double Fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }
void Songs(benchmark::internal::Benchmark* benchmark) {
    benchmark->RangeMultiplier(4)->Range(kFewest, kMost)->Complexity(benchmark::oN)->ComputeStatistics("min", Fastest);
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The host calls tick for the whole life of the machine; after the restore it must do nothing.
void BM_TickAfterRestore(benchmark::State& state) {
    BenchHost host(kFewest);
    const std::vector<std::uint8_t> block = SavedBlock(kFewest);
    MachineOps* machine = NewMachine(host);
    BenchInput input(block);
    machine->Init(&input);
    machine->Tick();
    machine->Tick();
    for (auto _ : state) {
        benchmark::DoNotOptimize(machine);
        machine->Tick();
    }
    machine->Destroy(1);
}
BENCHMARK(BM_TickAfterRestore)->ComputeStatistics("min", Fastest);

// Saves of a song of this many machines into an output stream allocated once; the
// machine is destroyed after.
void TimeSaves(benchmark::State& state, MachineOps* machine, std::size_t machines) {
    BenchOutput output;
    output.Reserve(BlockCapacity(machines));
    for (auto _ : state) {
        output.Clear();
        machine->Save(&output);
        benchmark::ClobberMemory();
    }
    machine->Destroy(1);
    PerMachine(state);
}

void BM_Save(benchmark::State& state) {
    const auto machines = static_cast<std::size_t>(state.range(0));
    BenchHost host(machines);
    MachineOps* machine = NewMachine(host);
    machine->Init(nullptr);
    TimeSaves(state, machine, machines);
}
BENCHMARK(BM_Save)->Apply(Songs);

// A save after a load and before the restore: each listed machine's record holds the
// byte the restore is going to give it, found by a rehearsal of the restore, so it
// costs a save and a walk like the restore's.
void EarlySave(benchmark::State& state, BenchHost::Order order) {
    const auto machines = static_cast<std::size_t>(state.range(0));
    BenchHost host(machines);
    host.ListIn(order);
    const std::vector<std::uint8_t> block = SavedBlock(machines);
    MachineOps* machine = NewMachine(host);
    BenchInput input(block);
    machine->Init(&input);
    TimeSaves(state, machine, machines);
}
void BM_EarlySaveStoredOrder(benchmark::State& state) { EarlySave(state, BenchHost::Order::Stored); }
void BM_EarlySaveShuffledOrder(benchmark::State& state) { EarlySave(state, BenchHost::Order::Shuffled); }
BENCHMARK(BM_EarlySaveStoredOrder)->Apply(Songs);
BENCHMARK(BM_EarlySaveShuffledOrder)->Apply(Songs);

// Init reading the block of a song into the pending list; creating and destroying the
// machine are not timed.
void BM_Load(benchmark::State& state) {
    const auto machines = static_cast<std::size_t>(state.range(0));
    BenchHost host(machines);
    const std::vector<std::uint8_t> block = SavedBlock(machines);
    for (auto _ : state) {
        MachineOps* machine = NewMachine(host);
        BenchInput input(block);
        const auto start = std::chrono::steady_clock::now();
        machine->Init(&input);
        state.SetIterationTime(Seconds(start));
        machine->Destroy(1);
    }
    PerMachine(state);
}
BENCHMARK(BM_Load)->Apply(Songs)->UseManualTime();

// The second tick after a load: every listed name takes back its stored mute byte and
// the machine view is repainted. Loading and destroying are not timed.
void Restore(benchmark::State& state, BenchHost::Order order) {
    const auto machines = static_cast<std::size_t>(state.range(0));
    BenchHost host(machines);
    host.ListIn(order);
    const std::vector<std::uint8_t> block = SavedBlock(machines);
    for (auto _ : state) {
        MachineOps* machine = NewMachine(host);
        BenchInput input(block);
        machine->Init(&input);
        machine->Tick();
        host.ForgetMuteBytes();
        const auto start = std::chrono::steady_clock::now();
        machine->Tick();
        state.SetIterationTime(Seconds(start));
        if (host.MachinesWithSongMuteByte() != machines) state.SkipWithError("a machine did not get its stored mute byte");
        machine->Destroy(1);
    }
    PerMachine(state);
}
void BM_RestoreStoredOrder(benchmark::State& state) { Restore(state, BenchHost::Order::Stored); }
void BM_RestoreReverseOrder(benchmark::State& state) { Restore(state, BenchHost::Order::Reversed); }
BENCHMARK(BM_RestoreStoredOrder)->Apply(Songs)->UseManualTime();
BENCHMARK(BM_RestoreReverseOrder)->Apply(Songs)->UseManualTime();

// The host's main window and machine view, so that the restore's repaint is part of it.
const bool kDesktop = [] {
    OpenHostWindows();
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
