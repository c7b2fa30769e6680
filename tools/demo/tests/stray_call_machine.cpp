// A stand-in machine for the demo host's check of stray calls: on each tick it asks
// the host for the song position and calls the service at that position, with the
// arguments that service takes, as a faulty machine would. A session sets the
// position, ticks, and so chooses the call: "position 121" then "tick" calls
// RemapLoadedMachineName. It exports what the demo host looks for and no more.
#include <windows.h>

#include <cstdint>

#include "kit/service_positions.h"
#include "kit/table_entry.h"

namespace {

using NoArgument = void*(__attribute__((thiscall)) *)(void* self);
using OneArgument = void*(__attribute__((thiscall)) *)(void* self, void* a);
using TwoArguments = void*(__attribute__((thiscall)) *)(void* self, void* a, std::intptr_t b);

// The arguments of the services it calls, by position; -1 for one it leaves alone.
int ArgumentsOf(int position) {
    switch (position) {
    case kit::kThisMachine:
    case kit::kHostVersion:
    case 45:  // a numbered slot
        return 0;
    case kit::kGetMachineName:  // (record)
    case kit::kIsMachineMuted:  // (record)
        return 1;
    case kit::kMuteMachine:             // (record, mute)
    case kit::kRemapLoadedMachineName:  // (name, size)
        return 2;
    default: return -1;
    }
}

// The host's table of this machine, by position; the host writes its services at byte 20.
class StrayCallMachine final {
public:
    virtual void* Destroy(std::uint32_t flags) {
        if (flags & 1) delete this;
        return this;
    }
    virtual void Init(void*) {}
    virtual void Tick() {
        const int position =
            static_cast<int>(reinterpret_cast<std::intptr_t>(reinterpret_cast<NoArgument>(kit::TableEntry(services_, kit::kGetPosition))(services_)));
        if (ArgumentsOf(position) < 0) return;
        void* record = reinterpret_cast<NoArgument>(kit::TableEntry(services_, kit::kThisMachine))(services_);
        const void* entry = kit::TableEntry(services_, position);
        switch (ArgumentsOf(position)) {
        case 1: reinterpret_cast<OneArgument>(entry)(services_, record); break;
        case 2: reinterpret_cast<TwoArguments>(entry)(services_, position == kit::kRemapLoadedMachineName ? name_ : record, sizeof name_); break;
        default: reinterpret_cast<NoArgument>(entry)(services_);
        }
    }
    virtual void Unused3() {}
    virtual void Unused4() {}
    virtual void Unused5() {}
    virtual void Save(void*) {}
    virtual void Unused7() {}
    virtual void Command(std::int32_t) {}

private:
    std::uint8_t unused_[16] = {};
    void* services_ = nullptr;  // byte 20
    char name_[16] = "Stray Caller";
};

static_assert(sizeof(void*) == 4, "a 32-bit machine");

// The description's word 10 is the machine's name.
const char kName[] = "Stray Caller";
const std::intptr_t kDescription[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, reinterpret_cast<std::intptr_t>(kName)};

}  // namespace

extern "C" __declspec(dllexport) const void* GetInfo() { return kDescription; }
extern "C" __declspec(dllexport) void* CreateMachine() { return new StrayCallMachine(); }
