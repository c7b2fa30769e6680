// Expected and seen, as Wine's tests say them: every check names what it looks at,
// and a failure prints what was expected and what was seen, under the name of the
// running scenario (and its sub-case). Failures are counted for the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Each returns whether the expectation held.
bool Expect(const std::string& what, long long expected, long long seen);
bool Expect(const std::string& what, const std::string& expected, const std::string& seen);
bool Expect(const std::string& what, const char* expected, const std::string& seen);
bool Expect(const std::string& what, const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& seen);
// A check that is not one value: whether it held, and what to print if it did not.
bool ExpectHolds(const std::string& what, bool holds, const std::string& expected, const std::string& seen);

// A plain observation, printed as seen: what a case found of its platform.
void Note(const std::string& what);

// A set-up that cannot prove anything: says why and ends the process with status 2.
[[noreturn]] void Abort(const std::string& why);

// The label that failures carry: the scenario, and within it the sub-case ("" for none).
void BeginScenario(const std::string& name);
void SubCase(const std::string& label);
const std::string& ScenarioLabel();  // "scenario" or "scenario / sub-case"

int Failures();
// 0 when every expectation held, 1 otherwise.
int ExitStatus();

}  // namespace kit
