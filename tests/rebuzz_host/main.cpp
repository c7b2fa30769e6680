// A host shaped as ReBuzz, and the original host's shape beside it, driving the DLL
// as built under Wine. The machine looks for the host's main window once per process,
// so every shape of host windows is a process of its own:
//   rebuzz_host_test <dll>                       runs every case, each in a fresh process
//   rebuzz_host_test <dll> <case> [<block> <block>]  runs one case in this process
#include <windows.h>

#include <cstdio>
#include <string>

#include "cases.h"
#include "host_kit/expect.h"

namespace {

constexpr DWORD kCaseTimeoutMs = 60000;

int RunOne(int argc, char** argv) {
    const std::string name = argv[2];
    for (const rebuzz::HostCase& hostCase : rebuzz::HostCases()) {
        if (name != hostCase.name) continue;
        if (hostCase.roundTrip) {
            if (argc < 5) host_kit::Abort("a round trip's case takes the paths of its two block files");
            rebuzz::g_originalBlockFile = argv[3];
            rebuzz::g_reBuzzBlockFile = argv[4];
        }
        hostCase.setUp();
        return host_kit::RunScenarios(2, argv, hostCase.scenarios);
    }
    host_kit::Abort("no case named " + name);
}

// Runs one case in a child process on the given desktop, sharing this one's output.
DWORD Spawn(const std::string& dll, const rebuzz::HostCase& hostCase, const std::string& blocks,
            std::string& desktop) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine;
    for (const std::string& part : {std::string(self), dll}) commandLine.append("\"").append(part).append("\" ");
    commandLine.append(hostCase.name);
    if (hostCase.roundTrip) commandLine.append(" ").append(blocks);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop.data();
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 1000 + GetLastError();
    DWORD exitCode = 3;
    if (WaitForSingleObject(process.hProcess, kCaseTimeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &exitCode);
    } else {
        std::printf("[%s] timed out after %lu ms\n", hostCase.name, kCaseTimeoutMs);
        TerminateProcess(process.hProcess, 3);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: %s <dll> [case [block files]]\n", argv[0]);
        return 2;
    }
    if (argc >= 3) return RunOne(argc, argv);

    // A desktop of its own: the machine's search sees this desktop's windows alone,
    // not those of another program that runs at the same time.
    std::string desktop = "rebuzz_host_test_" + std::to_string(GetCurrentProcessId());
    HDESK own = CreateDesktopA(desktop.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!own) {
        std::printf("SET-UP FAILED: CreateDesktop, error %lu\n", GetLastError());
        return 2;
    }
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string stem = std::string(temp) + "rebuzz_host_test_" + std::to_string(GetCurrentProcessId());
    const std::string originalBlock = stem + "_original.block";
    const std::string reBuzzBlock = stem + "_rebuzz.block";
    std::printf("round trip block files: %s, %s\n\n", originalBlock.c_str(), reBuzzBlock.c_str());
    const std::string blocks = "\"" + originalBlock + "\" \"" + reBuzzBlock + "\"";

    int failed = 0;
    for (const rebuzz::HostCase& hostCase : rebuzz::HostCases()) {
        std::printf("== %s: %s\n", hostCase.name, hostCase.shape);
        std::fflush(stdout);
        const DWORD exitCode = Spawn(argv[1], hostCase, blocks, desktop);
        std::printf("%s %s (exit status %lu)\n\n", exitCode == 0 ? "PASSED" : "FAILED", hostCase.name, exitCode);
        if (exitCode != 0) ++failed;
    }
    DeleteFileA(originalBlock.c_str());
    DeleteFileA(reBuzzBlock.c_str());
    CloseDesktop(own);
    std::printf("%d of %zu cases failed\n", failed, rebuzz::HostCases().size());
    return failed == 0 ? 0 : 1;
}
