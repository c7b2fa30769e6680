// The host's service table as the host declares it: 137 positions, counted from 0,
// each a thiscall member (this in ECX, arguments pushed right to left, popped by the
// callee). There is no virtual destructor: in g++ one would take two slots at the
// front and shift every position, where the host's table has none.
//
// Every position has a default, so a host overrides only what it offers. The named
// positions answer as a host with nothing to offer would. A numbered slot is one the
// machine has no business calling, and so is a named service outside the original
// host's calls (kit/service_positions.h) that a host leaves at its default: either
// call is noted through Unexpected, in unexpectedPositions, in call order.
// A numbered slot takes no arguments, so after such a call the stack may be off:
// a host that must go on safely overrides Unexpected and ends there.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/service_positions.h"
#include "kit/streams.h"

namespace kit {

class HostServicesTable {
public:
    HostServicesTable() = default;
    HostServicesTable(const HostServicesTable&) = delete;
    HostServicesTable& operator=(const HostServicesTable&) = delete;

    virtual void Slot000() { Unexpected(0); }
    virtual void Slot001() { Unexpected(1); }
    virtual void Slot002() { Unexpected(2); }
    virtual void Slot003() { Unexpected(3); }
    virtual void Slot004() { Unexpected(4); }
    virtual void Slot005() { Unexpected(5); }
    virtual void Slot006() { Unexpected(6); }
    virtual void Slot007() { Unexpected(7); }
    virtual void Slot008() { Unexpected(8); }
    virtual void Slot009() { Unexpected(9); }
    virtual void Slot010() { Unexpected(10); }
    virtual void Slot011() { Unexpected(11); }
    virtual void Slot012() { Unexpected(12); }
    virtual void Slot013() { Unexpected(13); }
    virtual void Slot014() { Unexpected(14); }
    virtual void Slot015() { Unexpected(15); }

    // 16: nonzero when HostVersion may be called; the machine passes -2, -2. Hosts return
    // a pointer here (a wave level, or -1 cast to one), so the table says void*, not int32:
    // the machine tests the word for zero alone, and a pointer is what the host hands back.
    virtual void* ProbeExtendedServices(std::int32_t /*a*/, std::int32_t /*b*/) {
        Called(kProbeExtendedServices);
        return nullptr;
    }

    virtual void Slot017() { Unexpected(17); }
    virtual void Slot018() { Unexpected(18); }
    virtual void Slot019() { Unexpected(19); }
    virtual void Slot020() { Unexpected(20); }
    virtual void Slot021() { Unexpected(21); }
    virtual void Slot022() { Unexpected(22); }
    virtual void Slot023() { Unexpected(23); }
    virtual void Slot024() { Unexpected(24); }
    virtual void Slot025() { Unexpected(25); }
    virtual void Slot026() { Unexpected(26); }
    virtual void Slot027() { Unexpected(27); }
    virtual void Slot028() { Unexpected(28); }

    // 29: the machine's extended face
    virtual void RegisterExtension(void* /*extension*/) { Called(kRegisterExtension); }

    virtual void Slot030() { Unexpected(30); }
    virtual void Slot031() { Unexpected(31); }
    virtual void Slot032() { Unexpected(32); }
    virtual void Slot033() { Unexpected(33); }

    // 34: the calling machine's record
    virtual void* ThisMachine() {
        Called(kThisMachine);
        return nullptr;
    }

    virtual void Slot035() { Unexpected(35); }
    virtual void Slot036() { Unexpected(36); }
    virtual void Slot037() { Unexpected(37); }
    virtual void Slot038() { Unexpected(38); }

    // 39: (record, 0) at init
    virtual void ApplyMachineSetting(void* /*machine*/, std::int32_t /*setting*/) { Called(kApplyMachineSetting); }

    virtual void Slot040() { Unexpected(40); }
    virtual void Slot041() { Unexpected(41); }
    virtual void Slot042() { Unexpected(42); }

    // 43: one Write on the sink per machine: its name and the zero
    virtual void ListMachineNames(DataOutput* /*sink*/) { Called(kListMachineNames); }

    // 44: the record of that name, or null
    virtual void* FindMachine(const char* /*name*/) {
        Called(kFindMachine);
        return nullptr;
    }

    virtual void Slot045() { Unexpected(45); }

    // 46: the current name of the machine behind a record, or null
    virtual const char* GetMachineName(void* /*machine*/) {
        Called(kGetMachineName);
        return nullptr;
    }

    virtual void Slot047() { Unexpected(47); }

    // 48: signed 32-bit; only called after a nonzero probe
    virtual std::int32_t HostVersion() {
        Called(kHostVersion);
        return 1;
    }

    // 49: the host position
    virtual std::int32_t GetPosition() {
        Called(kGetPosition);
        return 0;
    }

    // 50: sets the host position
    virtual void SetPosition(std::int32_t /*position*/) { Called(kSetPosition); }

