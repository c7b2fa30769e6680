// The report of the side-by-side runs: the figures per case, how they grow from 1024
// to 16384 machines, what one machine missing or unmatched costs, and the goals they meet.
#pragma once

#include <cstdio>
#include <vector>

#include "bench/timed_cases.h"

struct Fastest {
    double nanoseconds = 0;  // of the fastest run
    int runs = 0;
};

struct CaseFigures {
    Case c;
    Fastest machine;
    Fastest plainList;
};

void PrintSideBySide(const std::vector<CaseFigures>& figures, int rounds, std::FILE* out);
