/*
 * Makes machines and saved blocks for the benchmarks: SavedBlock takes a new machine through init
 * without input, save and destroy, on a host of its own.
 */
#include "bench/bench_song.h"

#include <windows.h>

#include "bench/bench_host.h"
#include "host/machine_ops.h"
#include "module/entry_points.h"

MachineOps* NewMachine(BenchHost& host) {
    MachineOps* machine = CreateMachine();
    machine->services = &host;
    return machine;
}

// By the layout PlainList::Load reads, a record takes 4 + 14 + 1 = 19 bytes for a five-digit name,
// within the 24 allowed.
std::size_t BlockCapacity(std::size_t machines) { return 16 + machines * 24; }

std::vector<std::uint8_t> SavedBlock(std::size_t machines) {
    BenchHost host(machines);
    MachineOps* machine = NewMachine(host);
    machine->Init(nullptr);
    BenchOutput output;
    output.Reserve(BlockCapacity(machines));
    machine->Save(&output);
    machine->Destroy(1);
    return output.Bytes();
}

void OpenHostWindows() {
    static const bool opened = [] {
        const HWND mainWindow = fake_desktop::Create("My song - Buzz - [Machines]");
        fake_desktop::Create("view", fake_desktop::Create("Machines", mainWindow));
        return true;
    }();
    (void)opened;
}
