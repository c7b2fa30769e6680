// The host side of the window tests, declared here from the host's point of view:
// a service table by position, a saved block to read, a song of machine records,
// and machines of the DLL driven only through raw table positions.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What a host keeps of one machine of its song; the mute byte lies at byte 233
// because this host reports version 2.
struct SongMachine {
    std::string name;
    std::array<std::uint8_t, 256> record{};
    std::uint8_t Mute() const { return record[233]; }
};

// The machine's sink, as the host calls it: position 0 of its table. Declared
// outside any unnamed namespace: a class that no file can derive from tells the
// compiler that no Write exists to call.
class RawSink {
public:
    virtual void Write(const void* buffer, std::int32_t count) = 0;

protected:
    ~RawSink() = default;
};

// The host's service table: positions 0 to 50, thiscall like every member here.
class RawServices {
public:
    explicit RawServices(std::vector<SongMachine>& song) : song_(song) {}

    virtual void P00() {}
    virtual void P01() {}
    virtual void P02() {}
    virtual void P03() {}
    virtual void P04() {}
    virtual void P05() {}
    virtual void P06() {}
    virtual void P07() {}
    virtual void P08() {}
    virtual void P09() {}
    virtual void P10() {}
    virtual void P11() {}
    virtual void P12() {}
    virtual void P13() {}
    virtual void P14() {}
    virtual void P15() {}
    virtual void* ProbeExtendedServices(std::int32_t, std::int32_t) { return this; }  // 16
    virtual void P17() {}
    virtual void P18() {}
    virtual void P19() {}
    virtual void P20() {}
    virtual void P21() {}
    virtual void P22() {}
    virtual void P23() {}
    virtual void P24() {}
    virtual void P25() {}
    virtual void P26() {}
    virtual void P27() {}
    virtual void P28() {}
    virtual void RegisterExtension(void*) {}  // 29
    virtual void P30() {}
    virtual void P31() {}
    virtual void P32() {}
    virtual void P33() {}
    virtual void* ThisMachine() { return ownRecord_.data(); }  // 34
    virtual void P35() {}
    virtual void P36() {}
    virtual void P37() {}
    virtual void P38() {}
    virtual void ApplyMachineSetting(void*, std::int32_t) {}  // 39
    virtual void P40() {}
    virtual void P41() {}
    virtual void P42() {}
    virtual void ListMachineNames(void* sink);  // 43
    virtual void* FindMachine(const char* name);  // 44
    virtual void P45() {}
    virtual void P46() {}
    virtual void P47() {}
    virtual std::int32_t HostVersion() { return 2; }  // 48
    virtual std::int32_t GetPosition() { return position; }  // 49
    virtual void SetPosition(std::int32_t value) { position = value; }  // 50

    int listings = 0;
    std::int32_t position = 0;

private:
    std::vector<SongMachine>& song_;
    std::array<std::uint8_t, 256> ownRecord_{};
};

// A saved block handed to init; reads past its end leave the buffer as it was.
class RawBlock {
public:
    explicit RawBlock(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    virtual void Read(void* buffer, std::int32_t count);  // 0

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

// The block a loaded machine gets: version 1001, a position, then one record per
// (name, mute byte), then the terminator.
std::vector<std::uint8_t> SavedBlock(std::int32_t position,
                                     const std::vector<std::pair<std::string, std::uint8_t>>& records);

// The DLL as a host sees it: two exports, machines reached by table positions.
class RawModule {
public:
    // False, with a reason in error, when the library or its export is missing.
    bool Load(const std::string& path, std::string& error);
    void* CreateMachine() const;

private:
    HMODULE module_ = nullptr;
    void* (*create_)() = nullptr;
};

// One machine of the DLL, driven through positions 0, 1, 2 and 8 of its table.
class RawMachine {
public:
    RawMachine(const RawModule& module, RawServices& services);
    ~RawMachine();  // position 0 with flags 1, as a host deletes a machine
    RawMachine(const RawMachine&) = delete;
    RawMachine& operator=(const RawMachine&) = delete;

    bool Created() const { return object_ != nullptr; }
    void Init(RawBlock* block);  // position 1
    void Tick();                 // position 2
    void Command(std::int32_t index);  // position 8: an entry of the machine's command text

private:
    void** object_;
};