    virtual void Slot051() { Unexpected(51); }
    virtual void Slot052() { Unexpected(52); }
    virtual void Slot053() { Unexpected(53); }
    virtual void Slot054() { Unexpected(54); }
    virtual void Slot055() { Unexpected(55); }
    virtual void Slot056() { Unexpected(56); }
    virtual void Slot057() { Unexpected(57); }
    virtual void Slot058() { Unexpected(58); }
    virtual void Slot059() { Unexpected(59); }
    virtual void Slot060() { Unexpected(60); }
    virtual void Slot061() { Unexpected(61); }
    virtual void Slot062() { Unexpected(62); }
    virtual void Slot063() { Unexpected(63); }
    virtual void Slot064() { Unexpected(64); }
    virtual void Slot065() { Unexpected(65); }
    virtual void Slot066() { Unexpected(66); }
    virtual void Slot067() { Unexpected(67); }
    virtual void Slot068() { Unexpected(68); }
    virtual void Slot069() { Unexpected(69); }
    virtual void Slot070() { Unexpected(70); }
    virtual void Slot071() { Unexpected(71); }
    virtual void Slot072() { Unexpected(72); }
    virtual void Slot073() { Unexpected(73); }
    virtual void Slot074() { Unexpected(74); }
    virtual void Slot075() { Unexpected(75); }
    virtual void Slot076() { Unexpected(76); }
    virtual void Slot077() { Unexpected(77); }
    virtual void Slot078() { Unexpected(78); }
    virtual void Slot079() { Unexpected(79); }
    virtual void Slot080() { Unexpected(80); }
    virtual void Slot081() { Unexpected(81); }
    virtual void Slot082() { Unexpected(82); }
    virtual void Slot083() { Unexpected(83); }
    virtual void Slot084() { Unexpected(84); }
    virtual void Slot085() { Unexpected(85); }
    virtual void Slot086() { Unexpected(86); }
    virtual void Slot087() { Unexpected(87); }
    virtual void Slot088() { Unexpected(88); }
    virtual void Slot089() { Unexpected(89); }
    virtual void Slot090() { Unexpected(90); }
    virtual void Slot091() { Unexpected(91); }
    virtual void Slot092() { Unexpected(92); }

    // 93: mutes or unmutes the machine of that record
    virtual void MuteMachine(void* /*machine*/, bool /*mute*/) { Called(kMuteMachine); }

    virtual void Slot094() { Unexpected(94); }
    virtual void Slot095() { Unexpected(95); }
    virtual void Slot096() { Unexpected(96); }
    virtual void Slot097() { Unexpected(97); }
    virtual void Slot098() { Unexpected(98); }
    virtual void Slot099() { Unexpected(99); }
    virtual void Slot100() { Unexpected(100); }
    virtual void Slot101() { Unexpected(101); }
    virtual void Slot102() { Unexpected(102); }
    virtual void Slot103() { Unexpected(103); }
    virtual void Slot104() { Unexpected(104); }
    virtual void Slot105() { Unexpected(105); }
    virtual void Slot106() { Unexpected(106); }
    virtual void Slot107() { Unexpected(107); }
    virtual void Slot108() { Unexpected(108); }
    virtual void Slot109() { Unexpected(109); }
    virtual void Slot110() { Unexpected(110); }
    virtual void Slot111() { Unexpected(111); }
    virtual void Slot112() { Unexpected(112); }
    virtual void Slot113() { Unexpected(113); }
    virtual void Slot114() { Unexpected(114); }
    virtual void Slot115() { Unexpected(115); }
    virtual void Slot116() { Unexpected(116); }
    virtual void Slot117() { Unexpected(117); }
    virtual void Slot118() { Unexpected(118); }
    virtual void Slot119() { Unexpected(119); }
    virtual void Slot120() { Unexpected(120); }

    // 121: (name buffer, its size): the name as the host renamed the machine on an
    // import, copied in place and cut to size - 1; a name it did not rename stays
    virtual void RemapLoadedMachineName(char* /*name*/, std::int32_t /*size*/) { Called(kRemapLoadedMachineName); }

    // 122: that machine's mute state, in AL
    virtual bool IsMachineMuted(void* /*machine*/) {
        Called(kIsMachineMuted);
        return false;
    }

    virtual void Slot123() { Unexpected(123); }
    virtual void Slot124() { Unexpected(124); }
    virtual void Slot125() { Unexpected(125); }
    virtual void Slot126() { Unexpected(126); }
    virtual void Slot127() { Unexpected(127); }
    virtual void Slot128() { Unexpected(128); }
    virtual void Slot129() { Unexpected(129); }
    virtual void Slot130() { Unexpected(130); }
    virtual void Slot131() { Unexpected(131); }
    virtual void Slot132() { Unexpected(132); }
    virtual void Slot133() { Unexpected(133); }
    virtual void Slot134() { Unexpected(134); }
    virtual void Slot135() { Unexpected(135); }
    virtual void Slot136() { Unexpected(136); }

    // Past the table's last position: the machine never reaches it.
    virtual void Unexpected(int position) { unexpectedPositions.push_back(position); }

    std::vector<int> unexpectedPositions;

protected:
    ~HostServicesTable() = default;

private:
    // A named service left at its default: a stray call unless the original host's
    // machine makes it.
    void Called(int position) {
        if (!OriginalHostCalls(position)) Unexpected(position);
    }
};

}  // namespace kit
