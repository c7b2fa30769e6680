/*
 * Supplies two services of the recording host: one plays the listed names into the module's sink,
 * the other stops the run. A sink that upsets the stack or registers is noted in problems, which
 * the checks of the host's calls report later.
 */
#include "tests/contract/contract_host.h"

#include <windows.h>

#include <cstdio>

#include "kit/hex.h"
#include "kit/raw_call.h"
#include "kit/table_entry.h"

using kit::Hex;
using kit::SongMachine;

// Writes every listed name into the sink through its position 0, as the host does.
void ContractHost::ListMachineNames(kit::DataOutput* sink) {
    Log(kit::kListMachineNames, "ListMachineNames", {kit::WordOf(sink)});
    for (const SongMachine& machine : song) {
        if (!machine.listed) continue;
        // The count includes the terminating null, so "Kick" is written as 5 bytes.
        const kit::CallRecord call =
            kit::RawThisCall(kit::TableEntry(sink, 0), sink,
                        {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(machine.name.c_str())),
                         static_cast<std::uint32_t>(machine.name.size() + 1)});
        if (call.espDelta != 0 || call.clobbered != 0) {
            problems.push_back("sink Write(\"" + machine.name + "\") left the stack off by " +
                               std::to_string(call.espDelta) + " bytes, clobbered mask " + Hex(call.clobbered));
        }
    }
}

void ContractHost::Unexpected(int position) {
    std::printf("FAILED: the machine called host service position %d, which it must never call\n", position);
    std::fflush(stdout);
    // ExitProcess does not flush this program's buffered output, hence the flush before it.
    ExitProcess(3);
}
