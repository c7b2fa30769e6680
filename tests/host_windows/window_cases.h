// The window scenarios, one per process: the handles the DLL finds are process-wide,
// so every case starts from a process in which nothing has been found yet.
#pragma once

#include <string>
#include <vector>

#include "raw_host.h"

// What one case saw: each expectation with its outcome, and plain observations.
class CaseReport {
public:
    explicit CaseReport(std::string caseName) : case_(std::move(caseName)) {}
    void Expect(bool holds, const std::string& what);
    void Note(const std::string& what);
    int Failures() const { return failures_; }

private:
    std::string case_;
    int failures_ = 0;
};

struct WindowCase {
    const char* name;
    void (*run)(const RawModule& module, CaseReport& report);
};

const std::vector<WindowCase>& WindowCases();
