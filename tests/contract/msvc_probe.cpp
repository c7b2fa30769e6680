// A host as Microsoft's compiler builds one: the machine's interfaces declared as
// such a host declares them, a virtual destructor first in MachineOps, every call
// a virtual call, and the machine ended with `delete`. Built freestanding for the
// Microsoft C++ ABI; the program shares nothing with the module but its file.
// Usage: msvc_probe <module.dll>. Exit status 0 when every check holds.

typedef unsigned int u32;
// The probe turns pointers into u32 and back, so it relies on a 32-bit target where both have the
// same size.
typedef int i32;
typedef unsigned char u8;

extern "C" {
// The kernel32 functions are declared by hand, because no system header is included. Their
// __stdcall must stay: the callee pops the arguments, and another convention would unbalance the
// stack.
__declspec(dllimport, noreturn) void __stdcall ExitProcess(u32 code);
__declspec(dllimport) char* __stdcall GetCommandLineA();
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) void* __stdcall GetStdHandle(u32 which);
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* path);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* bytes, u32 count, u32* written, void* overlapped);
}

// ---------------------------------------------------------------- the interfaces, as the host sees them

class HostMachine;
class MachineOpsExt;

// Virtual functions take table positions in the order of their declaration, so the single function
// here is position 0. The same holds for DataOutput.
class DataInput {
public:
    virtual void Read(void* buffer, i32 count) = 0;
};

class DataOutput {
public:
    virtual void Write(const void* buffer, i32 count) = 0;
};

// The order of declaration fixes each position, so a line moved, added or dropped would shift
// every service after it. The P functions only fill the gaps that keep the named services at their
// numbers; they carry no arguments because ProbeHost ends the process when one is called.
class HostServices {
public:
    virtual void P00(); virtual void P01(); virtual void P02(); virtual void P03(); virtual void P04();
    virtual void P05(); virtual void P06(); virtual void P07(); virtual void P08(); virtual void P09();
    virtual void P10(); virtual void P11(); virtual void P12(); virtual void P13(); virtual void P14();
    virtual void P15();
    virtual void* ProbeExtendedServices(i32 a, i32 b);  // 16
    virtual void P17(); virtual void P18(); virtual void P19(); virtual void P20(); virtual void P21();
    virtual void P22(); virtual void P23(); virtual void P24(); virtual void P25(); virtual void P26();
    virtual void P27(); virtual void P28();
    virtual void RegisterExtension(MachineOpsExt* extension);  // 29
    virtual void P30(); virtual void P31(); virtual void P32(); virtual void P33();
    virtual HostMachine* ThisMachine();  // 34
    virtual void P35(); virtual void P36(); virtual void P37(); virtual void P38();
    virtual void ApplyMachineSetting(HostMachine* machine, i32 setting);  // 39
    virtual void P40(); virtual void P41(); virtual void P42();
    virtual void ListMachineNames(DataOutput* sink);  // 43
    virtual HostMachine* FindMachine(const char* name);  // 44
    virtual void P45(); virtual void P46(); virtual void P47();
    virtual i32 HostVersion();  // 48
    virtual i32 GetPosition();  // 49
    virtual void SetPosition(i32 position);  // 50
};

class MachineOps {
public:
    // In the Microsoft ABI a virtual destructor takes a single table slot at its place of
    // declaration, which puts Init at position 1. It has no body here and needs none, since
    // `delete` reaches the module's own destructor through the table.
    virtual ~MachineOps();  // 0: the deleting destructor, flags 1 on `delete`
    virtual void Init(DataInput* input) = 0;
    virtual void Tick() = 0;
    virtual bool P03(i32, i32, i32) = 0;
    virtual bool P04(i32, i32, i32, i32) = 0;
    virtual void P05() = 0;
    virtual void Save(DataOutput* output) = 0;
    virtual void P07() = 0;
    virtual void Command(i32 index) = 0;  // 8: entry 0, "&About...", opens a window
    virtual void P09(i32) = 0;
    virtual void P10(i32) = 0;
    virtual bool P11(i32) = 0;
    virtual void P12(i32, i32, i32) = 0;
    virtual void P13(i32) = 0;
    virtual const char* DescribeValue(i32 parameter, i32 value) = 0;  // 14
    virtual i32 P15() = 0;
    virtual bool P16(i32, i32, i32) = 0;
    virtual void P17() = 0;
    virtual i32 P18(i32) = 0;

