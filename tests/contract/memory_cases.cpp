// The memory that the module takes from the C runtime, watched through its imports:
// destroy gives back what creation and init took, and creation without memory
// fails cleanly.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/block.h"
#include "kit/expect.h"
#include "kit/hex.h"
#include "tests/contract/allocation_watch.h"
#include "tests/contract/contract_cases.h"
#include "tests/contract/contract_checks.h"

namespace contract {

using kit::Block;
using kit::Expect;
using kit::ExpectHolds;
using kit::Hex;
using kit::InputStream;
using kit::OutputStream;

namespace {

// The watch over the module's imports, installed once; a module whose imports it
// cannot route fails the scenario that needs it.
bool Watching(const KeeperDll& dll) {
    static std::string why;
    static const bool installed = allocation_watch::Install(dll.Module(), why);
    return ExpectHolds("the module's memory is watched", installed, "its malloc and free routed through the watch",
                       why);
}

}  // namespace

void DestroyFreesWhatCreationTook(const KeeperDll& dll) {
    if (!Watching(dll)) return;
    const std::vector<std::uint8_t> block = Block().Version().Pos(0).Record("Kick", 1).Record("Bass", 0).Terminator().bytes;
    for (const std::uint32_t flags : {1u, 0u}) {
        kit::SubCase("destroy with flags " + std::to_string(flags));
        ContractHost host;
        InputStream input(block);
        allocation_watch::Reset();
        // Init reads two pending entries, not yet applied: both lie in the pending list's one
        // arena, beside its array of the names' keys; with the machine object, three blocks.
        void* machine = StartMachine(dll, host, &input);
        if (!machine) return;
        const std::vector<void*> taken = allocation_watch::Outstanding();
        const bool objectTaken = std::find(taken.begin(), taken.end(), machine) != taken.end();
        ExpectHolds("the machine object, the pending entries' arena and its name keys",
                    taken.size() == 3 && objectTaken, "3 blocks taken, the object among them",
                    std::to_string(taken.size()) + " blocks taken, the object " +
                        (objectTaken ? "among them" : "not among them"));
        host.calls.clear();

        Op(machine, kit::kDestroy, {flags});
        ExpectCalls(host, "(none)", "destroy calls no host service");
        const std::vector<void*> outstanding = allocation_watch::Outstanding();
        if (flags & 1) {
            Expect("blocks left after destroy frees the object and everything it owns", 0,
                   static_cast<long long>(outstanding.size()));
        } else {
            // The destructor ran (the pending names are gone) but the object is the host's to free.
            ExpectHolds("destroy releases what the object owns but not the object",
                        outstanding.size() == 1 && outstanding[0] == machine, "the object alone left",
                        std::to_string(outstanding.size()) + " blocks left");
            allocation_watch::FreeAsHost(machine);
        }
    }
}

void CreationWithoutMemory(const KeeperDll& dll) {
    if (!Watching(dll)) return;
    ContractHost host;
    host.position = 3;
    void* survivor = StartMachine(dll, host);
    if (!survivor) return;
    OutputStream before;
    Op(survivor, kit::kSave, {OutputWord(before)});

    allocation_watch::Reset();
    allocation_watch::FailAllocations(true);
    std::printf("  CreateMachine while every allocation fails (a crash here: it cannot fail cleanly)\n");
    std::fflush(stdout);
    const kit::CallRecord call = kit::RawPlainCall(dll.CreateMachineAddress());
    allocation_watch::FailAllocations(false);
    ExpectClean(call, "CreateMachine without memory");
    Expect("CreateMachine without memory returns null", Hex(0), Hex(call.eax));
    ExpectHolds("CreateMachine asked for memory", allocation_watch::AllocationAttempts() > 0, "at least one malloc",
                "none");
    Expect("blocks left by a failed creation", 0, static_cast<long long>(allocation_watch::Outstanding().size()));

    OutputStream after;
    Op(survivor, kit::kSave, {OutputWord(after)});
    Expect("an existing machine saves as before", before.Bytes(), after.Bytes());
    Destroy(survivor);
}

}  // namespace contract
