#include "kit/case_processes.h"

#include <windows.h>

#include <cstdio>

namespace kit {
namespace {

// Each part in quotes, one space after each but the last.
void AppendQuoted(std::string& commandLine, const std::string& part) {
    if (!commandLine.empty()) commandLine.append(" ");
    commandLine.append("\"").append(part).append("\"");
}

// How one child process ended: its exit status, or why it has none.
struct Ending {
    bool exited = false;
    DWORD exitCode = 0;
    std::string why;  // when it did not exit by itself
};

Ending Spawn(const std::string& dll, const CaseProcess& child, std::string& desktop) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine;
    for (const std::string& part : {std::string(self), dll, child.name}) AppendQuoted(commandLine, part);
    for (const std::string& argument : child.arguments) AppendQuoted(commandLine, argument);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop.data();
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return {false, 0, "SET-UP FAILED: CreateProcess, error " + std::to_string(GetLastError())};

    Ending ending;
    if (WaitForSingleObject(process.hProcess, kCaseTimeoutMs) == WAIT_OBJECT_0) {
        ending.exited = GetExitCodeProcess(process.hProcess, &ending.exitCode) != FALSE;
        if (!ending.exited) ending.why = "its exit status is unknown, error " + std::to_string(GetLastError());
    } else {
        TerminateProcess(process.hProcess, 3);
        ending.why = "timed out after " + std::to_string(kCaseTimeoutMs) + " ms";
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ending;
}

}  // namespace

int RunCaseProcesses(const std::string& desktopStem, const std::string& dll, const std::vector<CaseProcess>& cases) {
    // A desktop of its own keeps the cases apart from the windows of any other
    // program that runs at the same time: EnumWindows sees one desktop only.
    std::string desktop = desktopStem + "_" + std::to_string(GetCurrentProcessId());
    HDESK own = CreateDesktopA(desktop.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!own) {
        std::printf("SET-UP FAILED: CreateDesktop %s, error %lu\n", desktop.c_str(), GetLastError());
        return 2;
    }
    int failed = 0;
    for (const CaseProcess& child : cases) {
        if (!child.heading.empty()) std::printf("== %s: %s\n", child.name.c_str(), child.heading.c_str());
        std::fflush(stdout);
        const Ending ending = Spawn(dll, child, desktop);
        if (ending.exited && ending.exitCode == 0) {
            std::printf("PASSED %s\n\n", child.name.c_str());
        } else {
            ++failed;
            const std::string why = ending.exited ? "exit status " + std::to_string(ending.exitCode) : ending.why;
            std::printf("FAILED %s (%s)\n\n", child.name.c_str(), why.c_str());
        }
        std::fflush(stdout);
    }
    CloseDesktop(own);
    std::printf("%d of %zu cases failed\n", failed, cases.size());
    return failed == 0 ? 0 : 1;
}

}  // namespace kit
