/*
 * Runs a list of scenarios against one loaded DLL and prints the outcome of each as it ends. The
 * crash filter is set before the DLL is loaded, so a crash during loading can be reported too. A
 * failed expectation is seen through the shared failure count, which also decides the last line.
 */
#include "kit/scenarios.h"

#include <cstdio>
#include <string>

#include "kit/expect.h"

namespace kit {
namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
    const CONTEXT& context = *exception->ContextRecord;
    // The word at ESP is the return address when the call itself went to a bad address; deeper in
    // a function it may be any stack word.
    std::printf("CRASH [%s]: exception %08lX at %p, return address %08lX\n", ScenarioLabel().c_str(),
                exception->ExceptionRecord->ExceptionCode, exception->ExceptionRecord->ExceptionAddress,
                *reinterpret_cast<const unsigned long*>(context.Esp));
    std::fflush(stdout);
    ExitProcess(3);
}

}  // namespace

void ReportCrashes() {
    SetUnhandledExceptionFilter(&ReportCrash);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

KeeperDll LoadDllOfArguments(int argc, char** argv) {
    if (argc < 2) Abort("usage: program <path of the keeper DLL>");
    KeeperDll dll;
    std::string error;
    if (!dll.Load(argv[1], error)) Abort(error);
    return dll;
}

int RunScenarios(int argc, char** argv, const std::vector<Scenario>& scenarios) {
    ReportCrashes();
    const KeeperDll dll = LoadDllOfArguments(argc, argv);
    for (const Scenario& scenario : scenarios) {
        BeginScenario(scenario.name);
        // The count runs over the whole program, so only its growth marks this scenario: 2 before
        // and 2 after is ok, 2 and 3 is FAIL.
        const int before = Failures();
        scenario.run(dll);
        std::printf("%s %s\n", Failures() == before ? "ok  " : "FAIL", scenario.name);
        std::fflush(stdout);
    }
    BeginScenario("(summary)");
    std::printf("%d failure(s)\n", Failures());
    return ExitStatus();
}

}  // namespace kit
