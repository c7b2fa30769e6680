// The host's service table, as the machine calls it: by position, counted from 0.
// Only the positions with a name are called; the others hold their place. Every
// member is thiscall on the 32-bit build, and each argument is one 32-bit word: a
// bool argument is a stack slot whose lowest byte holds 0 or 1, a bool result is the
// lowest byte of the result register. The table has no destructor slot. A host that
// keeps mute states itself finds the machine by the record passed to 93 and 122: a
// null or foreign record can bring it down.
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
    // 46: the current name of the machine behind a record that FindMachine gave, or
    // null. ReBuzz copies it into a buffer of 256 bytes of its own: never asked of a
    // machine whose name may be longer than 255 bytes.
    virtual const char* GetMachineName(HostMachine* machine) = 0;
    virtual void Unused47() {}
    // 48: the host version, signed.
    virtual std::int32_t HostVersion() = 0;
    // 49: the host position.
    virtual std::int32_t GetPosition() = 0;
    // 50: sets the host position; its result is ignored.
    virtual void SetPosition(std::int32_t position) = 0;
    virtual void Unused51() {}
    virtual void Unused52() {}
    virtual void Unused53() {}
    virtual void Unused54() {}
    virtual void Unused55() {}
    virtual void Unused56() {}
    virtual void Unused57() {}
    virtual void Unused58() {}
    virtual void Unused59() {}
    virtual void Unused60() {}
    virtual void Unused61() {}
    virtual void Unused62() {}
    virtual void Unused63() {}
    virtual void Unused64() {}
    virtual void Unused65() {}
    virtual void Unused66() {}
    virtual void Unused67() {}
    virtual void Unused68() {}
    virtual void Unused69() {}
    virtual void Unused70() {}
    virtual void Unused71() {}
    virtual void Unused72() {}
    virtual void Unused73() {}
    virtual void Unused74() {}
    virtual void Unused75() {}
    virtual void Unused76() {}
    virtual void Unused77() {}
    virtual void Unused78() {}
    virtual void Unused79() {}
    virtual void Unused80() {}
    virtual void Unused81() {}
    virtual void Unused82() {}
    virtual void Unused83() {}
    virtual void Unused84() {}
    virtual void Unused85() {}
    virtual void Unused86() {}
    virtual void Unused87() {}
    virtual void Unused88() {}
    virtual void Unused89() {}
    virtual void Unused90() {}
    virtual void Unused91() {}
    virtual void Unused92() {}
    // 93: mutes (true) or unmutes (false) the machine of a record that FindMachine gave.
    virtual void MuteMachine(HostMachine* machine, bool mute) = 0;
    virtual void Unused94() {}
    virtual void Unused95() {}
    virtual void Unused96() {}
    virtual void Unused97() {}
    virtual void Unused98() {}
    virtual void Unused99() {}
    virtual void Unused100() {}
    virtual void Unused101() {}
    virtual void Unused102() {}
    virtual void Unused103() {}
    virtual void Unused104() {}
    virtual void Unused105() {}
    virtual void Unused106() {}
    virtual void Unused107() {}
    virtual void Unused108() {}
    virtual void Unused109() {}
    virtual void Unused110() {}
    virtual void Unused111() {}
    virtual void Unused112() {}
    virtual void Unused113() {}
    virtual void Unused114() {}
    virtual void Unused115() {}
    virtual void Unused116() {}
    virtual void Unused117() {}
    virtual void Unused118() {}
    virtual void Unused119() {}
    virtual void Unused120() {}
    // 121: the name in the buffer as the host renamed that machine when it came in
    // with an imported song: the new name copied in place, cut to size - 1 bytes and
    // ended with a zero. A name the host did not rename is left as it is.
    virtual void RemapLoadedMachineName(char* name, std::int32_t size) = 0;
    // 122: whether the machine of a record that FindMachine gave is muted.
    virtual bool IsMachineMuted(HostMachine* machine) = 0;

protected:
    ~HostServices() = default;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(HostServices) == 4, "a table pointer alone");
#endif
