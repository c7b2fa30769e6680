// The host's service table, as the machine calls it: by position, counted from 0.
// Only the positions with a name are called; the others hold their place. Every
// member is thiscall on the 32-bit build, and each argument is one 32-bit word.
#pragma once

#include <cstdint>

#include "host/data_streams.h"
#include "host/host_machine.h"

class MachineOpsExt;

class HostServices {
public:
    virtual void Unused00() {}
    virtual void Unused01() {}
    virtual void Unused02() {}
    virtual void Unused03() {}
    virtual void Unused04() {}
    virtual void Unused05() {}
    virtual void Unused06() {}
    virtual void Unused07() {}
    virtual void Unused08() {}
    virtual void Unused09() {}
    virtual void Unused10() {}
    virtual void Unused11() {}
    virtual void Unused12() {}
    virtual void Unused13() {}
    virtual void Unused14() {}
    virtual void Unused15() {}
    // 16: nonzero (the whole word) when HostVersion may be called; the machine passes -2, -2.
    virtual void* ProbeExtendedServices(std::int32_t a, std::int32_t b) = 0;
    virtual void Unused17() {}
    virtual void Unused18() {}
    virtual void Unused19() {}
    virtual void Unused20() {}
    virtual void Unused21() {}
    virtual void Unused22() {}
    virtual void Unused23() {}
    virtual void Unused24() {}
    virtual void Unused25() {}
    virtual void Unused26() {}
    virtual void Unused27() {}
    virtual void Unused28() {}
    // 29: takes the machine's extended face; its result is ignored.
    virtual void RegisterExtension(MachineOpsExt* extension) = 0;
    virtual void Unused30() {}
    virtual void Unused31() {}
    virtual void Unused32() {}
    virtual void Unused33() {}
    // 34: the calling instance's own record.
    virtual HostMachine* ThisMachine() = 0;
    virtual void Unused35() {}
    virtual void Unused36() {}
    virtual void Unused37() {}
    virtual void Unused38() {}
    // 39: called with this machine's record and 0; its result is ignored.
    virtual void ApplyMachineSetting(HostMachine* machine, std::int32_t setting) = 0;
    virtual void Unused40() {}
    virtual void Unused41() {}
    virtual void Unused42() {}
    // 43: one Write on the sink per machine of the song (zero-terminated name, count
    // including the zero), all before it returns.
    virtual void ListMachineNames(DataOutput* sink) = 0;
    // 44: the record of the machine of that name, or null.
    virtual HostMachine* FindMachine(const char* name) = 0;
    virtual void Unused45() {}
    virtual void Unused46() {}
    virtual void Unused47() {}
    // 48: the host version, signed.
    virtual std::int32_t HostVersion() = 0;
    // 49: the host position.
    virtual std::int32_t GetPosition() = 0;
    // 50: sets the host position; its result is ignored.
    virtual void SetPosition(std::int32_t position) = 0;

protected:
    ~HostServices() = default;
};
