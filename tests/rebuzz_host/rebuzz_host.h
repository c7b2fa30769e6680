// A host shaped as ReBuzz's 32-bit engine is, for the DLL as built.
//
// - Its service table is the original host's, nothing shifted; 16 answers (void*)-1 to
//   the probes -2,-2 and -3,-3, 48 answers 66, 43 writes each ready machine's name with
//   its zero (one Write each), 44 gives the record of a machine by name or null.
// - Its machine records are the engine's machine objects: 104 bytes, the machine's
//   64-bit host handle at byte 24, nothing that is a mute byte. Each record ends where
//   a no-access page begins, is filled with a known pattern, and while the machine
//   runs its own page is no-access too ("sealed"): any byte of a record that the
//   machine reads or writes faults, instead of passing by luck.
// - The mute states live in the host. MuteMachine (93) and IsMachineMuted (122) read
//   the host handle out of the record they are given, as the engine does, and find
//   the machine by it. Their entry points are the host's own thiscall stubs: they
//   note what ECX and the argument slots held, and 122 gives its answer in AL with
//   the rest of EAX dirty, as a compiled bool result may leave it.
// - The engine keeps the dictionary of new names that the host sent it last (old name
//   to new, for every machine an import brought in; empty on an open). Through
//   RemapLoadedMachineName (121, behind a stub as well) it copies the new name of a
//   name it holds over the machine's buffer, cut to the buffer's size - 1, and leaves
//   any other name alone.
// - Like the engine, FindMachine (44) gives, for a name it was asked before, the
//   record it gave then, for the machine's whole life, as long as some machine of
//   the song has that name now; GetMachineName (46) gives the current name of a
//   record's machine, "" once it is deleted, copied into a buffer of 256 bytes (a
//   longer name would overrun it: the host notes the call instead); IsMachineMuted
//   of a deleted machine's record answers false, MuteMachine of one does nothing.
// - Every Write that the host makes on the machine's name sink is called with the
//   stack measured: the callee must pop exactly its two arguments and give back
//   EBX, ESI and EDI.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/recording_host.h"

namespace rebuzz {

constexpr std::size_t kEngineRecordSize = 104;
constexpr int kHostHandleOffset = 24;
constexpr std::int32_t kReBuzzVersion = 66;

// What one of the host's own entry points saw as the machine called it.
struct EntrySeen {
    int position = 0;           // 93, 121 or 122
    bool thisWasHost = false;   // ECX held the services object
    std::uint32_t record = 0;   // the first argument slot: a record, or 121's name buffer
    std::uint32_t second = 0;   // 93: the bool slot, as the whole 32-bit word; 121: the size
};

// One call into the machine, with the stack measured around it.
struct StackSeen {
    std::string call;
    std::int32_t espDelta = 0;    // 0: the callee popped exactly its arguments
    std::uint32_t clobbered = 0;  // bit 0 EBX, bit 1 ESI, bit 2 EDI not given back
};

class ReBuzzHost final : public kit::RecordingHost {
public:
    ReBuzzHost();
    ~ReBuzzHost();

    // A machine of the song, ready (listed) and found by name, with a host handle of its own.
    kit::SongMachine& Add(const std::string& name);
    std::uint64_t HandleOf(const kit::SongMachine& machine) const;
    // What the musician does: the machine's record and host handle stay its own.
    void Rename(kit::SongMachine& machine, const std::string& name) { machine.name = name; }
    void Delete(kit::SongMachine& machine);

    // No-access while the machine runs; open while the test looks at the records.
    void Seal();
    void Unseal();

    void* ProbeExtendedServices(std::int32_t a, std::int32_t b) override;
    void ListMachineNames(kit::DataOutput* sink) override;
    void* FindMachine(const char* name) override;
    const char* GetMachineName(void* machine) override;
    void MuteMachine(void* machine, bool mute) override;
    bool IsMachineMuted(void* machine) override;
    void RemapLoadedMachineName(char* name, std::int32_t size) override;
    void Unexpected(int position) override;

    // Every record holds the bytes it was made with (the test's own reads open them).
    bool RecordsUntouched(std::string& seen);

    // The dictionary the engine holds: old name to new name.
    std::map<std::string, std::string> newNames;

    std::vector<EntrySeen> entries;
    std::vector<StackSeen> stacks;
    // Records that 93, 122 or 46 were given and that are no record of this host.
    std::vector<std::uint32_t> foreignRecords;
    // GetMachineName calls about a machine whose name the engine's buffer cannot hold.
    std::vector<std::string> overrunNames;

    // Called by the entry stubs: notes what the machine's call held.
    void NoteEntry(int position, const void* self, const std::uint32_t* stack);

private:
    void Prepare(kit::SongMachine& machine);
    kit::SongMachine* MachineOfRecord(const void* record);
    void SetSealed(const kit::SongMachine& machine, bool sealed) const;

    std::array<void*, kit::kServicePositions> table_{};
    std::map<const void*, std::vector<std::uint8_t>> images_;  // each record as it was made
    std::uint64_t nextHandle_ = 0x00007FF6A0001000ull;
    bool sealed_ = false;
    std::map<std::string, kit::SongMachine*> remembered_;  // the record each name gave first
    std::set<const kit::SongMachine*> deleted_;
    char nameBuffer_[256] = {};  // the engine's copy of the last name asked
    void* faultNamer_ = nullptr;
};

}  // namespace rebuzz
