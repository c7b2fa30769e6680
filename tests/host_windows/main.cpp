// Proves the DLL's window lookup, repaint and About window against real windows under Wine.
//   host_windows_test <dll>         runs every case, each in a fresh process of this program
//   host_windows_test <dll> <case>  runs one case in this process
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/case_processes.h"
#include "kit/expect.h"
#include "tests/host_windows/about_cases.h"
#include "tests/host_windows/window_cases.h"

namespace {

const std::vector<kit::Scenario>& AllCases() {
    static const std::vector<kit::Scenario> all = [] {
        std::vector<kit::Scenario> cases = WindowCases();
        cases.insert(cases.end(), AboutCases().begin(), AboutCases().end());
        return cases;
    }();
    return all;
}

// One case in this process: its failures carry its name, a crash ends it with a report.
int RunOne(int argc, char** argv) {
    kit::ReportCrashes();
    const std::string name = argv[2];
    kit::BeginScenario(name);
    const kit::KeeperDll dll = kit::LoadDllOfArguments(argc, argv);
    for (const kit::Scenario& windowCase : AllCases()) {
        if (name != windowCase.name) continue;
        windowCase.run(dll);
        return kit::ExitStatus();
    }
    kit::Abort("no case of that name");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: %s <dll> [case]\n", argv[0]);
        return 2;
    }
    if (argc >= 3) return RunOne(argc, argv);

    std::vector<kit::CaseProcess> children;
    for (const kit::Scenario& windowCase : AllCases()) children.push_back({windowCase.name, "", {}});
    return kit::RunCaseProcesses("host_windows_test", argv[1], children);
}
