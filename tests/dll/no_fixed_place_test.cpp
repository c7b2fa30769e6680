// A version-1 host process without the old hosts' memory: nothing is committed at
// 0x4F01B0, where the machine looks for the pointer to the position at every
// construction. Creating, loading and saving must not crash, the saved position is
// 0, and the mute bytes still come back.
//
// At the default image base the main thread's stack is committed over 0x4F01B0
// under Wine, so this program is linked high and the address falls where nothing is
// committed: unmapped, or in a reservation that is not committed (the process heap's
// unused tail, or our own). Each case checks the state right before CreateMachine.
#include "dll_checks.h"

#include <cstdio>

namespace {

constexpr std::uintptr_t kPointerAddress = kStatePointerAddress;
constexpr std::uintptr_t kReservationBase = 0x4F0000;  // the 64 KiB region around it

MEMORY_BASIC_INFORMATION RegionAtThePointerAddress() {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(reinterpret_cast<void*>(kPointerAddress), &info, sizeof info) != sizeof info) {
        Abort("VirtualQuery failed at 0x4F01B0");
    }
    return info;
}

DWORD StateAtThePointerAddress() { return RegionAtThePointerAddress().State; }

std::string DescribeRegion() {
    const MEMORY_BASIC_INFORMATION info = RegionAtThePointerAddress();
    char text[160];
    std::snprintf(text, sizeof text, "region %p+%lX, allocated at %p, state %lX, type %lX, protection %lX",
                  info.BaseAddress, static_cast<unsigned long>(info.RegionSize), info.AllocationBase, info.State,
                  info.Type, info.Protect);
    return text;
}

void ExpectNothingCommittedThere(const char* when) {
    if (StateAtThePointerAddress() == MEM_COMMIT) {
        Abort(std::string("memory is committed at 0x4F01B0 ") + when + " (" + DescribeRegion() +
              "); this program cannot prove anything");
    }
}

void LoadAndSaveWithoutTheHostMemory(const KeeperDll& dll) {
    ExpectNothingCommittedThere("before CreateMachine");
    RecordingHost host(0, 1);
    host.Add("Kick");
    host.Byte("Kick", 253) = 0;
    Machine keeper(dll, host);
    InputStream input(Block().Version().Pos(16).Record("Kick", 1).Terminator().bytes);
    keeper.Init(&input);
    keeper.Tick();
    keeper.Tick();
    Expect("Kick's byte 253 after the second tick", 1, host.Byte("Kick", 253));

    OutputStream output;
    keeper.Save(&output);
    Expect("saved block", Block().Version().Pos(0).Record("Kick", 1).Terminator().bytes, output.bytes);
    Expect("position calls to the host", 0, host.Count("GetPosition") + host.Count("SetPosition"));
    ExpectNoStrayCalls(host);

    Expect("saved position of the round trip", 0, SavedPosition(ExpectMutesRoundTrip(dll, 0, 1, 253)));
}

void AsTheProcessStarted(const KeeperDll& dll) {
    std::printf("note: at 0x4F01B0, %s\n", DescribeRegion().c_str());
    LoadAndSaveWithoutTheHostMemory(dll);
}

void InAReservationOfOurOwn(const KeeperDll& dll) {
    if (StateAtThePointerAddress() != MEM_FREE) {
        std::printf("note: 0x4F01B0 is reserved already; the case above covered it\n");
        return;
    }
    void* reserved = VirtualAlloc(reinterpret_cast<void*>(kReservationBase), 0x10000, MEM_RESERVE, PAGE_NOACCESS);
    if (!reserved) Abort("could not reserve 0x4F0000: " + DescribeRegion());
    LoadAndSaveWithoutTheHostMemory(dll);
    VirtualFree(reserved, 0, MEM_RELEASE);
}

}  // namespace

int main(int argc, char** argv) {
    return RunScenarios(argc, argv,
                        {
                            {"nothing committed at 0x4F01B0 as the process started", AsTheProcessStarted},
                            {"0x4F01B0 in a reservation of our own", InAReservationOfOurOwn},
                        });
}
