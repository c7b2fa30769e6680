// A small host, written from the host's side only, that loads the keeper DLL as
// built and drives its machines through raw addresses and table positions. Nothing
// of the machine's own headers is used: what the DLL gets is what a host would give.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// ---- The host's streams over one instance's saved block: one position each ----

class DataInput {
public:
    virtual void Read(void* buffer, std::int32_t count);  // 0

protected:
    ~DataInput() = default;
};

class DataOutput {
public:
    virtual void Write(const void* buffer, std::int32_t count);  // 0

protected:
    ~DataOutput() = default;
};

// A block handed to init. Reading past its end leaves the caller's buffer unwritten.
class SongInput final : public DataInput {
public:
    explicit SongInput(std::vector<std::uint8_t> block) : bytes_(std::move(block)) {}
    void Read(void* buffer, std::int32_t count) override;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

// The bytes a machine writes as its saved block.
class SongOutput final : public DataOutput {
public:
    void Write(const void* buffer, std::int32_t count) override;
    std::vector<std::uint8_t> bytes;
};

// Builds blocks in the saved format: 32-bit little-endian words, records of a
// count, the name with its zero, and the mute byte.
class Block {
public:
    Block& Word(std::int32_t value);
    Block& Record(const std::string& name, std::uint8_t mute);  // count includes the zero
    std::vector<std::uint8_t> bytes;
};

// ---- The host's service table, by position; the DLL calls it thiscall ----

struct HostMachineRecord;

class HostServices {
public:
    virtual void P00() { Unexpected(0); }
    virtual void P01() { Unexpected(1); }
    virtual void P02() { Unexpected(2); }
    virtual void P03() { Unexpected(3); }
    virtual void P04() { Unexpected(4); }
    virtual void P05() { Unexpected(5); }
    virtual void P06() { Unexpected(6); }
    virtual void P07() { Unexpected(7); }
    virtual void P08() { Unexpected(8); }
    virtual void P09() { Unexpected(9); }
    virtual void P10() { Unexpected(10); }
    virtual void P11() { Unexpected(11); }
    virtual void P12() { Unexpected(12); }
    virtual void P13() { Unexpected(13); }
    virtual void P14() { Unexpected(14); }
    virtual void P15() { Unexpected(15); }
    virtual std::int32_t ProbeExtendedServices(std::int32_t a, std::int32_t b) = 0;  // 16
    virtual void P17() { Unexpected(17); }
    virtual void P18() { Unexpected(18); }
    virtual void P19() { Unexpected(19); }
    virtual void P20() { Unexpected(20); }
    virtual void P21() { Unexpected(21); }
    virtual void P22() { Unexpected(22); }
    virtual void P23() { Unexpected(23); }
    virtual void P24() { Unexpected(24); }
    virtual void P25() { Unexpected(25); }
    virtual void P26() { Unexpected(26); }
    virtual void P27() { Unexpected(27); }
    virtual void P28() { Unexpected(28); }
    virtual void RegisterExtension(void* extension) = 0;  // 29
    virtual void P30() { Unexpected(30); }
    virtual void P31() { Unexpected(31); }
    virtual void P32() { Unexpected(32); }
    virtual void P33() { Unexpected(33); }
    virtual void* ThisMachine() = 0;  // 34
    virtual void P35() { Unexpected(35); }
    virtual void P36() { Unexpected(36); }
    virtual void P37() { Unexpected(37); }
    virtual void P38() { Unexpected(38); }
    virtual void ApplyMachineSetting(void* machine, std::int32_t setting) = 0;  // 39
    virtual void P40() { Unexpected(40); }
    virtual void P41() { Unexpected(41); }
    virtual void P42() { Unexpected(42); }
    virtual void ListMachineNames(DataOutput* sink) = 0;  // 43
    virtual void* FindMachine(const char* name) = 0;      // 44
    virtual void P45() { Unexpected(45); }
    virtual void P46() { Unexpected(46); }
    virtual void P47() { Unexpected(47); }
    virtual std::int32_t HostVersion() = 0;           // 48
    virtual std::int32_t GetPosition() = 0;           // 49
    virtual void SetPosition(std::int32_t position) = 0;  // 50

