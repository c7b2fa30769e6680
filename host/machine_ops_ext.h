// The machine's extended face, 53 positions, handed to the host in init. The
// machine keeps every default (values 0, false, or nothing) but ImportFinished.
// There is no virtual destructor: the host never destroys a machine through this face.
//
// [main-thread] ImportFinished: called by a host that renames the machines of an
// imported song, once its load has ended (after every machine's init, the song's
// connections, patterns and sequences), on the thread that calls init and save.
// Such a host calls it after an open, an import and a clone alike, and only on the
// machines that load brought in.
#pragma once

#include <cstdint>

// Gives the host a second table of calls into the machine, reached by position, in which every
// position has a body that does nothing or answers 0 or false. A host can therefore call a
// position that the machine does not override. The class holds no data, and none of its bodies
// touches the object, calls another or relies on an order of calls. The order of the declarations
// is the interface: a virtual added, removed or moved shifts those after it, and the host would
// then reach the wrong body.
class MachineOpsExt {
public:
    // The host calls back through the address given to RegisterExtension, so a copy would be an
    // object it does not know.
    MachineOpsExt(const MachineOpsExt&) = delete;
    MachineOpsExt& operator=(const MachineOpsExt&) = delete;

    // The number at the end of a line is the position, counted from 0. On the 32-bit build a table
    // entry takes 4 bytes, so ImportFinished, position 45, lies at byte 180.
    virtual std::int32_t Slot00(std::int32_t) noexcept { return 0; }                          // 0
    virtual bool Slot01(std::int32_t) noexcept { return false; }                              // 1
    virtual void Slot02(std::int32_t, std::int32_t) noexcept {}                               // 2
    virtual void Slot03(std::int32_t, std::int32_t) noexcept {}                               // 3
    virtual void Slot04(std::int32_t) noexcept {}                                             // 4
    virtual void Slot05(std::int32_t, std::int32_t) noexcept {}                               // 5
    // On 32-bit Windows a member function takes its own arguments off the stack, so even a body
    // that ignores them must declare as many words as the host pushes: three here, 12 bytes. A
    // different count would leave the stack pointer wrong after the call.
    virtual void Slot06(std::int32_t, std::int32_t, std::int32_t) noexcept {}                 // 6
    virtual void Slot07(std::int32_t, std::int32_t, std::int32_t) noexcept {}                 // 7
    virtual void Slot08(std::int32_t, std::int32_t) noexcept {}                               // 8
    virtual bool Slot09(std::int32_t, std::int32_t, std::int32_t) noexcept { return false; }  // 9
    virtual void Slot10(std::int32_t, std::int32_t) noexcept {}                               // 10
    virtual void Slot11(std::int32_t, std::int32_t) noexcept {}                               // 11
    virtual void Slot12(std::int32_t) noexcept {}                                             // 12
    virtual void Slot13(std::int32_t, std::int32_t) noexcept {}                               // 13
    virtual void Slot14(std::int32_t, std::int32_t) noexcept {}                               // 14
    virtual void Slot15(std::int32_t) noexcept {}                                             // 15
    virtual std::int32_t Slot16(std::int32_t) noexcept { return 0; }                          // 16
    virtual void Slot17(std::int32_t) noexcept {}                                             // 17
    virtual void Slot18() noexcept {}                                                         // 18
    virtual void Slot19() noexcept {}                                                         // 19
    // The only position from 18 to 52 with an argument and a result; its neighbours' shape would
    // not fit here.
    virtual bool Slot20(std::int32_t) noexcept { return false; }                              // 20
    virtual void Slot21() noexcept {}                                                         // 21
    virtual void Slot22() noexcept {}                                                         // 22
    virtual void Slot23() noexcept {}                                                         // 23
    virtual void Slot24() noexcept {}                                                         // 24
    virtual void Slot25() noexcept {}                                                         // 25
    virtual void Slot26() noexcept {}                                                         // 26
    virtual void Slot27() noexcept {}                                                         // 27
    virtual void Slot28() noexcept {}                                                         // 28
    virtual void Slot29() noexcept {}                                                         // 29
    virtual void Slot30() noexcept {}                                                         // 30
    virtual void Slot31() noexcept {}                                                         // 31
    virtual void Slot32() noexcept {}                                                         // 32
    virtual void Slot33() noexcept {}                                                         // 33
    virtual void Slot34() noexcept {}                                                         // 34
    virtual void Slot35() noexcept {}                                                         // 35
    virtual void Slot36() noexcept {}                                                         // 36
    virtual void Slot37() noexcept {}                                                         // 37
    virtual void Slot38() noexcept {}                                                         // 38
    virtual void Slot39() noexcept {}                                                         // 39
    virtual void Slot40() noexcept {}                                                         // 40
    virtual void Slot41() noexcept {}                                                         // 41
    virtual void Slot42() noexcept {}                                                         // 42
    virtual void Slot43() noexcept {}                                                         // 43
    virtual void Slot44() noexcept {}                                                         // 44
    // An override has to keep this parameter list and noexcept. A function with other parameters
    // would not replace this empty body, and under Restore::OnImportFinished, which never restores
    // on a tick, the stored mute states would not come back.
    virtual void ImportFinished() noexcept {}                                                 // 45
    virtual void Slot46() noexcept {}                                                         // 46
    virtual void Slot47() noexcept {}                                                         // 47
    virtual void Slot48() noexcept {}                                                         // 48
    virtual void Slot49() noexcept {}                                                         // 49
    virtual void Slot50() noexcept {}                                                         // 50
    virtual void Slot51() noexcept {}                                                         // 51
    virtual void Slot52() noexcept {}                                                         // 52

protected:
    // Declared because the deleted copy constructor above suppresses the implicit default one;
    // protected, so that the class serves only as a base.
    MachineOpsExt() noexcept = default;
    // Being protected, it makes a delete through this face from outside fail to compile; being
    // non-virtual, it takes no position in the table.
    ~MachineOpsExt() = default;
};

#if defined(_WIN32) && !defined(_WIN64)
// A data member added to the class would break this. It does not count the positions, so it stays
// silent when one is added or lost.
static_assert(sizeof(MachineOpsExt) == 4, "a table pointer alone");
#endif
