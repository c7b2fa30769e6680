/*
 * Wraps a machine object that is reached only by a byte offset and by table positions. The
 * constructors refuse null; each call then looks up its entry through TableEntry and casts it to
 * the thiscall form with the matching argument. The first constructor also gives the services,
 * while after the second the caller must call GiveServices before Init.
 */
#include "kit/machine.h"

#include <cstring>

#include "kit/expect.h"
#include "kit/table_entry.h"

namespace kit {
namespace {

using NoArgument = void(__attribute__((thiscall)) *)(void* self);
using PointerArgument = void(__attribute__((thiscall)) *)(void* self, void* argument);
using WordArgument = void(__attribute__((thiscall)) *)(void* self, std::int32_t argument);
using Destroy = void*(__attribute__((thiscall)) *)(void* self, std::uint32_t flags);

void* Created(void* machine) {
    if (!machine) Abort("CreateMachine returned null");
    return machine;
}

}  // namespace

Machine::Machine(const KeeperDll& dll, HostServicesTable& services) : self_(Created(dll.CreateMachine())) {
    GiveServices(services);
}

// Takes over the object: the destructor frees it, so the caller must not.
Machine::Machine(void* created) : self_(Created(created)) {}

Machine::~Machine() { reinterpret_cast<Destroy>(Entry(kDestroy))(self_, 1); }

void Machine::GiveServices(HostServicesTable& services) {
    HostServicesTable* pointer = &services;
    // Only the address is stored in the object, so the table must outlive the machine's use of it.
    std::memcpy(static_cast<char*>(self_) + kServicesOffset, &pointer, sizeof pointer);
}

const void* Machine::Entry(int position) const { return TableEntry(self_, position); }

void Machine::Init(DataInput* input) { reinterpret_cast<PointerArgument>(Entry(kInit))(self_, input); }
void Machine::Tick() { reinterpret_cast<NoArgument>(Entry(kTick))(self_); }
void Machine::Save(DataOutput* output) { reinterpret_cast<PointerArgument>(Entry(kSave))(self_, output); }
void Machine::Command(std::int32_t index) { reinterpret_cast<WordArgument>(Entry(kCommand))(self_, index); }

}  // namespace kit
