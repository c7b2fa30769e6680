/*
 * Turns the fastest runs of both sides into three Markdown tables and a list of goals met or not.
 * Each printer gets the same figures and keeps nothing for the next; where a ratio needs a second
 * case, Find looks it up by work, order and size. Growth is judged only between the two sizes of
 * kSmallLarge, so both must be among the figures for a growth row to appear.
 */
#include "bench/side_by_side_table.h"

#include <algorithm>
#include <string>

namespace {

using Order = BenchHost::Order;

// The table headings, the goal texts and the bound of 18 assume these two sizes, 16-fold apart, so
// they change together.
constexpr std::size_t kSmallLarge[] = {1024, 16384};

// The unit follows from the unrounded time, and from a microsecond up three significant digits are
// kept: 850 gives "850 ns", 1234567 gives "1.23 ms".
std::string Time(double nanoseconds) {
    char text[32];
    if (nanoseconds < 1e3) {
        std::snprintf(text, sizeof text, "%.0f ns", nanoseconds);
    } else if (nanoseconds < 1e6) {
        std::snprintf(text, sizeof text, "%.3g µs", nanoseconds / 1e3);
    } else if (nanoseconds < 1e9) {
        std::snprintf(text, sizeof text, "%.3g ms", nanoseconds / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.3g s", nanoseconds / 1e9);
    }
    return text;
}

std::string Ratio(double ratio) {
    char text[32];
    // Two decimals matter near 1 but not for large factors: 0.874 prints as 0.87, 256.4 as 256.
    std::snprintf(text, sizeof text, ratio < 100 ? "%.2f" : "%.0f", ratio);
    return text;
}

// Returns null when no such case was measured. The pointer leads into figures, so it holds only
// while that vector is unchanged.
const CaseFigures* Find(const std::vector<CaseFigures>& figures, Work work, Order order, std::size_t machines) {
    for (const CaseFigures& f : figures)
        if (f.c.work == work && f.c.order == order && f.c.machines == machines) return &f;
    return nullptr;
}

// Each size once, in the order in which it first appears, not sorted; this becomes the order of
// the columns.
std::vector<std::size_t> Sizes(const std::vector<CaseFigures>& figures) {
    std::vector<std::size_t> sizes;
    for (const CaseFigures& f : figures)
        if (std::find(sizes.begin(), sizes.end(), f.c.machines) == sizes.end()) sizes.push_back(f.c.machines);
    return sizes;
}

// A side that ran fewer times than the rounds did is marked, and the mark explained.
std::string Marked(const Fastest& fastest, int rounds) {
    return Time(fastest.nanoseconds) + (fastest.runs < rounds ? " *" : "");
}

void PrintFigures(const std::vector<CaseFigures>& figures, int rounds, std::FILE* out) {
    std::fprintf(out, "| Case | Order | N | Machine | Plain list | Machine / plain | Machine / N |\n");
    std::fprintf(out, "|---|---|---|---|---|---|---|\n");
    // Starting from rounds, this drops only if some side stopped early, so the note below appears
    // only when a star does. With 50 rounds and a slow side run 5 times it reads "fastest of 5
    // runs, not of 50".
    int fewestRuns = rounds;
    for (const CaseFigures& f : figures) {
        std::fprintf(out, "| %s | %s | %zu | %s | %s | %s | %.1f ns |\n", NameOf(f.c.work), NameOf(f.c.order),
                     f.c.machines, Marked(f.machine, rounds).c_str(), Marked(f.plainList, rounds).c_str(),
                     Ratio(f.machine.nanoseconds / f.plainList.nanoseconds).c_str(),
                     f.machine.nanoseconds / static_cast<double>(f.c.machines));
        fewestRuns = std::min({fewestRuns, f.machine.runs, f.plainList.runs});
    }
    if (fewestRuns < rounds)
        std::fprintf(out,
                     "\n* fastest of %d runs, not of %d: one run took over 0.1 s (the plain list walks the whole "
                     "list for each listed name in these orders), so it was not repeated every round.\n",
                     fewestRuns, rounds);
}

// Linear work costs 16 times as much for a 16-fold song, a little more once the song
// no longer fits the processor's caches; a quadratic one costs 256 times as much.
void PrintGrowth(const std::vector<CaseFigures>& figures, std::FILE* out) {
    std::fprintf(out, "| Case | Order | Machine 16384 / 1024 | Plain list 16384 / 1024 | At 16384, plain / machine |\n");
    std::fprintf(out, "|---|---|---|---|---|\n");
    for (const CaseFigures& f : figures) {
        // One row per case at 16384, each paired with the same work and order at 1024; a case
        // without its partner is left out.
        if (f.c.machines != kSmallLarge[1]) continue;
        const CaseFigures* small = Find(figures, f.c.work, f.c.order, kSmallLarge[0]);
        if (!small) continue;
        // The last ratio is the inverse of the one in the first table: here a larger number
        // favours the machine.
        std::fprintf(out, "| %s | %s | %s | %s | %s |\n", NameOf(f.c.work), NameOf(f.c.order),
                     Ratio(f.machine.nanoseconds / small->machine.nanoseconds).c_str(),
                     Ratio(f.plainList.nanoseconds / small->plainList.nanoseconds).c_str(),
                     Ratio(f.plainList.nanoseconds / f.machine.nanoseconds).c_str());
    }
}

// Compares the machine only with itself: its restore with one change in the listing, divided by
// its restore in stored order at the same size. A value near 1 means that the change costs little.
void PrintAgainstStoredOrder(const std::vector<CaseFigures>& figures, std::FILE* out) {
    const std::vector<std::size_t> sizes = Sizes(figures);
    std::fprintf(out, "| Restore, machine, against stored order |");
    for (const std::size_t n : sizes) std::fprintf(out, " %zu |", n);
    std::fprintf(out, "\n|---|");
    // Markdown wants one separator cell per heading cell, so the row is built from the same sizes
    // as the headings.
    for (std::size_t i = 0; i < sizes.size(); ++i) std::fprintf(out, "---|");
    std::fprintf(out, "\n");
    for (const Order order : {Order::OneMissing, Order::OneUnmatched}) {
        std::fprintf(out, "| %s |", NameOf(order));
        for (const std::size_t n : sizes) {
            const CaseFigures* f = Find(figures, Work::Restore, order, n);
            const CaseFigures* stored = Find(figures, Work::Restore, Order::Stored, n);
            if (f && stored) std::fprintf(out, " %s |", Ratio(f->machine.nanoseconds / stored->machine.nanoseconds).c_str());
        }
        std::fprintf(out, "\n");
    }
}

// The worst of the figures that a goal holds to, and the case that gave it.
struct Worst {
    double value = 0;
    std::string where;
    bool found = false;

    void Take(double v, const CaseFigures& f, bool higherIsWorse) {
        // The first figure is taken whatever its value, since the initial 0 would otherwise beat
        // every positive one when lower is worse. Of equal figures the earlier case stays:
        // speed-ups of 300, 120 and 120 report the first 120.
        if (found && (higherIsWorse ? v <= value : v >= value)) return;
        value = v;
        where = std::string(NameOf(f.c.work)) + ", " + NameOf(f.c.order) + ", " + std::to_string(f.c.machines);
        found = true;
    }
};

// One more digit than the tables, so that a figure just past its bound does not read as on it.
void PrintGoal(const char* goal, const Worst& worst, bool met, std::FILE* out) {
    // Whether the goal is met was decided on the unrounded value. A worst of 1.004 against a bound
    // of 1.0 prints as 1.004 beside NOT met, where the tables would show 1.00.
    const char* format = worst.value < 10 ? "- %s: %s (worst %.3f, %s)\n" : "- %s: %s (worst %.1f, %s)\n";
    std::fprintf(out, format, goal, met ? "met" : "NOT met", worst.value, worst.where.c_str());
}

// Goes through the figures once, feeding each to the goals that its order and size concern, and
// prints only after the last, when every worst is final.
void PrintGoals(const std::vector<CaseFigures>& figures, std::FILE* out) {
    Worst stored, growth, speedUp, perturbedGrowth, perturbed;
    for (const CaseFigures& f : figures) {
        const Order order = f.c.order;
        const double ratio = f.machine.nanoseconds / f.plainList.nanoseconds;
        // Load and restore share this goal, so the worst may come from either.
        if (order == Order::Stored) stored.Take(ratio, f, true);
        const CaseFigures* small = f.c.machines == kSmallLarge[1] ? Find(figures, f.c.work, order, kSmallLarge[0]) : nullptr;
        // The 0 stands for no smaller case and isn't used: both uses of grown first check small.
        const double grown = small ? f.machine.nanoseconds / small->machine.nanoseconds : 0;
        if (order == Order::Reversed || order == Order::Shuffled) {
            if (small) growth.Take(grown, f, true);
            // The inverse of machine / plain is the speed-up: a ratio of 0.004 is 250 times. The
            // smallest is the worst, hence false.
            if (f.c.machines == kSmallLarge[1]) speedUp.Take(1 / ratio, f, false);
        }
        if (order == Order::OneMissing || order == Order::OneUnmatched) {
            if (small) perturbedGrowth.Take(grown, f, true);
            // Unlike the growth goals, this one covers every size, each against the stored order
            // of the same work and size.
            if (const CaseFigures* s = Find(figures, f.c.work, Order::Stored, f.c.machines))
                perturbed.Take(f.machine.nanoseconds / s->machine.nanoseconds, f, true);
        }
    }
    // Each bound is written twice, in the text and in the comparison, and both must change
    // together.
    PrintGoal("stored order, load and restore, machine / plain list <= 1.0 at every N", stored, stored.value <= 1.0, out);
    PrintGoal("reverse and shuffled restore linear, 16384 / 1024 <= 18", growth, growth.value <= 18, out);
    PrintGoal("reverse and shuffled restore at 16384, plain list / machine >= 100", speedUp, speedUp.value >= 100, out);
    PrintGoal("one missing, one unmatched: linear, 16384 / 1024 <= 18", perturbedGrowth, perturbedGrowth.value <= 18, out);
    PrintGoal("one missing, one unmatched: within 1.2 of stored order at every N", perturbed, perturbed.value <= 1.2, out);
}

}  // namespace

// The empty lines matter: without one, Markdown would read the next table as more rows of the one
// before. Here rounds is the number of runs a side makes when not cut short, against which
// PrintFigures sets its stars.
void PrintSideBySide(const std::vector<CaseFigures>& figures, int rounds, std::FILE* out) {
    PrintFigures(figures, rounds, out);
    std::fprintf(out, "\n");
    PrintGrowth(figures, out);
    std::fprintf(out, "\n");
    PrintAgainstStoredOrder(figures, out);
    std::fprintf(out, "\nGoals:\n");
    PrintGoals(figures, out);
}
