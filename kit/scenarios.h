// The run of one test program: each scenario in turn against the DLL named by
// argv[1], its name on every failure, one line "ok" or "FAIL" per scenario, and an
// exit status of 0 only when every expectation held. A crash inside the DLL ends the
// process with the running scenario's name, not in a debugger.
#pragma once

#include <vector>

#include "kit/keeper_dll.h"

namespace kit {

struct Scenario {
    const char* name;
    void (*run)(const KeeperDll& dll);
};

int RunScenarios(int argc, char** argv, const std::vector<Scenario>& scenarios);

// A crash prints the scenario label, the exception and its address, and exits 3.
void ReportCrashes();

// Loads the DLL of argv[1]; a missing argument or a DLL that cannot be used is a
// set-up failure: Abort.
KeeperDll LoadDllOfArguments(int argc, char** argv);

}  // namespace kit
