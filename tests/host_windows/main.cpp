// Proves the DLL's window lookup, repaint and About window against real windows under Wine.
//   host_windows_test <dll>         runs every case, each in a fresh process of this program
//   host_windows_test <dll> <case>  runs one case in this process
#include <windows.h>

#include <cstdio>
#include <string>

#include "about_cases.h"
#include "window_cases.h"

namespace {

const std::vector<WindowCase>& AllCases() {
    static const std::vector<WindowCase> all = [] {
        std::vector<WindowCase> cases = WindowCases();
        cases.insert(cases.end(), AboutCases().begin(), AboutCases().end());
        return cases;
    }();
    return all;
}

constexpr DWORD kCaseTimeoutMs = 60000;

// A crash inside a case ends its process with a report instead of a debugger.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
    const CONTEXT& context = *exception->ContextRecord;
    std::printf("crash: exception %08lX at %08lX, return address %08lX\n",
                exception->ExceptionRecord->ExceptionCode, static_cast<unsigned long>(context.Eip),
                *reinterpret_cast<const unsigned long*>(context.Esp));
    std::fflush(stdout);
    ExitProcess(4);
}

int RunOne(const std::string& dll, const std::string& name) {
    SetUnhandledExceptionFilter(&ReportCrash);
    CaseReport report(name);
    RawModule module;
    std::string error;
    if (!module.Load(dll, error)) {
        report.Expect(false, error);
        return 2;
    }
    for (const WindowCase& windowCase : AllCases()) {
        if (name != windowCase.name) continue;
        windowCase.run(module, report);
        return report.Failures() == 0 ? 0 : 1;
    }
    report.Expect(false, "no case of that name");
    return 2;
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
    if (argc >= 3) return RunOne(argv[1], argv[2]);

    // A desktop of its own keeps the cases apart from the windows of any other
    // program that runs at the same time: EnumWindows sees one desktop only.
    std::string desktop = "host_windows_test_" + std::to_string(GetCurrentProcessId());
    HDESK own = CreateDesktopA(desktop.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!own) {
        std::printf("CreateDesktop failed, error %lu\n", GetLastError());
        return 2;
    }
    int failed = 0;
    for (const WindowCase& windowCase : AllCases()) {
        std::fflush(stdout);
        const DWORD exitCode = Spawn(argv[1], windowCase.name, desktop);
        std::printf("%s %s\n\n", exitCode == 0 ? "PASSED" : "FAILED", windowCase.name);
        if (exitCode != 0) ++failed;
    }
    CloseDesktop(own);
    std::printf("%d of %zu cases failed\n", failed, AllCases().size());
    return failed == 0 ? 0 : 1;
}
