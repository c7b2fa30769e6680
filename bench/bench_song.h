// What both benchmark programs start from: the machine made the host's way, the block
// that a save of a song writes, and the host's windows that the machine looks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BenchHost;
class MachineOps;

// CreateMachine, then the host's services written into the machine, as the host does.
MachineOps* NewMachine(BenchHost& host);

// Room enough for the block of a song of this many machines of the benchmarks.
std::size_t BlockCapacity(std::size_t machines);

// The block that a machine saves in a song of this many machines, listed in the
// song's own order: one record per machine.
std::vector<std::uint8_t> SavedBlock(std::size_t machines);

// Opens the host's main window and machine view, once per process, so that the
// machine finds them on its first init and its restore's repaint is part of the figures.
void OpenHostWindows();
