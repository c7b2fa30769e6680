// The host's own declarations of what it hands the machine (its two streams and
// its service table), and the positions of the machine's table that it calls.
// Member functions are thiscall on this 32-bit build, as the machine expects.
#pragma once

#include <cstddef>
#include <cstdint>

namespace demo {

using Word = std::int32_t;

class HostDataInput {
public:
    virtual void Read(void* buffer, Word count) = 0;  // 0
};

class HostDataOutput {
public:
    virtual void Write(const void* buffer, Word count) = 0;  // 0
};

// The service table, 51 positions; the machine calls nine of them.
class HostServiceTable {
public:
    virtual void Position00() { Unexpected(0); }
    virtual void Position01() { Unexpected(1); }
    virtual void Position02() { Unexpected(2); }
    virtual void Position03() { Unexpected(3); }
    virtual void Position04() { Unexpected(4); }
    virtual void Position05() { Unexpected(5); }
    virtual void Position06() { Unexpected(6); }
    virtual void Position07() { Unexpected(7); }
    virtual void Position08() { Unexpected(8); }
    virtual void Position09() { Unexpected(9); }
    virtual void Position10() { Unexpected(10); }
    virtual void Position11() { Unexpected(11); }
    virtual void Position12() { Unexpected(12); }
    virtual void Position13() { Unexpected(13); }
    virtual void Position14() { Unexpected(14); }
    virtual void Position15() { Unexpected(15); }
    virtual void* ProbeExtendedServices(Word a, Word b) = 0;  // 16
    virtual void Position17() { Unexpected(17); }
    virtual void Position18() { Unexpected(18); }
    virtual void Position19() { Unexpected(19); }
    virtual void Position20() { Unexpected(20); }
    virtual void Position21() { Unexpected(21); }
    virtual void Position22() { Unexpected(22); }
    virtual void Position23() { Unexpected(23); }
    virtual void Position24() { Unexpected(24); }
    virtual void Position25() { Unexpected(25); }
    virtual void Position26() { Unexpected(26); }
    virtual void Position27() { Unexpected(27); }
    virtual void Position28() { Unexpected(28); }
    virtual void RegisterExtension(void* extension) = 0;  // 29
    virtual void Position30() { Unexpected(30); }
    virtual void Position31() { Unexpected(31); }
    virtual void Position32() { Unexpected(32); }
    virtual void Position33() { Unexpected(33); }
    virtual void* ThisMachine() = 0;  // 34
    virtual void Position35() { Unexpected(35); }
    virtual void Position36() { Unexpected(36); }
    virtual void Position37() { Unexpected(37); }
    virtual void Position38() { Unexpected(38); }
    virtual void ApplyMachineSetting(void* machine, Word setting) = 0;  // 39
    virtual void Position40() { Unexpected(40); }
    virtual void Position41() { Unexpected(41); }
    virtual void Position42() { Unexpected(42); }
    virtual void ListMachineNames(void* sink) = 0;       // 43
    virtual void* FindMachine(const char* name) = 0;     // 44
    virtual void Position45() { Unexpected(45); }
    virtual void Position46() { Unexpected(46); }
    virtual void Position47() { Unexpected(47); }
    virtual Word HostVersion() = 0;                      // 48
    virtual Word GetPosition() = 0;                      // 49
    virtual void SetPosition(Word position) = 0;         // 50

protected:
    virtual void Unexpected(int position) = 0;  // after the table's 51 positions
};

// The machine's side, reached only by position, as the host reaches it.
using DestroyFn = void*(__attribute__((thiscall)) *)(void* self, std::uint32_t flags);
using InitFn = void(__attribute__((thiscall)) *)(void* self, void* input);
using TickFn = void(__attribute__((thiscall)) *)(void* self);
using SaveFn = void(__attribute__((thiscall)) *)(void* self, void* output);
using SinkWriteFn = void(__attribute__((thiscall)) *)(void* self, const void* buffer, Word count);
using CommandFn = void(__attribute__((thiscall)) *)(void* self, Word index);
using GetInfoFn = const Word* (*)();
using CreateMachineFn = void* (*)();

constexpr int kDestroy = 0, kInit = 1, kTick = 2, kSave = 6, kCommand = 8;
constexpr Word kAboutEntry = 0;            // "&About...", the first entry of the command text
constexpr std::size_t kServicesWord = 20;  // where the host writes its services pointer
constexpr int kDescriptionName = 10;       // word of the description holding the display name

template <typename Fn>
Fn Position(void* object, int position) {
    return reinterpret_cast<Fn>((*static_cast<void***>(object))[position]);
}

}  // namespace demo
