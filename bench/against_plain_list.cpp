// The machine's load and restore timed side by side with a plain list's (see
// plain_list.h), on the same host, names and listings, for songs of 8 to 16384
// machines. On a shared computer only figures taken close together compare well, so
// every round runs every case once on each side, the two sides in turn (which goes
// first alternates), and each side keeps its fastest run. Prints Markdown tables.
// Every case is checked once on both sides before anything is timed.
//
//   against_plain_list [--rounds=R]     R rounds, 50 unless given
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_song.h"
#include "bench/side_by_side_table.h"
#include "bench/timed_cases.h"

namespace {

using Order = BenchHost::Order;

constexpr std::size_t kSongs[] = {8, 16, 64, 1024, 16384};
constexpr Order kOrders[] = {Order::Stored, Order::Reversed, Order::Shuffled, Order::OneMissing, Order::OneUnmatched};

// The plain list in reverse or shuffled order at 16384 machines takes seconds a run;
// a side whose run takes this long runs only kFewestRuns times.
constexpr double kLongRunNanoseconds = 1e8;
constexpr int kFewestRuns = 5;

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const std::size_t n : kSongs) cases.push_back({Work::Load, Order::Stored, n});
    for (const Order order : kOrders)
        for (const std::size_t n : kSongs) cases.push_back({Work::Restore, order, n});
    return cases;
}

std::string PinnedTo() {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return "unknown";
    if (CPU_COUNT(&cpus) != 1) return "not pinned (" + std::to_string(CPU_COUNT(&cpus)) + " cores)";
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &cpus)) return "pinned to core " + std::to_string(cpu);
    return "unknown";
}

struct Runs {
    Fastest fastest;
    bool slow = false;  // a run took longer than kLongRunNanoseconds

    bool Wanted() const noexcept { return !slow || fastest.runs < kFewestRuns; }
    void Take(double nanoseconds, double runNanoseconds) {
        if (fastest.runs == 0 || nanoseconds < fastest.nanoseconds) fastest.nanoseconds = nanoseconds;
        ++fastest.runs;
        slow = slow || runNanoseconds > kLongRunNanoseconds;
    }
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = 50;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0 && std::atoi(argv[i] + 9) > 0) {
            rounds = std::atoi(argv[i] + 9);
        } else {
            std::fprintf(stderr, "usage: %s [--rounds=R]\n", argv[0]);
            return 2;
        }
    }
    OpenHostWindows();

    std::vector<std::unique_ptr<TimedCase>> cases;
    for (const Case& c : Cases()) cases.push_back(std::make_unique<TimedCase>(c));
    for (const auto& timed : cases) {
        for (const Side side : {Side::Machine, Side::PlainList}) {
            const std::string wrong = timed->Check(side);
            if (wrong.empty()) continue;
            const Case& c = timed->Description();
            std::fprintf(stderr, "%s, %s order, %zu machines, %s: %s\n", NameOf(c.work), NameOf(c.order), c.machines,
                         NameOf(side), wrong.c_str());
            return 1;
        }
    }

    std::vector<Runs> machine(cases.size()), plainList(cases.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            for (int turn = 0; turn < 2; ++turn) {
                const Side side = (turn == round % 2) ? Side::Machine : Side::PlainList;
                Runs& runs = side == Side::Machine ? machine[i] : plainList[i];
                if (!runs.Wanted()) continue;
                // Each side meets the heap as a run of its own leaves it, not as the other
                // side's does: a load right after one of the other side took a quarter to a
                // half longer, for the other side's blocks given back.
                if (!runs.slow) cases[i]->TimeOnce(side);
                const double nanoseconds = cases[i]->TimeOnce(side);
                runs.Take(nanoseconds, nanoseconds * static_cast<double>(cases[i]->BatchSize()));
            }
        }
    }

    std::vector<CaseFigures> figures;
    for (std::size_t i = 0; i < cases.size(); ++i)
        figures.push_back({cases[i]->Description(), machine[i].fastest, plainList[i].fastest});
    std::printf("Machine and plain list side by side: fastest of %d interleaved rounds, %s; times of one load "
                "or restore of a song of N machines.\n\n",
                rounds, PinnedTo().c_str());
    PrintSideBySide(figures, rounds, stdout);
    return 0;
}
