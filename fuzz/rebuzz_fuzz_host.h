// A host for the fuzzer shaped as ReBuzz's engine is, for the machine's portable code:
//
// - Its records are the engine's machine objects: 104 bytes, with no mute byte. Each
//   is a heap object poisoned whole for AddressSanitizer, it and the bytes after it
//   up to 256 (so bytes 233 and 253 too): any byte of a record that the machine
//   reads or writes stops the run.
// - The mute states live in the host, reached only through IsMachineMuted (122) and
//   MuteMachine (93); a deleted machine's record answers false and is muted by nothing.
// - FindMachine (44) gives, for a name that a ready machine has, the record it first
//   made for that name in this machine's life, whatever machine now has the name; the
//   machine's own name gives its own record, never remembered. GetMachineName (46)
//   gives the current name of the machine behind a record, "" once it is deleted,
//   copied as ReBuzz does into a buffer of 256 bytes.
// - RemapLoadedMachineName (121) renames in place from the dictionary of new names
//   handed to the engine before ImportFinished, cut to the buffer's size - 1.
//
// Every check of what ReBuzz relies on aborts the run, so that libFuzzer keeps the
// input: the rules of every double (tests/support/services_double.h), and a record
// handed back that the host never gave, the position set, a state
// set outside ImportFinished, not right after IsMachineMuted of that record or to the
// state it already has, a state given through a name to a machine that no longer
// answers to it, GetMachineName asked of a machine whose name ReBuzz could not copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/data_streams.h"
#include "tests/support/services_double.h"

// A name as a failure shows it: quoted and escaped, its first 40 bytes, and then how
// many there are.
std::string ShownName(const std::string& name);

class ReBuzzFuzzHost final : public ServicesDouble {
public:
    static constexpr std::int32_t kVersion = 66;
    static constexpr std::size_t kRecordSize = 104;   // the engine's machine object
    static constexpr std::size_t kGuardedSize = 256;  // the record and what lies after it, poisoned
    // GetMachineName copies the name into 256 bytes of ReBuzz's heap.
    static constexpr std::size_t kLongestNameCopied = 255;
    static constexpr std::size_t kKeeper = 0;  // the fuzzed machine itself, always machine 0

    struct Machine {
        std::string name;
        bool muted = false;
        bool findable = true;  // false: its DLL is missing, so it is listed but never found
        bool deleted = false;
    };

    // What FindMachine would give for a name now: nothing, or the record of this machine.
    struct Found {
        bool any = false;
        std::size_t machine = 0;
    };

    // A song that holds the fuzzed machine alone, under this name.
    explicit ReBuzzFuzzHost(const std::string& keeperName);
    ~ReBuzzFuzzHost();
    ReBuzzFuzzHost(const ReBuzzFuzzHost&) = delete;
    ReBuzzFuzzHost& operator=(const ReBuzzFuzzHost&) = delete;

    // The musician's edits. A name is given to one live machine at a time.
    std::size_t Add(const std::string& name, bool muted, bool findable);
    void Rename(std::size_t machine, const std::string& name);
    void Delete(std::size_t machine);
    bool Taken(const std::string& name) const;  // a live machine has it
    // Names that machines of the song had and that no live machine has now.
    std::vector<std::string> FreedNames() const;

    // The live machines in the order the host lists them.
    std::vector<std::size_t> Listing() const;
    Found WouldFind(const std::string& name) const;  // remembers nothing
    bool Answers(std::size_t machine, const std::string& name) const;

    std::vector<Machine> machines;  // every machine of the song's life, deleted ones too
    // The dictionary of new names that the engine holds: set before ImportFinished.
    std::map<std::string, std::string> newNames;
    bool inImportFinished = false;  // set by the fuzzer around its call of ImportFinished

    // What the machine asked.
    std::size_t calls = 0;
    int listings = 0;
    std::vector<std::string> remapped;  // names given to RemapLoadedMachineName, as given

    void* ProbeExtendedServices(std::int32_t a, std::int32_t b) override;
    void RegisterExtension(MachineOpsExt* extension) override;
    HostMachine* ThisMachine() override;
    void ApplyMachineSetting(HostMachine* machine, std::int32_t setting) override;
    void ListMachineNames(DataOutput* sink) override;
    HostMachine* FindMachine(const char* name) override;
    const char* GetMachineName(HostMachine* machine) override;
    std::int32_t HostVersion() override;
    std::int32_t GetPosition() override;
    void SetPosition(std::int32_t value) override;
    void MuteMachine(HostMachine* machine, bool mute) override;
    bool IsMachineMuted(HostMachine* machine) override;
    void RemapLoadedMachineName(char* name, std::int32_t size) override;

    // When address lies in a record or the bytes after it: which machine's, and the
    // byte's offset from the record's start. For the report of a poisoned access.
    static bool RecordByteAt(const void* address, std::string& machineName, std::size_t& offset) noexcept;

protected:
    void Fault(const char* what) override;

private:
    enum class Call : std::uint8_t { Other, IsMachineMuted };

    struct Record {
        std::uint8_t* bytes;
        std::size_t machine;  // the machine it was made for, by its host handle
    };

    std::size_t NewRecord(std::size_t machine);
    std::size_t RecordIndex(HostMachine* record, const char* what) const;
    HostMachine* RecordPointer(std::size_t index) const;
    void Note(Call call);

    std::vector<Record> records_;                  // 0: the machine's own
    std::map<std::string, std::size_t> firstFor_;  // name to the record first made for it, never emptied
    std::map<std::string, std::unique_ptr<char[]>> copiedNames_;  // GetMachineName's buffers, by name
    std::vector<std::string> everNamed_;
    const std::string* listed_ = nullptr;  // the name being written into the sink, while listing
    Call lastCall_ = Call::Other;
    std::size_t lastAsked_ = 0;  // the record of the last IsMachineMuted, and its answer
    bool lastAnswer_ = false;
};
