// The face through which the host holds and drives a machine: a table of 19
// positions followed by five words that the host reaches by their place. Every
// position has a default; a machine overrides only what it implements.
//
// Threads: [main-thread] is the host's user-interface thread, the one that creates
// the machine and runs init, save, command and destroy; [audio-thread] is the one that
// ticks it, playing or not. A host holds ticks back while it saves, but a command may
// come while a tick runs: what the two share is made for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "host/data_streams.h"

class HostServices;

class MachineOps {
public:
    MachineOps(const MachineOps&) = delete;
    MachineOps& operator=(const MachineOps&) = delete;

    // Machines live on the C runtime's heap and are made without exceptions: when no
    // memory is left, raising one can fail as well, and the host must get null instead.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* memory) noexcept { std::free(memory); }
    static void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
    static void operator delete(void*, void*) noexcept {}

    // 0: the host's deleting destructor, one slot with a flags word; bit 0 frees the
    // memory. Declared as a plain virtual so that it takes the single slot a host
    // built by Microsoft's compiler expects, not the two of a g++ virtual destructor.
    // [main-thread]
    virtual void* Destroy(std::uint32_t flags) noexcept {
        this->MachineOps::~MachineOps();
        if (flags & 1) operator delete(this);
        return this;
    }
    virtual void Init(DataInput*) noexcept {}                                        // 1 [main-thread]
    virtual void Tick() noexcept {}                                                  // 2 [audio-thread]
    virtual bool Slot03(std::int32_t, std::int32_t, std::int32_t) noexcept { return false; }  // 3
    virtual bool Slot04(std::int32_t, std::int32_t, std::int32_t, std::int32_t) noexcept { return false; }  // 4
    virtual void Slot05() noexcept {}                                                // 5
    virtual void Save(DataOutput*) noexcept {}                                       // 6 [main-thread]
    virtual void Slot07() noexcept {}                                                // 7
    // The musician picked an entry of the machine's command text from its menu, 0 for
    // the first. [main-thread], and it may come while a tick runs.
    virtual void Command(std::int32_t /*index*/) noexcept {}                         // 8 [main-thread]
    virtual void Slot09(std::int32_t) noexcept {}                                    // 9
    virtual void Slot10(std::int32_t) noexcept {}                                    // 10
    virtual bool Slot11(std::int32_t) noexcept { return false; }                     // 11
    virtual void Slot12(std::int32_t, std::int32_t, std::int32_t) noexcept {}        // 12
    virtual void Slot13(std::int32_t) noexcept {}                                    // 13
    virtual const char* DescribeValue(std::int32_t, std::int32_t) noexcept { return nullptr; }  // 14 [main-thread]
    virtual std::int32_t Slot15() noexcept { return 0; }                             // 15
    virtual bool Slot16(std::int32_t, std::int32_t, std::int32_t) noexcept { return false; }  // 16
    virtual void Slot17() noexcept {}                                                // 17
    virtual std::int32_t Slot18(std::int32_t) noexcept { return -1; }                // 18

    // The five words after the table, in this order; the host reaches them by place.
    void* parameterValue = nullptr;   // published for the host: where the parameter's byte lives
    void* reserved1 = nullptr;
    void* reserved2 = nullptr;
    std::uint32_t hostWord;           // the host's own; never read or written here
    HostServices* services;           // filled by the host before init

protected:
    MachineOps() noexcept = default;
    ~MachineOps() = default;
};

#if defined(_WIN32) && !defined(_WIN64)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(MachineOps) == 24, "the table pointer and five words, bytes 0 to 23");
static_assert(offsetof(MachineOps, parameterValue) == 4);
static_assert(offsetof(MachineOps, hostWord) == 16);
static_assert(offsetof(MachineOps, services) == 20, "the host writes its services pointer at byte 20");
#pragma GCC diagnostic pop
#endif
