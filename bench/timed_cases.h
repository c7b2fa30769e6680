// The cases that the machine and the plain list are timed on side by side: a load
// (init reading the block of a song) or a restore (the second tick after a load), for
// a song of N machines listed in one order. Each case keeps its song, made once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_host.h"

enum class Work { Load, Restore };
enum class Side { Machine, PlainList };

struct Case {
    Work work;
    BenchHost::Order order;
    std::size_t machines;
};

const char* NameOf(Work work);
const char* NameOf(BenchHost::Order order);
const char* NameOf(Side side);

class TimedCase {
public:
    explicit TimedCase(const Case& c);

    const Case& Description() const noexcept { return case_; }
    std::size_t BatchSize() const noexcept { return batch_; }  // songs loaded or restored per run

    // Loads or restores a batch of songs on that side, and gives the time of one of
    // them in nanoseconds: a song of 1024 machines or more alone, smaller ones 1024 / N
    // at a time. Making, loading (for a restore) and destroying are not timed.
    double TimeOnce(Side side);

    // One load and restore on that side, untimed: what is wrong with the mute bytes it
    // gave back, or nothing when every listed machine of the song has its stored byte.
    std::string Check(Side side);

private:
    Case case_;
    BenchHost host_;
    std::vector<std::uint8_t> block_;
    std::size_t batch_;
};
