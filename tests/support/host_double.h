// A host for tests: a song of named machines with host records, as the original host
// or ReBuzz's engine keeps them, and services that record every call with its
// arguments; the rules of the calls are the base's (tests/support/services_double.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/data_streams.h"
#include "tests/support/services_double.h"

// What a host's machine records are, and where it keeps a machine's mute state.
enum class HostShape {
    // The original host: the mute byte in the record, at 233 or 253 by host version.
    RecordByte,
    // ReBuzz's engine: records of 104 bytes with no mute byte; the host keeps the
    // state itself and gives it only through MuteMachine and IsMachineMuted. Its
    // FindMachine gives, for a name asked before, the record it gave then, as long as
    // some machine has that name now; GetMachineName gives the current name of a
    // record's machine, "" once it is deleted.
    ReBuzz,
};

class HostDouble final : public ServicesDouble {
public:
    // A ReBuzz record's bytes and what lies after them, so that a read or write of any
    // of them shows: no byte of this pattern is 0 or 1.
    static std::array<std::uint8_t, 256> ReBuzzRecordPattern();

    struct Machine {
        std::string name;
        std::array<std::uint8_t, 256> record{};  // the host's record; the mute byte is at 233 or 253
        bool findable = true;                    // false: FindMachine does not know the name
        bool muted = false;                      // ReBuzz: the state the host keeps itself
        bool deleted = false;                    // gone from the song; its record still answers
    };

    // Host version 2 unless a test says otherwise.
    explicit HostDouble(std::int32_t version = 2, HostShape shape = HostShape::RecordByte);

    // On ReBuzz, mute nonzero means muted and the record holds the pattern.
    Machine& Add(const std::string& name, std::uint8_t mute = 0);
    Machine* Named(const std::string& name);  // the machine of that name in the song now
    // What the musician does between calls: the record stays the machine's.
    void Rename(const std::string& from, const std::string& to);
    void Delete(const std::string& name);
    std::uint8_t& MuteOf(const std::string& name);  // at the offset of this host's version

    // Service calls, in order, as "Name(arg, arg)".
    std::vector<std::string> calls;
    std::vector<std::string> CallsNamed(const std::string& name) const;
    std::size_t Count(const std::string& name) const { return CallsNamed(name).size(); }

    std::vector<Machine> song;
    // What ListMachineNames writes into the sink, in order; the song's names when empty.
    std::vector<std::string> listing;
    // When set, ListMachineNames hands the sink to it instead, for writes of any buffer and count.
    std::function<void(DataOutput& sink)> lister;
    std::vector<DataOutput*> sinks;  // the sink of every ListMachineNames call
    HostShape shape;
    std::array<std::uint8_t, 256> ownRecord{};  // what ThisMachine returns; the pattern on ReBuzz

    void* ProbeExtendedServices(std::int32_t a, std::int32_t b) override;
    void RegisterExtension(MachineOpsExt* extension) override;
    HostMachine* ThisMachine() override;
    void ApplyMachineSetting(HostMachine* machine, std::int32_t setting) override;
    void ListMachineNames(DataOutput* sink) override;
    HostMachine* FindMachine(const char* name) override;
    std::int32_t HostVersion() override;
    std::int32_t GetPosition() override;
    void SetPosition(std::int32_t position) override;
    // On either shape, as the host of that shape does. Recorded with the machine's
    // name, or "unknown record" for one FindMachine never gave.
    void MuteMachine(HostMachine* machine, bool mute) override;
    bool IsMachineMuted(HostMachine* machine) override;
    // The machine's name as it is now, or "" for a record FindMachine never gave.
    const char* GetMachineName(HostMachine* machine) override;
    // Recorded with the name as passed and the size; renames it as renames says, cut to size - 1.
    void RemapLoadedMachineName(char* name, std::int32_t size) override;

    // The new name of each machine that an import renamed, by its old name.
    std::map<std::string, std::string> renames;
    // ReBuzz: the machine, by index into song, whose record each name gave first.
    std::map<std::string, std::size_t> remembered;
    // When set, RemapLoadedMachineName hands the buffer and its size to it instead, for
    // a host that writes the buffer as it likes.
    std::function<void(char* name, std::int32_t size)> remapper;

private:
    Machine* OfRecord(HostMachine* record);
    std::string NameOfRecord(HostMachine* record);
};

// A pointer as the calls record it.
std::string PointerText(const void* pointer);
