// A version-1 host process without the old hosts' memory: nothing is committed at
// 0x4F01B0, where the machine looks for the pointer to the position at every
// construction. Creating, loading and saving must not crash, the saved position is
// 0, and the mute bytes still come back.
//
// At the default image base the main thread's stack is committed over 0x4F01B0
// under Wine, so this program is linked high. Each case makes the state it names and
// checks it right before CreateMachine: as the process started (under Wine the
// process heap's reservation, not committed there), or in a child process of this
// program, made before the child runs at all: a reservation of our own at 0x4F0000,
// or nothing mapped there (the child frees that reservation as it starts, and the
// process heap, made after it, lies elsewhere).
#include "tests/dll/dll_checks.h"

#include <cstdio>

namespace {

constexpr std::uintptr_t kPointerAddress = kStatePointerAddress;
constexpr std::uintptr_t kReservationBase = 0x4F0000;  // the 64 KiB region around it
constexpr SIZE_T kReservationSize = 0x10000;
constexpr unsigned long kChildTimeoutMs = 60000;

MEMORY_BASIC_INFORMATION RegionAtThePointerAddress() {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(reinterpret_cast<void*>(kPointerAddress), &info, sizeof info) != sizeof info) {
        Abort("VirtualQuery failed at 0x4F01B0");
    }
    return info;
}

std::string DescribeRegion() {
    const MEMORY_BASIC_INFORMATION info = RegionAtThePointerAddress();
    char text[160];
    std::snprintf(text, sizeof text, "region %p+%lX, allocated at %p, state %lX, type %lX, protection %lX",
                  info.BaseAddress, static_cast<unsigned long>(info.RegionSize), info.AllocationBase, info.State,
                  info.Type, info.Protect);
    return text;
}

// The states a case may need at 0x4F01B0.
enum class There { NothingCommitted, OurReservation, NothingMapped };

const char* Named(There state) {
    switch (state) {
    case There::NothingCommitted: return "nothing committed";
    case There::OurReservation: return "a reservation of our own at 0x4F0000, nothing committed";
    case There::NothingMapped: return "nothing mapped";
    }
    return "?";
}

bool Holds(There state) {
    const MEMORY_BASIC_INFORMATION info = RegionAtThePointerAddress();
    switch (state) {
    case There::NothingCommitted: return info.State != MEM_COMMIT;
    case There::OurReservation:
        return info.State == MEM_RESERVE && reinterpret_cast<std::uintptr_t>(info.AllocationBase) == kReservationBase;
    case There::NothingMapped: return info.State == MEM_FREE;
    }
    return false;
}

void ExpectThere(There state, const char* when) {
    if (!Holds(state)) {
        Abort(std::string("at 0x4F01B0 ") + when + " there should be " + Named(state) + ", but there is " +
              DescribeRegion() + ": this case cannot prove anything");
    }
}

// The machine looks at 0x4F01B0 inside CreateMachine: the state must hold on both
// sides of it. With nothing mapped there, the allocations of a second song may map
// the address again, so that state has no round trip.
enum class RoundTrip { Also, Not };

void LoadAndSaveWithoutTheHostMemory(const KeeperDll& dll, There state, RoundTrip roundTrip = RoundTrip::Also) {
    RecordingHost host(0, 1);
    host.Add("Kick");
    host.Byte("Kick", 253) = 0;
    ExpectThere(state, "before CreateMachine");
    Machine keeper(dll, host);
    ExpectThere(state, "after CreateMachine");
    InputStream input(Block().Version().Pos(16).Record("Kick", 1).Terminator().bytes);
    keeper.Init(&input);
    keeper.Tick();
    keeper.Tick();
    Expect("Kick's byte 253 after the second tick", 1, host.Byte("Kick", 253));

    OutputStream output;
    keeper.Save(&output);
    Expect("saved block", Block().Version().Pos(0).Record("Kick", 1).Terminator().bytes, output.Bytes());
    Expect("position calls to the host", 0, host.Count("GetPosition") + host.Count("SetPosition"));
    ExpectNoStrayCalls(host);
    if (roundTrip == RoundTrip::Not) return;

    ExpectThere(state, "before the round trip");
    Expect("saved position of the round trip", 0, SavedPosition(ExpectMutesRoundTrip(dll, 0, 1, 253)));
}

void AsTheProcessStarted(const KeeperDll& dll) {
    Note("at 0x4F01B0, " + DescribeRegion());
    LoadAndSaveWithoutTheHostMemory(dll, There::NothingCommitted);
}

// The child's side: argv[2] names the state that its parent made.
constexpr char kInOurReservation[] = "--in-our-reservation";
constexpr char kWithNothingMapped[] = "--with-nothing-mapped";

void InOurReservation(const KeeperDll& dll) { LoadAndSaveWithoutTheHostMemory(dll, There::OurReservation); }

void WithNothingMapped(const KeeperDll& dll) {
    if (!VirtualFree(reinterpret_cast<void*>(kReservationBase), 0, MEM_RELEASE)) {
        Abort("cannot release the reservation that the parent made at 0x4F0000: " + DescribeRegion());
    }
    LoadAndSaveWithoutTheHostMemory(dll, There::NothingMapped, RoundTrip::Not);
}

// Starts this program again, suspended, reserves 0x4F0000 in the child before any
// of its code runs, and lets the child run the case of `flag`. It shares this
// process's output; its status is the case's.
void InAChildProcess(const KeeperDll&, const char* flag, char** argv) {
    std::string commandLine = std::string("\"") + argv[0] + "\" \"" + argv[1] + "\" " + flag;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process)) {
        Abort("cannot start the child process, error " + std::to_string(GetLastError()));
    }
    const void* reserved = VirtualAllocEx(process.hProcess, reinterpret_cast<void*>(kReservationBase),
                                          kReservationSize, MEM_RESERVE, PAGE_NOACCESS);
    if (!reserved) {
        const DWORD error = GetLastError();
        TerminateProcess(process.hProcess, 2);
        Abort("cannot reserve 0x4F0000 in the suspended child, error " + std::to_string(error));
    }
    ResumeThread(process.hThread);
    DWORD status = 3;
    if (WaitForSingleObject(process.hProcess, kChildTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 3);
        Note("the child did not end within " + std::to_string(kChildTimeoutMs) + " ms");
    } else {
        GetExitCodeProcess(process.hProcess, &status);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Expect(std::string("exit status of the child process ") + flag, 0, static_cast<long long>(status));
}

char** g_argv = nullptr;

}  // namespace

int main(int argc, char** argv) {
    g_argv = argv;
    if (argc == 3 && std::string(argv[2]) == kInOurReservation)
        return RunScenarios(2, argv, {{"0x4F01B0 in a reservation of our own", InOurReservation}});
    if (argc == 3 && std::string(argv[2]) == kWithNothingMapped)
        return RunScenarios(2, argv, {{"nothing mapped at 0x4F01B0", WithNothingMapped}});
    return RunScenarios(
        argc, argv,
        {
            {"nothing committed at 0x4F01B0 as the process started", AsTheProcessStarted},
            {"0x4F01B0 in a reservation of our own, in a child process",
             [](const KeeperDll& dll) { InAChildProcess(dll, kInOurReservation, g_argv); }},
            {"nothing mapped at 0x4F01B0, in a child process",
             [](const KeeperDll& dll) { InAChildProcess(dll, kWithNothingMapped, g_argv); }},
        });
}
