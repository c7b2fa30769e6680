// What every double of the host's services shares, in the programs that build the
// machine in (the unit tests and the tools' tests, the fuzz targets, the benchmarks):
// the answers of a host to the calls of init and save, and the rules the machine
// keeps in making them, each checked. A call that breaks a rule is a fault: it ends
// the program with a message, unless a double says otherwise (the fuzz hosts tell
// the story of their run first). Each double adds its own song, with its listing
// (43) and lookup (44), and what it does besides: HostDouble records every call, the
// fuzz hosts check their songs' calls too, the benchmarks' host answers at the cost of
// the checks' comparisons alone.
//
// The calls that only a host keeping the mute states itself offers (46, 93, 121,
// 122) are faults here, as on a host whose records hold the mute byte: a double of
// the other kind of host gives them.
#pragma once

#include <cstdint>

#include "host/host_machine.h"
#include "host/host_services.h"

class ServicesDouble : public HostServices {
public:
    ServicesDouble(const ServicesDouble&) = delete;
    ServicesDouble& operator=(const ServicesDouble&) = delete;

    // 16: asked with -2, -2; the answer is probeAnswer.
    void* ProbeExtendedServices(std::int32_t wave, std::int32_t level) override;
    // 29: a face, kept in registered.
    void RegisterExtension(MachineOpsExt* extension) override;
    // 34: this machine's record.
    HostMachine* ThisMachine() override;
    // 39: 0, applied to this machine's record.
    void ApplyMachineSetting(HostMachine* machine, std::int32_t setting) override;
    // 48: asked only of a host whose probe answered nonzero.
    std::int32_t HostVersion() override;
    // 49, 50: only on a host of version 2 or later, whose probe answered nonzero.
    std::int32_t GetPosition() override;
    void SetPosition(std::int32_t value) override;
    // 46, 93, 121, 122: never on this host.
    const char* GetMachineName(HostMachine* machine) override;
    void MuteMachine(HostMachine* machine, bool mute) override;
    void RemapLoadedMachineName(char* name, std::int32_t size) override;
    bool IsMachineMuted(HostMachine* machine) override;

    std::int32_t version;
    void* probeAnswer;
    std::int32_t position = 0;
    MachineOpsExt* registered = nullptr;  // the face of the last RegisterExtension

protected:
    ServicesDouble(std::int32_t hostVersion, void* probe);
    ~ServicesDouble() = default;

    // This machine's record, which each double keeps and names in its constructor.
    void KeepOwnRecordAt(HostMachine* record) { own_ = record; }

    void Check(bool holds, const char* what) {
        if (!holds) Fault(what);
    }
    // A rule broken, in words: the default ends the program with them.
    virtual void Fault(const char* what);

private:
    HostMachine* own_ = nullptr;
};
