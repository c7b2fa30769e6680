// Proves the DLL's window lookup, repaint and About window against real windows under Wine.
//   host_windows_test <dll>         runs every case, each in a fresh process of this program
//   host_windows_test <dll> <case>  runs one case in this process
#include <windows.h>

#include <cstdio>
#include <string>

#include "about_cases.h"
#include "host_kit/expect.h"
#include "window_cases.h"

namespace {

const std::vector<host_kit::Scenario>& AllCases() {
    static const std::vector<host_kit::Scenario> all = [] {
        std::vector<host_kit::Scenario> cases = WindowCases();
        cases.insert(cases.end(), AboutCases().begin(), AboutCases().end());
        return cases;
    }();
    return all;
}

constexpr DWORD kCaseTimeoutMs = 60000;

// One case in this process: its failures carry its name, a crash ends it with a report.
int RunOne(int argc, char** argv) {
    host_kit::ReportCrashes();
    const std::string name = argv[2];
    host_kit::BeginScenario(name);
    const host_kit::KeeperDll dll = host_kit::LoadDllOfArguments(argc, argv);
    for (const host_kit::Scenario& windowCase : AllCases()) {
        if (name != windowCase.name) continue;
        windowCase.run(dll);
        return host_kit::ExitStatus();
    }
    host_kit::Abort("no case of that name");
}

// Runs one case in a child process that shares this one's output, on the given desktop.
DWORD Spawn(const std::string& dll, const char* name, std::string& desktop) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine;
    for (const std::string& part : {std::string(self), dll}) commandLine.append("\"").append(part).append("\" ");
    commandLine.append(name);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop.data();
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return 1000 + GetLastError();
    DWORD exitCode = 3;
    if (WaitForSingleObject(process.hProcess, kCaseTimeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &exitCode);
    } else {
        std::printf("[%s] timed out\n", name);
        TerminateProcess(process.hProcess, 3);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: %s <dll> [case]\n", argv[0]);
        return 2;
    }
    if (argc >= 3) return RunOne(argc, argv);

    // A desktop of its own keeps the cases apart from the windows of any other
    // program that runs at the same time: EnumWindows sees one desktop only.
    std::string desktop = "host_windows_test_" + std::to_string(GetCurrentProcessId());
    HDESK own = CreateDesktopA(desktop.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!own) {
        std::printf("CreateDesktop failed, error %lu\n", GetLastError());
        return 2;
    }
    int failed = 0;
    for (const host_kit::Scenario& windowCase : AllCases()) {
        std::fflush(stdout);
        const DWORD exitCode = Spawn(argv[1], windowCase.name, desktop);
        std::printf("%s %s\n\n", exitCode == 0 ? "PASSED" : "FAILED", windowCase.name);
        if (exitCode != 0) ++failed;
    }
    CloseDesktop(own);
    std::printf("%d of %zu cases failed\n", failed, AllCases().size());
    return failed == 0 ? 0 : 1;
}
