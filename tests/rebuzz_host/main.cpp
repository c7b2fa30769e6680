// A host shaped as ReBuzz, and the original host's shape beside it, driving the DLL
// as built under Wine. The machine looks for the host's main window once per process,
// so every shape of host windows is a process of its own:
//   rebuzz_host_test <dll>                       runs every case, each in a fresh process
//   rebuzz_host_test <dll> <case> [<block> <block>]  runs one case in this process
//   rebuzz_host_test - hold_window <class> <id>  holds another process's window for a case
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/case_processes.h"
#include "kit/expect.h"
#include "tests/rebuzz_host/cases.h"
#include "tests/rebuzz_host/foreign_window.h"

namespace {

int RunOne(int argc, char** argv) {
    const std::string name = argv[2];
    for (const rebuzz::HostCase& hostCase : rebuzz::HostCases()) {
        if (name != hostCase.name) continue;
        if (hostCase.roundTrip) {
            if (argc < 5) kit::Abort("a round trip's case takes the paths of its two block files");
            rebuzz::g_originalBlockFile = argv[3];
            rebuzz::g_reBuzzBlockFile = argv[4];
        }
        hostCase.setUp();
        const int status = kit::RunScenarios(2, argv, hostCase.scenarios);
        if (hostCase.tearDown) hostCase.tearDown();
        return status;
    }
    kit::Abort("no case named " + name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: %s <dll> [case [block files]]\n", argv[0]);
        return 2;
    }
    if (argc >= 5 && std::string(argv[2]) == rebuzz::kHoldWindowArgument) return rebuzz::HoldWindow(argv[3], argv[4]);
    if (argc >= 3) return RunOne(argc, argv);

    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string stem = std::string(temp) + "rebuzz_host_test_" + std::to_string(GetCurrentProcessId());
    const std::string originalBlock = stem + "_original.block";
    const std::string reBuzzBlock = stem + "_rebuzz.block";
    std::printf("round trip block files: %s, %s\n\n", originalBlock.c_str(), reBuzzBlock.c_str());

    std::vector<kit::CaseProcess> children;
    for (const rebuzz::HostCase& hostCase : rebuzz::HostCases()) {
        kit::CaseProcess child{hostCase.name, hostCase.shape, {}};
        if (hostCase.roundTrip) child.arguments = {originalBlock, reBuzzBlock};
        children.push_back(child);
    }
    const int status = kit::RunCaseProcesses("rebuzz_host_test", argv[1], children);
    DeleteFileA(originalBlock.c_str());
    DeleteFileA(reBuzzBlock.c_str());
    return status;
}