    // Positions the machine has no business calling, in the order it called them.
    std::vector<int> unexpectedPositions;

protected:
    ~HostServices() = default;

private:
    void Unexpected(int position) { unexpectedPositions.push_back(position); }
};

// One machine of the song as the host keeps it. Every byte starts as kUntouched,
// so a write to the wrong mute byte shows.
struct HostMachineRecord {
    static constexpr std::uint8_t kUntouched = 0xEE;
    std::string name;
    alignas(8) std::uint8_t bytes[512];
};

struct ServiceCall {
    std::string name;
    std::vector<std::int32_t> args;
};

// A host of one version with a song of named machines; it records every service call.
class RecordingHost final : public HostServices {
public:
    // probeAnswer 0 makes a version-1 host that must never be asked HostVersion.
    RecordingHost(std::int32_t probeAnswer, std::int32_t version);

    HostMachineRecord& Add(const std::string& name);
    std::uint8_t& Byte(const std::string& name, int offset);

    std::int32_t position = 0;
    std::vector<ServiceCall> calls;
    int Count(const std::string& name) const;
    std::vector<ServiceCall> Named(const std::string& name) const;

    std::int32_t ProbeExtendedServices(std::int32_t a, std::int32_t b) override;
    void RegisterExtension(void* extension) override;
    void* ThisMachine() override;
    void ApplyMachineSetting(void* machine, std::int32_t setting) override;
    void ListMachineNames(DataOutput* sink) override;
    void* FindMachine(const char* name) override;
    std::int32_t HostVersion() override;
    std::int32_t GetPosition() override;
    void SetPosition(std::int32_t value) override;

private:
    void Log(const char* name, std::vector<std::int32_t> args = {});

    std::int32_t probeAnswer_;
    std::int32_t version_;
    HostMachineRecord own_;
    std::deque<HostMachineRecord> song_;  // deque: records keep their address
};

// ---- The DLL and its machines, reached by raw positions ----

class KeeperDll {
public:
    explicit KeeperDll(const char* path);  // exits the process when the DLL cannot be used
    void* CreateMachine() const;

private:
    using CreateMachineFn = void* (*)();
    CreateMachineFn create_ = nullptr;
};

// One instance: CreateMachine, then the services pointer written at byte 20.
// MachineOps positions 0 destroy(flags), 1 init, 2 tick and 6 save, called thiscall.
class Machine {
public:
    Machine(const KeeperDll& dll, HostServices& services);  // services written at creation
    explicit Machine(void* created) : self_(created) {}     // services written later
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    void GiveServices(HostServices& services);
    void Init(DataInput* input);
    void Tick();
    void Save(DataOutput* output);

    static constexpr int kServicesOffset = 20;

private:
    void* Position(int index) const;
    void* self_;
};

// ---- Checks that several programs share ----

// Where hosts keep a machine's mute byte: byte 233 from version 2 on, 253 below.
constexpr int kMuteByteOfVersion2 = 233;
constexpr int kMuteByteBelowVersion2 = 253;

// Saves the mute bytes of a song from one machine, loads the block into a fresh
// machine over a song whose bytes differ, and expects them back after the second
// tick, with the other mute byte never written. Returns the saved block.
std::vector<std::uint8_t> ExpectMutesRoundTrip(const KeeperDll& dll, std::int32_t probeAnswer,
                                               std::int32_t version, int muteOffset);

// The machine called no position of the service table that it has no use for.
void ExpectNoStrayCalls(const RecordingHost& host);

// The pos word of a full block (bytes 4 to 7).
std::int32_t SavedPosition(const std::vector<std::uint8_t>& block);

// ---- Reporting ----

// Runs each scenario in turn against the DLL named by argv[1]; a crash inside one
// names it. Returns the process's exit code: 0 when every expectation held.
struct Scenario {
    const char* name;
    void (*run)(const KeeperDll& dll);
};
int RunScenarios(int argc, char** argv, const std::vector<Scenario>& scenarios);

// The running scenario's sub-case, shown with every failure ("" for none).
void SubCase(const std::string& label);

bool ExpectEq(long long expected, long long seen, const std::string& what);
bool ExpectBytes(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& seen,
                 const std::string& what);
bool ExpectTrue(bool condition, const std::string& what);
[[noreturn]] void Abort(const std::string& why);  // a set-up that cannot prove anything

// The 32-bit word at an address of this process.
std::int32_t WordAt(const void* address);
void SetWordAt(void* address, std::int32_t value);