    // The table pointer fills byte 0 to 3, and the order of these members sets the rest of the
    // layout: the parameter pointer at byte 4, the reserved words at 8 and 12, the host word at 16
    // and the services at 20.
    u8* parameterValue;
    void* reserved1;
    void* reserved2;
    u32 hostWord;
    HostServices* services;
};

// The face that the machine passes to RegisterExtension, with positions 0 to 52. The number of
// arguments matters as much as the order, because the callee pops them: P06 must remove 12 bytes,
// P18 none.
class MachineOpsExt {
public:
    virtual i32 P00(i32) = 0;
    virtual bool P01(i32) = 0;
    virtual void P02(i32, i32) = 0;
    virtual void P03(i32, i32) = 0;
    virtual void P04(i32) = 0;
    virtual void P05(i32, i32) = 0;
    virtual void P06(i32, i32, i32) = 0;
    virtual void P07(i32, i32, i32) = 0;
    virtual void P08(i32, i32) = 0;
    virtual bool P09(i32, i32, i32) = 0;
    virtual void P10(i32, i32) = 0;
    virtual void P11(i32, i32) = 0;
    virtual void P12(i32) = 0;
    virtual void P13(i32, i32) = 0;
    virtual void P14(i32, i32) = 0;
    virtual void P15(i32) = 0;
    virtual i32 P16(i32) = 0;
    virtual void P17(i32) = 0;
    virtual void P18() = 0; virtual void P19() = 0;
    virtual bool P20(i32) = 0;
    virtual void P21() = 0; virtual void P22() = 0; virtual void P23() = 0; virtual void P24() = 0;
    virtual void P25() = 0; virtual void P26() = 0; virtual void P27() = 0; virtual void P28() = 0;
    virtual void P29() = 0; virtual void P30() = 0; virtual void P31() = 0; virtual void P32() = 0;
    virtual void P33() = 0; virtual void P34() = 0; virtual void P35() = 0; virtual void P36() = 0;
    virtual void P37() = 0; virtual void P38() = 0; virtual void P39() = 0; virtual void P40() = 0;
    virtual void P41() = 0; virtual void P42() = 0; virtual void P43() = 0; virtual void P44() = 0;
    virtual void P45() = 0; virtual void P46() = 0; virtual void P47() = 0; virtual void P48() = 0;
    virtual void P49() = 0; virtual void P50() = 0; virtual void P51() = 0; virtual void P52() = 0;
};

// ---------------------------------------------------------------- output, without a C runtime

extern "C" void* memset(void* target, int value, unsigned count) {
    // The compiler may emit calls to memset and memcpy even in freestanding code, for instance to
    // clear a large array, so the program must supply them. Without volatile it could recognise
    // this loop as a fill and replace it with a call to memset, which would then call itself
    // without end.
    volatile u8* bytes = static_cast<u8*>(target);
    while (count--) *bytes++ = static_cast<u8>(value);
    return target;
}

extern "C" void* memcpy(void* target, const void* source, unsigned count) {
    // Volatile for the same reason as in memset: the loop must not turn into a call to memcpy.
    volatile u8* to = static_cast<u8*>(target);
    const u8* from = static_cast<const u8*>(source);
    while (count--) *to++ = *from++;
    return target;
}

