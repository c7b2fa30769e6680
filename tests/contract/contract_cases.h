// The contract's scenarios, each one situation a host makes, by the part of the
// contract it proves.
#pragma once

#include "kit/keeper_dll.h"

namespace contract {

using kit::KeeperDll;

// The records that the exports hand out (description_cases.cpp).
void DescriptionRecords(const KeeperDll& dll);
void DistinctMachines(const KeeperDll& dll);
void DescribeValueIsUnused(const KeeperDll& dll);

// A song's life: init, tick, save (song_cases.cpp).
void InitCallsTheHostInOrder(const KeeperDll& dll);
void SecondTickRestoresThroughTheSink(const KeeperDll& dll);
void SaveWritesTheBlock(const KeeperDll& dll);
void ParameterByteIsTheHosts(const KeeperDll& dll);

// Every other position of both faces (default_cases.cpp).
void MachineOpsDefaults(const KeeperDll& dll);
void MachineOpsExtDefaults(const KeeperDll& dll);

// The memory that the module takes from the C runtime (memory_cases.cpp).
void DestroyFreesWhatCreationTook(const KeeperDll& dll);
void CreationWithoutMemory(const KeeperDll& dll);

}  // namespace contract
