// A host of one version over a song of its own, that records every service call by
// name, in order: the double that the DLL's test programs drive the machine with.
// The probe answer decides whether HostVersion may be asked: 0 makes a version-1
// host. The mute state lives in each record's mute byte, as on the original host;
// MuteMachine and IsMachineMuted work on SongMachine::muted, for hosts that keep it
// outside the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/services_table.h"
#include "kit/song.h"

namespace kit {

struct ServiceCall {
    int position;
    std::string name;
    std::vector<std::int32_t> args;  // pointers as their 32-bit words
    std::string text;                // FindMachine: the name it was given
    const void* self = nullptr;      // ECX as the service saw it
};

class RecordingHost : public HostServicesTable {
public:
    RecordingHost(std::int32_t probeAnswer, std::int32_t version, RecordShape shape = {});

    // The song's machines, by name.
    SongMachine& Add(const std::string& name) { return song.Add(name); }
    std::uint8_t& Byte(const std::string& name, int offset) { return song.At(name).Byte(offset); }

    int Count(const std::string& name) const;
    std::vector<ServiceCall> Named(const std::string& name) const;
    // "34 39 29 16 48 50 43 44:Kick" for messages.
    std::string Positions() const;
    // Each call with all its arguments: "34() 39(0x00A3C010,0x00000000) ...".
    std::string CallsWithArguments() const;
    // The calls that the original host's machine never makes (see OriginalHostCalls),
    // of named services and of positions that name none, "MuteMachine (93) position 7";
    // "(none)" when there are none.
    std::string StrayCalls() const;

    void* ProbeExtendedServices(std::int32_t a, std::int32_t b) override;
    void RegisterExtension(void* extension) override;
    void* ThisMachine() override;
    void ApplyMachineSetting(void* machine, std::int32_t setting) override;
    void ListMachineNames(DataOutput* sink) override;
    void* FindMachine(const char* name) override;
    const char* GetMachineName(void* machine) override;
    std::int32_t HostVersion() override;
    std::int32_t GetPosition() override;
    void SetPosition(std::int32_t value) override;
    void MuteMachine(void* machine, bool mute) override;
    bool IsMachineMuted(void* machine) override;
    void RemapLoadedMachineName(char* name, std::int32_t size) override;  // renames nothing

    Song song;
    std::int32_t probeAnswer;
    std::int32_t version;
    std::int32_t position = 0;
    std::vector<ServiceCall> calls;
    void* registeredExtension = nullptr;  // the face RegisterExtension was last given

protected:
    // Records one call, as each service does first.
    void Log(int position, const char* name, std::vector<std::int32_t> args = {}, std::string text = {});
};

// A pointer as the 32-bit word the machine passed.
std::int32_t WordOf(const void* pointer);

}  // namespace kit
