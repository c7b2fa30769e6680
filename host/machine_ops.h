// The face through which the host holds and drives a machine: a table of 19
// positions followed by five words that the host reaches by their place. Every
// position is thiscall on the 32-bit build, each argument one 32-bit word, and pops
// its arguments. Each line says what the host means by the position and which thread
// calls it. Every position but Destroy has a default, which ignores its arguments;
// a machine overrides only what it implements, and gives its own Destroy.
//
// Threads: [main-thread] is the host's user-interface thread, the one that creates
// the machine and runs init, save, command and destroy; [audio-thread] is the one that
// ticks it, playing or not; [midi-thread] is where the host's MIDI input arrives (its
// audio thread, or on ReBuzz a thread of its own). A host holds ticks back while it
// saves, but a command or a stop may come while a tick runs: what the two share is
// made for it.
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

    // 0 [main-thread]: the host's deleting destructor, its last call. It runs the whole
    // machine's destructor, members included, then frees the memory when bit 0 of flags
    // is set, and returns this. Declared as a plain virtual so that it takes the single
    // position a host built by Microsoft's compiler expects, not the two of a g++
    // virtual destructor; with no default, since only the machine knows its own type.
    virtual void* Destroy(std::uint32_t flags) noexcept = 0;
    // 1 [main-thread], once: the saved block of this instance, or null for a new machine.
    virtual void Init(DataInput*) noexcept {}
    // 2 [audio-thread]: one tick of the song, at every tick boundary, playing or not.
    virtual void Tick() noexcept {}
    // 3 [audio-thread]: fills count mono samples; false: no sound.
    virtual bool Work(float* /*samples*/, std::int32_t /*count*/, std::int32_t /*mode*/) noexcept { return false; }
    // 4 [audio-thread]: the stereo form of 3, from a mono input; false: no sound.
    virtual bool WorkMonoToStereo(float* /*in*/, float* /*out*/, std::int32_t /*count*/,
                                  std::int32_t /*mode*/) noexcept {
        return false;
    }
    // 5 [main-thread]: the musician stopped the song; may come while a tick runs.
    virtual void Stop() noexcept {}
    // 6 [main-thread]: writes this instance's saved block; null output: nothing to write.
    // Never while a tick runs.
    virtual void Save(DataOutput*) noexcept {}
    // 7 [main-thread]: the musician changed the machine's attributes.
    virtual void AttributesChanged() noexcept {}
    // 8 [main-thread]: the musician picked an entry of the machine's command text from
    // its menu, 0 for the first; may come while a tick runs. On ReBuzz the host's own
    // window waits, with no time limit, until it returns.
    virtual void Command(std::int32_t /*index*/) noexcept {}
    // 9 [audio-thread]: the count of the machine's tracks changed.
    virtual void SetTrackCount(std::int32_t /*count*/) noexcept {}
    // 10 [main-thread]: mutes a track of the machine's own.
    virtual void MuteTrack(std::int32_t /*track*/) noexcept {}
    // 11 [main-thread]: whether a track of the machine's own is muted.
    virtual bool IsTrackMuted(std::int32_t /*track*/) noexcept { return false; }
    // 12 [midi-thread]: a MIDI note for the machine.
    virtual void MidiNote(std::int32_t /*channel*/, std::int32_t /*note*/, std::int32_t /*velocity*/) noexcept {}
    // 13 [audio-thread]: an event the machine scheduled with the host comes due.
    virtual void Event(std::uint32_t /*data*/) noexcept {}
    // 14 [main-thread]: the text the host shows for a parameter's value; null: the host's own.
    virtual const char* DescribeValue(std::int32_t /*parameter*/, std::int32_t /*value*/) noexcept { return nullptr; }
    // 15 [main-thread]: the machine's envelopes, a null-ended list; null: none.
    virtual const void* EnvelopeList() noexcept { return nullptr; }
    // 16 [main-thread]: plays a wave of the host's wave table; false: the machine does not.
    virtual bool PlayWave(std::int32_t /*wave*/, std::int32_t /*note*/, float /*volume*/) noexcept { return false; }
    // 17 [main-thread]: stops the wave that 16 plays.
    virtual void StopWave() noexcept {}
    // 18 [main-thread]: where the played wave stands in an envelope; -1: nowhere.
    virtual std::int32_t WaveEnvelopePosition(std::int32_t /*envelope*/) noexcept { return -1; }

    // The five words after the table, in this order; the host reaches them by place.
    void* parameterValue = nullptr;   // 4: the global parameters' bytes, which the host fills before each tick
    void* trackValues = nullptr;      // 8: the track parameters' bytes; null: the machine has none
    void* attributeValues = nullptr;  // 12: the attributes' values; null: the machine has none
    const void* masterInfo;           // 16: the host's song timing, written by the host; never read or written here
    HostServices* services;           // 20: filled by the host before init

protected:
    MachineOps() noexcept = default;
    ~MachineOps() = default;
};

#if defined(_WIN32) && !defined(_WIN64)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(MachineOps) == 24, "the table pointer and five words, bytes 0 to 23");
static_assert(offsetof(MachineOps, parameterValue) == 4);
static_assert(offsetof(MachineOps, trackValues) == 8);
static_assert(offsetof(MachineOps, attributeValues) == 12);
static_assert(offsetof(MachineOps, masterInfo) == 16);
static_assert(offsetof(MachineOps, services) == 20, "the host writes its services pointer at byte 20");
#pragma GCC diagnostic pop
#endif