namespace {

u32 Length(const char* text) {
    u32 n = 0;
    while (text[n]) ++n;
    return n;
}

// Null equals nothing, not even another null. The loop stops at the first difference or at the end
// of both texts, so the last comparison holds only when they end together: "Kick" against "Kic"
// stops at 'k' and 0 and is false.
bool Same(const char* a, const char* b) {
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

void Say(const char* text) {
    u32 written = 0;
    // Minus 11 is STD_OUTPUT_HANDLE. WriteFile is called directly with no buffer in the program,
    // so text is already out when ExitProcess follows at once.
    WriteFile(GetStdHandle(static_cast<u32>(-11)), text, Length(text), &written, nullptr);
}

void SayHex(u32 value) {
    // Two characters of prefix, eight digits and the closing zero make 11.
    char text[11] = "0x";
    // Takes the highest four bits first, with shifts of 28, 24 and so on down to 0. Leading zeros
    // stay: 0x12 prints as 0x00000012.
    for (int i = 0; i < 8; ++i) text[2 + i] = "0123456789ABCDEF"[(value >> (28 - 4 * i)) & 15];
    text[10] = 0;
    Say(text);
}

// A failed check is counted and the run goes on, so that one run shows as many faults as it can;
// ProbeMain turns the count into the exit status.
int failures = 0;

// Only ok decides; the two numbers are for the message. Text comparisons pass 0 where they have no
// useful number to show.
void Check(bool ok, const char* what, u32 expected, u32 seen) {
    if (ok) return;
    ++failures;
    Say("  FAILED: ");
    Say(what);
    Say(": expected ");
    SayHex(expected);
    Say(", seen ");
    SayHex(seen);
    Say("\n");
}

void CheckWord(u32 seen, u32 expected, const char* what) { Check(seen == expected, what, expected, seen); }

u32 StackPointer() {
    u32 esp;
    // Only the difference between two readings means anything. The volatile keeps the compiler
    // from merging the readings around a call into one, and the memory clobber keeps memory
    // accesses from being moved across them.
    asm volatile("movl %%esp, %0" : "=r"(esp)::"memory");
    return esp;
}

// The stack pointer around one call: equal when the callee popped exactly what it was given.
#define CHECKED(what, call)                                   \
    do {                                                      \
        const u32 before = StackPointer();                    \
        call;                                                 \
        CheckWord(StackPointer(), before, what ": stack");    \
    } while (0)

// ---------------------------------------------------------------- the host

[[noreturn]] void Unexpected() {
    // There is no way back from here: the P functions pop no arguments, so returning would leave
    // on the stack whatever the machine had pushed for the real service.
    Say("  FAILED: the machine called a host service position it must never call\n");
    ExitProcess(3);
}

// The probe treats the record as plain bytes, of which it touches only number 233, the mute byte.
struct Machine {
    const char* name;
    u8 record[300];
};

// Plays the host for one machine. Each service that the machine may call notes its position
// number, then checks its arguments or answers from the members below; every other position ends
// the process. ProbeMain sets callCount back to 0 before a phase whose calls it wants to check
// alone.
class ProbeHost : public HostServices {
public:
    int calls[16];
    int callCount = 0;
    i32 position = 0;
    // Serves as the machine's own record. The probe uses just its address, which ThisMachine gives
    // out and ApplyMachineSetting must receive again.
    u8 own[300];
    Machine song[1] = {{"Kick", {}}};
    // Stays null until the machine registers its face during Init; ProbeMain tests it before
    // calling through it.
    MachineOpsExt* extension = nullptr;

    void Note(int position) {
        // Only the first 16 calls are kept, but the count runs on, so a surplus still shows when
        // ExpectCalls compares the totals.
        if (callCount < 16) calls[callCount] = position;
        ++callCount;
    }

    void P00() override { Unexpected(); } void P01() override { Unexpected(); } void P02() override { Unexpected(); }
    void P03() override { Unexpected(); } void P04() override { Unexpected(); } void P05() override { Unexpected(); }
    void P06() override { Unexpected(); } void P07() override { Unexpected(); } void P08() override { Unexpected(); }
    void P09() override { Unexpected(); } void P10() override { Unexpected(); } void P11() override { Unexpected(); }
    void P12() override { Unexpected(); } void P13() override { Unexpected(); } void P14() override { Unexpected(); }
    void P15() override { Unexpected(); } void P17() override { Unexpected(); } void P18() override { Unexpected(); }
    void P19() override { Unexpected(); } void P20() override { Unexpected(); } void P21() override { Unexpected(); }
    void P22() override { Unexpected(); } void P23() override { Unexpected(); } void P24() override { Unexpected(); }
    void P25() override { Unexpected(); } void P26() override { Unexpected(); } void P27() override { Unexpected(); }
    void P28() override { Unexpected(); } void P30() override { Unexpected(); } void P31() override { Unexpected(); }
    void P32() override { Unexpected(); } void P33() override { Unexpected(); } void P35() override { Unexpected(); }
    void P36() override { Unexpected(); } void P37() override { Unexpected(); } void P38() override { Unexpected(); }
    void P40() override { Unexpected(); } void P41() override { Unexpected(); } void P42() override { Unexpected(); }
    void P45() override { Unexpected(); } void P46() override { Unexpected(); } void P47() override { Unexpected(); }

    void* ProbeExtendedServices(i32 a, i32 b) override {
        Note(16);
        CheckWord(static_cast<u32>(a), static_cast<u32>(-2), "ProbeExtendedServices first argument");
        CheckWord(static_cast<u32>(b), static_cast<u32>(-2), "ProbeExtendedServices second argument");
        // Any non-null answer would do for the probe, which makes no checks on how the machine
        // uses it.
        return this;
    }
    void RegisterExtension(MachineOpsExt* face) override {
        Note(29);
        extension = face;
    }
    HostMachine* ThisMachine() override {
        Note(34);
        // HostMachine is declared but never defined, so a machine handle is nothing but an address
        // to both sides.
        return reinterpret_cast<HostMachine*>(own);
    }
    void ApplyMachineSetting(HostMachine* machine, i32 setting) override {
        Note(39);
        CheckWord(reinterpret_cast<u32>(machine), reinterpret_cast<u32>(own), "ApplyMachineSetting's machine");
        CheckWord(static_cast<u32>(setting), 0, "ApplyMachineSetting's setting");
    }
    void ListMachineNames(DataOutput* sink) override {
        Note(43);
        // The length includes the terminating zero, so "Kick" goes out as 5 bytes. Each Write is
        // checked by itself, so a sink that pops the wrong number of bytes is reported at the call
        // that did it.
        for (const Machine& machine : song) CHECKED("the sink's Write", sink->Write(machine.name, Length(machine.name) + 1));
    }
    HostMachine* FindMachine(const char* name) override {
        Note(44);
        // Iterates by reference: the machine writes its mute byte through the returned pointer,
        // and a copy would lose that.
        for (Machine& machine : song)
            if (Same(machine.name, name)) return reinterpret_cast<HostMachine*>(machine.record);
        return nullptr;
    }
    i32 HostVersion() override {
        Note(48);
        // The version decides where the mute byte lies: for version 2 it is byte 233, the one that
        // ProbeMain examines.
        return 2;
    }
    i32 GetPosition() override {
        Note(49);
        return position;
    }
    void SetPosition(i32 value) override {
        Note(50);
        position = value;
    }
};

class BlockInput : public DataInput {
public:
    const u8* bytes;
    u32 size;
    u32 at = 0;
    BlockInput(const u8* b, u32 n) : bytes(b), size(n) {}
    void Read(void* buffer, i32 count) override {
        // Stops at the end of the block and leaves the rest of the buffer untouched. The final
        // value of at tells how much the machine consumed.
        for (i32 i = 0; i < count && at < size; ++i) static_cast<u8*>(buffer)[i] = bytes[at++];
    }
};

class BlockOutput : public DataOutput {
public:
    u8 bytes[64];
    u32 size = 0;
    void Write(const void* buffer, i32 count) override {
        // Bytes beyond 64 are dropped and size stays at 64, which still differs from the 22 bytes
        // that ProbeMain expects, so an oversized save fails there.
        for (i32 i = 0; i < count && size < sizeof bytes; ++i) bytes[size++] = static_cast<const u8*>(buffer)[i];
    }
};

void ExpectCalls(const ProbeHost& host, const int* expected, int count, const char* what) {
    CheckWord(static_cast<u32>(host.callCount), static_cast<u32>(count), what);
    // The loop is bounded by both counts, so a short log is not read past its end; the comparison
    // above has already reported the missing calls.
    for (int i = 0; i < count && i < host.callCount; ++i) CheckWord(host.calls[i], expected[i], what);
}

// The program's one argument, the module's path, quoted or not.
const char* ModulePath(char* line) {
    // Windows puts the program's own name first on the command line, in quotes if need be, and a
    // quoted name may contain spaces. It is skipped up to its closing quote, otherwise up to the
    // first space.
    if (*line == '"') {
        ++line;
        while (*line && *line != '"') ++line;
        // Steps over the closing quote, unless the line ended without one; then the path comes out
        // empty and loading fails.
        if (*line) ++line;
    } else {
        while (*line && *line != ' ') ++line;
    }
    while (*line == ' ') ++line;
    // The closing quote is overwritten with a zero in the command line itself, so no buffer is
    // needed: "C:\a b\m.dll" in quotes becomes C:\a b\m.dll. An unquoted path runs to the end of
    // the line.
    if (*line == '"') {
        char* end = ++line;
        while (*end && *end != '"') ++end;
        *end = 0;
    }
    return line;
}

}  // namespace

// Runs without a C runtime, so each path through it ends in ExitProcess instead of returning. The
// phases build on one another: Init registers the face that is exercised later and reads the block
// that the second tick restores, and save then writes the same block back with one byte changed.
// Reordering them would change the expected calls and bytes.
extern "C" void __cdecl ProbeMain() {
    const char* path = ModulePath(GetCommandLineA());
    void* module = LoadLibraryA(path);
    if (!module) {
        Say("FAILED: cannot load the module\n");
        ExitProcess(1);
    }
    using Export = void* (*)();
    const Export getInfo = reinterpret_cast<Export>(GetProcAddress(module, "GetInfo"));
    const Export createMachine = reinterpret_cast<Export>(GetProcAddress(module, "CreateMachine"));
    // Nothing below can run without both functions, so this ends the probe at once instead of
    // counting a failure.
    if (!getInfo || !createMachine) {
        Say("FAILED: the module does not export GetInfo and CreateMachine\n");
        ExitProcess(1);
    }
    // Indexing by u32 makes the index the word number: description[10] is read at byte 40.
    const u32* description = static_cast<const u32*>(getInfo());
    CheckWord(description[1], 18, "description word 1");
    Check(Same(reinterpret_cast<const char*>(description[10]), "Velkor Sorvane"), "description word 10 names the machine", 0, 0);

    ProbeHost host;
    // The cast is valid only if the MachineOps table pointer stands at byte 0 of what
    // CreateMachine returns, since a void pointer cannot be adjusted.
    MachineOps* machine = static_cast<MachineOps*>(createMachine());
    if (!machine) {
        Say("FAILED: CreateMachine returned null\n");
        ExitProcess(1);
    }
    CheckWord(reinterpret_cast<u32>(machine->reserved1), 0, "reserved word at byte 8");
    CheckWord(reinterpret_cast<u32>(machine->reserved2), 0, "reserved word at byte 12");
    // A recognisable value that is compared again just before delete, to show that no call in
    // between wrote to the host's word.
    machine->hostWord = 0x0DDBA11;
    // Must be set before Init, which calls the host through this pointer.
    machine->services = &host;
    *machine->parameterValue = 0x7F;

    Say("init with a saved block: the host is called in order, the position set\n");
    // 22 bytes with little-endian words: 16 at byte 4 is the position to be stored, 5 at byte 8
    // the length of "Kick" with its zero, and the 1 at byte 17 the mute byte. Four zero bytes
    // follow the record.
    const u8 block[] = {0xE9, 0x03, 0, 0, 16, 0, 0, 0, 5, 0, 0, 0, 'K', 'i', 'c', 'k', 0, 1, 0, 0, 0, 0};
    BlockInput input(block, sizeof block);
    CHECKED("init", machine->Init(&input));
    // The order is part of the check: the machine fetches its own handle, applies the setting to
    // it, registers its face, probes for extended services, asks for the version and last sets the
    // position.
    const int initCalls[] = {34, 39, 29, 16, 48, 50};
    ExpectCalls(host, initCalls, 6, "init's calls to the host");
    CheckWord(static_cast<u32>(host.position), 16, "the stored position");
    CheckWord(input.at, sizeof block, "init reads the whole block");

    Say("tick: the second one restores through the sink\n");
    // Starts a fresh log, so that init's six calls do not count towards the ticks. The restore is
    // put off to the second tick, and the first must leave the host alone.
    host.callCount = 0;
    CHECKED("first tick", machine->Tick());
    CheckWord(static_cast<u32>(host.callCount), 0, "calls of the first tick");
    CHECKED("second tick", machine->Tick());
    // The names are listed once and one machine is looked up, as the block holds the single record
    // "Kick".
    const int tickCalls[] = {43, 44};
    ExpectCalls(host, tickCalls, 2, "the second tick's calls to the host");
    CheckWord(host.song[0].record[233], 1, "the restored mute byte at 233");

    Say("save: the block through the output and the sink\n");
    // Cleared so that the saved byte can be told from the loaded one: a machine that merely
    // repeated its input would write 1 at byte 17, while one that reads the record writes 0.
    host.song[0].record[233] = 0;
    BlockOutput output;
    CHECKED("save", machine->Save(&output));
    u8 expected[sizeof block];
    for (u32 i = 0; i < sizeof block; ++i) expected[i] = block[i];
    expected[17] = 0;  // the mute byte now stands at 0
    CheckWord(output.size, sizeof block, "saved bytes");
    // Bounded by output.size as well, since bytes past it were never written.
    for (u32 i = 0; i < sizeof block && i < output.size; ++i) CheckWord(output.bytes[i], expected[i], "a saved byte");

    Say("describe value and the defaults of MachineOps\n");
    // CHECKED puts the call in a block of its own, so a result has to be assigned to a variable
    // declared outside it.
    const char* text = nullptr;
    CHECKED("describe value", text = machine->DescribeValue(-1, 0x7FFFFFFF));
    Check(Same(text, "unused"), "describe value is \"unused\"", 0, reinterpret_cast<u32>(text));
    // Reused for all results below. They start out unlike the first answers expected of them,
    // which are false at position 3 and 0 at position 15.
    bool flag = true;
    i32 word = 1;
    CHECKED("position 3", flag = machine->P03(1, 2, 3));
    // A bool comes back in AL alone, so the other bytes of EAX have no part in the comparison.
    CheckWord(flag, 0, "position 3");
    CHECKED("position 4", flag = machine->P04(1, 2, 3, 4));
    CheckWord(flag, 0, "position 4");
    CHECKED("position 5", machine->P05());
    CHECKED("position 7", machine->P07());
    // The index is -1 because entry 0 would open a window in the middle of an unattended run.
    CHECKED("position 8, a command entry that does not exist", machine->Command(-1));
    CHECKED("position 9", machine->P09(-1));
    CHECKED("position 10", machine->P10(-1));
    CHECKED("position 11", flag = machine->P11(-1));
    CheckWord(flag, 0, "position 11");
    CHECKED("position 12", machine->P12(1, 2, 3));
    CHECKED("position 13", machine->P13(-1));
    CHECKED("position 15", word = machine->P15());
    CheckWord(static_cast<u32>(word), 0, "position 15");
    CHECKED("position 16", flag = machine->P16(1, 2, 3));
    CheckWord(flag, 0, "position 16");
    CHECKED("position 17", machine->P17());
    CHECKED("position 18", word = machine->P18(5));
    // The one default here that answers -1 instead of 0.
    CheckWord(static_cast<u32>(word), static_cast<u32>(-1), "position 18");

    Say("the extended face registered in init\n");
    MachineOpsExt* ext = host.extension;
    // Without a face the calls below would go through a null pointer, so the probe stops here.
    if (!ext) {
        Say("  FAILED: no extended face was registered\n");
        ExitProcess(1);
    }
    // All 53 positions are called in table order with arbitrary arguments. Each must leave the
    // stack balanced, and the five that return something, 0, 1, 9, 16 and 20, must answer 0 or
    // false.
    CHECKED("ext 0", word = ext->P00(7));
    CheckWord(static_cast<u32>(word), 0, "ext position 0");
    CHECKED("ext 1", flag = ext->P01(7));
    CheckWord(flag, 0, "ext position 1");
    CHECKED("ext 2", ext->P02(1, 2)); CHECKED("ext 3", ext->P03(1, 2)); CHECKED("ext 4", ext->P04(1));
    CHECKED("ext 5", ext->P05(1, 2)); CHECKED("ext 6", ext->P06(1, 2, 3)); CHECKED("ext 7", ext->P07(1, 2, 3));
    CHECKED("ext 8", ext->P08(1, 2));
    CHECKED("ext 9", flag = ext->P09(1, 2, 3));
    CheckWord(flag, 0, "ext position 9");
    CHECKED("ext 10", ext->P10(1, 2)); CHECKED("ext 11", ext->P11(1, 2)); CHECKED("ext 12", ext->P12(1));
    CHECKED("ext 13", ext->P13(1, 2)); CHECKED("ext 14", ext->P14(1, 2)); CHECKED("ext 15", ext->P15(1));
    CHECKED("ext 16", word = ext->P16(7));
    CheckWord(static_cast<u32>(word), 0, "ext position 16");
    CHECKED("ext 17", ext->P17(1)); CHECKED("ext 18", ext->P18()); CHECKED("ext 19", ext->P19());
    CHECKED("ext 20", flag = ext->P20(7));
    CheckWord(flag, 0, "ext position 20");
    // From here on no position takes arguments, so an imbalance means that the machine's function
    // pops something it was not given.
    CHECKED("ext 21", ext->P21()); CHECKED("ext 22", ext->P22()); CHECKED("ext 23", ext->P23());
    CHECKED("ext 24", ext->P24()); CHECKED("ext 25", ext->P25()); CHECKED("ext 26", ext->P26());
    CHECKED("ext 27", ext->P27()); CHECKED("ext 28", ext->P28()); CHECKED("ext 29", ext->P29());
    CHECKED("ext 30", ext->P30()); CHECKED("ext 31", ext->P31()); CHECKED("ext 32", ext->P32());
    CHECKED("ext 33", ext->P33()); CHECKED("ext 34", ext->P34()); CHECKED("ext 35", ext->P35());
    CHECKED("ext 36", ext->P36()); CHECKED("ext 37", ext->P37()); CHECKED("ext 38", ext->P38());
    CHECKED("ext 39", ext->P39()); CHECKED("ext 40", ext->P40()); CHECKED("ext 41", ext->P41());
    CHECKED("ext 42", ext->P42()); CHECKED("ext 43", ext->P43()); CHECKED("ext 44", ext->P44());
    CHECKED("ext 45", ext->P45()); CHECKED("ext 46", ext->P46()); CHECKED("ext 47", ext->P47());
    CHECKED("ext 48", ext->P48()); CHECKED("ext 49", ext->P49()); CHECKED("ext 50", ext->P50());
    CHECKED("ext 51", ext->P51()); CHECKED("ext 52", ext->P52());

    // Read before delete, because the object's memory is gone afterwards.
    CheckWord(machine->hostWord, 0x0DDBA11, "the host word at byte 16 is left alone");
    CheckWord(reinterpret_cast<u32>(machine->services), reinterpret_cast<u32>(&host), "the services pointer at byte 20");

    Say("delete: the deleting destructor at position 0, flags 1\n");
    host.callCount = 0;
    // A virtual call through position 0. Flag bit 0 asks the module to free the object after
    // destroying it, so the memory goes back to the allocator it came from and the probe needs no
    // heap of its own.
    CHECKED("delete", delete machine);
    CheckWord(static_cast<u32>(host.callCount), 0, "calls of destroy");

    Say(failures ? "msvc probe: FAILED\n" : "msvc probe: PASSED\n");
    // Any number of failures gives status 1. Status 3 is kept for a call to a position that the
    // machine must not use.
    ExitProcess(failures ? 1 : 0);
}
