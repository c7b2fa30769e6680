/*
 * Compares what was expected with what was seen, prints each mismatch under the current label and
 * counts it. The overloads differ in how they compare and turn values into text; their mismatches
 * meet in Fail. BeginScenario and SubCase set the label that later lines carry, and ExitStatus
 * turns the count into the process's status once the checks are done.
 */
#include "kit/expect.h"

#include <windows.h>

#include <cstdio>

#include "kit/hex.h"

namespace kit {
namespace {

std::string g_scenario = "(set-up)";
std::string g_subCase;
// Stands after g_scenario, from which it is copied, so that failures before the first
// BeginScenario carry "(set-up)".
std::string g_label = g_scenario;
int g_failures = 0;

void Fail(const std::string& what, const std::string& expected, const std::string& seen) {
    ++g_failures;
    std::printf("FAIL [%s] %s\n    expected: %s\n    seen:     %s\n", g_label.c_str(), what.c_str(),
                expected.c_str(), seen.c_str());
    // Flushed at once, so that the line is not lost if the code under test then crashes.
    std::fflush(stdout);
}

void Relabel() { g_label = g_subCase.empty() ? g_scenario : g_scenario + " / " + g_subCase; }

}  // namespace

bool Expect(const std::string& what, long long expected, long long seen) {
    if (expected == seen) return true;
    Fail(what, std::to_string(expected), std::to_string(seen));
    return false;
}

bool Expect(const std::string& what, const std::string& expected, const std::string& seen) {
    if (expected == seen) return true;
    Fail(what, expected, seen);
    return false;
}

bool Expect(const std::string& what, const char* expected, const std::string& seen) {
    return Expect(what, std::string(expected), seen);
}

bool Expect(const std::string& what, const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& seen) {
    if (expected == seen) return true;
    Fail(what, HexBytes(expected), HexBytes(seen));
    return false;
}

bool ExpectHolds(const std::string& what, bool holds, const std::string& expected, const std::string& seen) {
    if (holds) return true;
    Fail(what, expected, seen);
    return false;
}

void Note(const std::string& what) {
    std::printf("note [%s] %s\n", g_label.c_str(), what.c_str());
    std::fflush(stdout);
}

void Abort(const std::string& why) {
    std::printf("SET-UP FAILED [%s]: %s\n", g_label.c_str(), why.c_str());
    std::fflush(stdout);
    ExitProcess(2);
}

void BeginScenario(const std::string& name) {
    g_scenario = name;
    g_subCase.clear();
    Relabel();
}

void SubCase(const std::string& label) {
    g_subCase = label;
    Relabel();
}

// The reference follows the label as it changes; a caller that needs the present text later must
// copy it.
const std::string& ScenarioLabel() { return g_label; }

int Failures() { return g_failures; }

int ExitStatus() { return g_failures == 0 ? 0 : 1; }

}  // namespace kit
