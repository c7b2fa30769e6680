/*
 * Calls the machine's table entries with the stack measured, and appends each result under the
 * call's name to the caller's list for a later check.
 */
#include "tests/rebuzz_host/driven_machine.h"

#include "kit/raw_call.h"
#include "kit/table_entry.h"

namespace rebuzz {

void DrivenMachine::Call(const char* name, int position, std::initializer_list<std::uint32_t> arguments) {
    const kit::CallRecord call = kit::RawThisCall(machine_.Entry(position), machine_.Object(), arguments);
    stacks_.push_back({std::string("the machine's ") + name, call.espDelta, call.clobbered});
}

// The entry comes from the extended face's own table, and that face, not machine_.Object(), is
// passed as the object.
void DrivenMachine::ImportFinished(const void* extendedFace) {
    const kit::CallRecord call = kit::RawThisCall(kit::TableEntry(extendedFace, kit::kImportFinished), extendedFace, {});
    stacks_.push_back({"the machine's ImportFinished", call.espDelta, call.clobbered});
}

}  // namespace rebuzz
