// A small stand-in for the music host: it loads the machine's library by its two
// exports, keeps a song of machine records, shows a main window with a
// "Machines" window and a machine view, and plays a session script against the
// machine through the raw positions of its tables, as the real host does.
//
//   demo-host [--trace] [--blocks DIR] SESSION-FILE MACHINE-DLL
//
// Exit status: 0 when every verify and expect step held, 1 when one failed,
// 2 for bad input (and then no step has run and no file is written).
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/demo_host/box_reader.h"
#include "tools/demo_host/session.h"
#include "tools/blockcheck/block_decode.h"

namespace {

using Word = std::int32_t;
// Run also returns this when a save or load step cannot go on, so it can follow steps that have
// already run. A check that fails gives 1 instead and does not stop the session.
constexpr int kBadInput = 2;

// ---------------------------------------------------------------------------
// The host's own declarations of what it hands the machine. Member functions
// are thiscall on this 32-bit build, as the machine expects.

class HostDataInput {
public:
    // The machine calls this by table position, so the order of virtual functions is the
    // interface. A virtual function declared ahead of Read, a destructor included, would move it
    // off position 0.
    virtual void Read(void* buffer, Word count) = 0;  // 0
};

class HostDataOutput {
public:
    virtual void Write(const void* buffer, Word count) = 0;  // 0
};

// The service table, 51 positions; the machine calls nine of them.
class HostServiceTable {
public:
    // The PositionNN functions are placeholders that keep the later services at their numbers;
    // adding, removing or reordering one shifts every position after it. Each reports its own
    // number through Unexpected, and Run turns such calls into a failure.
    virtual void Position00() { Unexpected(0); }
    virtual void Position01() { Unexpected(1); }
    virtual void Position02() { Unexpected(2); }
    virtual void Position03() { Unexpected(3); }
    virtual void Position04() { Unexpected(4); }
    virtual void Position05() { Unexpected(5); }
    virtual void Position06() { Unexpected(6); }
    virtual void Position07() { Unexpected(7); }
    virtual void Position08() { Unexpected(8); }
    virtual void Position09() { Unexpected(9); }
    virtual void Position10() { Unexpected(10); }
    virtual void Position11() { Unexpected(11); }
    virtual void Position12() { Unexpected(12); }
    virtual void Position13() { Unexpected(13); }
    virtual void Position14() { Unexpected(14); }
    virtual void Position15() { Unexpected(15); }
    virtual void* ProbeExtendedServices(Word a, Word b) = 0;  // 16
    virtual void Position17() { Unexpected(17); }
    virtual void Position18() { Unexpected(18); }
    virtual void Position19() { Unexpected(19); }
    virtual void Position20() { Unexpected(20); }
    virtual void Position21() { Unexpected(21); }
    virtual void Position22() { Unexpected(22); }
    virtual void Position23() { Unexpected(23); }
    virtual void Position24() { Unexpected(24); }
    virtual void Position25() { Unexpected(25); }
    virtual void Position26() { Unexpected(26); }
    virtual void Position27() { Unexpected(27); }
    virtual void Position28() { Unexpected(28); }
    virtual void RegisterExtension(void* extension) = 0;  // 29
    virtual void Position30() { Unexpected(30); }
    virtual void Position31() { Unexpected(31); }
    virtual void Position32() { Unexpected(32); }
    virtual void Position33() { Unexpected(33); }
    virtual void* ThisMachine() = 0;  // 34
    virtual void Position35() { Unexpected(35); }
    virtual void Position36() { Unexpected(36); }
    virtual void Position37() { Unexpected(37); }
    virtual void Position38() { Unexpected(38); }
    virtual void ApplyMachineSetting(void* machine, Word setting) = 0;  // 39
    virtual void Position40() { Unexpected(40); }
    virtual void Position41() { Unexpected(41); }
    virtual void Position42() { Unexpected(42); }
    virtual void ListMachineNames(void* sink) = 0;       // 43
    virtual void* FindMachine(const char* name) = 0;     // 44
    virtual void Position45() { Unexpected(45); }
    virtual void Position46() { Unexpected(46); }
    virtual void Position47() { Unexpected(47); }
    virtual Word HostVersion() = 0;                      // 48
    virtual Word GetPosition() = 0;                      // 49
    virtual void SetPosition(Word position) = 0;         // 50

protected:
    virtual void Unexpected(int position) = 0;  // after the table's 51 positions
};

// The machine's side, reached only by position, as the host reaches it.
using DestroyFn = void*(__attribute__((thiscall)) *)(void* self, std::uint32_t flags);
using InitFn = void(__attribute__((thiscall)) *)(void* self, void* input);
using TickFn = void(__attribute__((thiscall)) *)(void* self);
using SaveFn = void(__attribute__((thiscall)) *)(void* self, void* output);
using SinkWriteFn = void(__attribute__((thiscall)) *)(void* self, const void* buffer, Word count);
using CommandFn = void(__attribute__((thiscall)) *)(void* self, Word index);
using GetInfoFn = const Word* (*)();
using CreateMachineFn = void* (*)();

// These count entries in the machine's table of virtual functions, from 0. Each must be paired
// with the function type of the same name, because Position casts without checking.
constexpr int kDestroy = 0, kInit = 1, kTick = 2, kSave = 6, kCommand = 8;
constexpr Word kAboutEntry = 0;            // "&About...", the first entry of the command text
// This is a byte offset, while kDescriptionName counts 32-bit words: word 10 of the description
// starts at byte 40.
constexpr std::size_t kServicesWord = 20;  // where the host writes its services pointer
constexpr int kDescriptionName = 10;       // word of the description holding the display name

// Reads the object's first word as the address of its function table and takes the entry at the
// given position. Nothing checks the object, the range or the signature, so the caller must pass a
// live object and an Fn with the right arguments and calling convention.
template <typename Fn>
Fn Position(void* object, int position) {
    return reinterpret_cast<Fn>((*static_cast<void***>(object))[position]);
}

// ---------------------------------------------------------------------------
// The song.

constexpr std::size_t kRecordSize = 256;
// The mute byte sits in a different place for old hosts: version 1 gives 253, version 2 gives 233,
// both inside the 256-byte record. Every access to a mute must use the session's host version, or
// it reads an unrelated zero byte.
std::size_t MuteOffset(Word hostVersion) { return hostVersion >= 2 ? 233 : 253; }

// The address of record is the handle the machine gets from ThisMachine and FindMachine. The song
// holds these objects through unique_ptr, so the handles stay valid when the vector grows.
struct SongMachine {
    std::string name;
    bool keeper = false;
    alignas(8) std::uint8_t record[kRecordSize] = {};
};

// Hosts older than version 2 keep the position in a state block of their own,
// found through a pointer at a fixed address. This program's image covers that
// address with a large zeroed array, so the pointer can live there.
constexpr std::uintptr_t kStatePointerAddress = 0x4F01B0;
// The word takes bytes 924 to 927 of the 1024-byte state block, and since the block is aligned to
// 8 and 924 divides by 4, it can be read as an aligned Word.
constexpr std::size_t kPositionInState = 924;
// Whether this array really lies over the fixed address depends on where the program is linked and
// loaded, so nothing may write the pointer before ImageCoversStatePointer has said yes.
std::uint8_t g_imageCover[0x200000];
alignas(8) std::uint8_t g_songState[1024];

// The 4 is the size of a pointer on this 32-bit build, so all of the pointer must fit. An array
// starting at 0x420000 ends at 0x620000 and covers 0x4F01B0; one starting at 0x500000 does not.
bool ImageCoversStatePointer() {
    const auto first = reinterpret_cast<std::uintptr_t>(g_imageCover);
    return first <= kStatePointerAddress && kStatePointerAddress + 4 <= first + sizeof g_imageCover;
}

// The one place where the song position is kept, for all host versions. GetPosition, SetPosition,
// the position step and the fixed state pointer all reach this same word, so they cannot disagree.
Word& PositionWord() { return *reinterpret_cast<Word*>(g_songState + kPositionInState); }

// A copy of the song's state, matched to machines by index and not by name. That works because no
// step adds, removes or reorders machines, and a rename leaves a machine in its place.
struct Snapshot {
    bool taken = false;
    std::vector<std::uint8_t> mutes;  // in song order
    Word position = 0;
};

// ---------------------------------------------------------------------------
// Windows: a main window titled like the host's, a "Machines" window and the
// machine view inside it, which draws the song and counts its paints.

struct Screen {
    // The screen is a global because the window procedure is a plain callback that gets no pointer
    // to the host.
    HWND main = nullptr;
    HWND machines = nullptr;
    HWND view = nullptr;
    // Grows by one at each paint of the view. Tick compares the values before and after the
    // machine's tick to learn whether the view was repainted.
    int paints = 0;
    // Borrowed from the DemoHost and null until Prepare sets it, so a paint that comes earlier
    // draws no rows.
    const std::vector<std::unique_ptr<SongMachine>>* song = nullptr;
    Word hostVersion = 2;
};
Screen g_screen;

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Painting is the one message handled here; the rest, background erasing included, gets the
    // default treatment.
    if (message != WM_PAINT) return DefWindowProcA(window, message, wparam, lparam);
    PAINTSTRUCT paint;
    // BeginPaint also marks the window as up to date. Without it Windows would keep producing
    // WM_PAINT, and PumpMessages would never find the queue empty.
    HDC dc = BeginPaint(window, &paint);
    int y = 4;
    if (g_screen.song) {
        for (const auto& machine : *g_screen.song) {
            const std::string line = blockcheck::ShowBytes({machine->name.begin(), machine->name.end()}) + "  " +
                                     demo::MuteWord(machine->record[MuteOffset(g_screen.hostVersion)]);
            TextOutA(dc, 4, y, line.c_str(), static_cast<int>(line.size()));
            y += 18;
        }
    }
    EndPaint(window, &paint);
    ++g_screen.paints;
    return 0;
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

// Creates the windows from the outside in, because each child needs its parent's handle. All are
// visible from the start, since a hidden view would get no paint messages and the repaint checks
// would have nothing to count.
bool OpenScreen() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA frame = {};
    frame.lpfnWndProc = FrameProc;
    frame.hInstance = instance;
    // Windows takes a system colour number plus one in place of a brush handle here.
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    frame.lpszClassName = "DemoHostFrame";
    // The view class starts as a copy of the frame class, so it shares the instance and background
    // and differs in its procedure and name.
    WNDCLASSA view = frame;
    view.lpfnWndProc = ViewProc;
    view.lpszClassName = "DemoHostMachineView";
    if (!RegisterClassA(&frame) || !RegisterClassA(&view)) return false;
    g_screen.main = CreateWindowExA(0, "DemoHostFrame", "Song - Buzz - demo host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    40, 40, 520, 360, nullptr, nullptr, instance, nullptr);
    if (!g_screen.main) return false;
    g_screen.machines = CreateWindowExA(0, "DemoHostFrame", "Machines", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 500,
                                        320, g_screen.main, nullptr, instance, nullptr);
    if (!g_screen.machines) return false;
    g_screen.view = CreateWindowExA(0, "DemoHostMachineView", "Machine view", WS_CHILD | WS_VISIBLE, 0, 0, 500, 320,
                                    g_screen.machines, nullptr, instance, nullptr);
    return g_screen.view != nullptr;
}

// Handles what is waiting and returns, without blocking for more. Windows produces WM_PAINT when
// nothing else is queued, so pending repaints are done by the time this returns, which the paint
// count relies on.
void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// ---------------------------------------------------------------------------
// Output.

void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

std::string Shown(const std::string& name) {
    return blockcheck::ShowBytes({name.begin(), name.end()});
}

std::string Quoted(const std::string& name) {
    std::string quoted(1, '"');
    quoted += Shown(name);
    quoted += '"';
    return quoted;
}

// The result always ends in at least one space, so columns never run together. With width 10,
// "position" gets two spaces, while a text of ten characters gets one and pushes the rest of its
// row along.
std::string Pad(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// ---------------------------------------------------------------------------
// Streams over one block.

class BlockInput final : public HostDataInput {
public:
    explicit BlockInput(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Past the end the buffer is left as it was.
    void Read(void* buffer, Word count) override {
        // The test for a count of zero or less comes before the cast, which would turn a negative
        // count into a huge size.
        if (!buffer || count <= 0 || at_ >= bytes_.size()) return;
        // A read across the end is cut short: with 10 bytes in the block and 8 already read, a
        // request for 4 copies 2 and leaves the last 2 bytes of the buffer alone.
        const std::size_t n = std::min(static_cast<std::size_t>(count), bytes_.size() - at_);
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
    }
    std::size_t Consumed() const { return at_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Collects the machine's writes in memory, one after the other, so that Save opens the block file
// after the machine has finished.
class BlockOutput final : public HostDataOutput {
public:
    void Write(const void* buffer, Word count) override {
        // A null buffer or a count of zero or less adds nothing and is not reported.
        if (!buffer || count <= 0) return;
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// ---------------------------------------------------------------------------
// The host.

class DemoHost final : public HostServiceTable {
public:
    DemoHost(const demo::Session& session, bool trace, std::string blocksDir)
        : session_(session), trace_(trace), blocksDir_(std::move(blocksDir)) {}

    // Loads the library and builds the song; on failure sets error, and nothing has run.
    bool Prepare(const std::string& dllPath, std::string& error) {
        // This comes before the library is loaded: a machine on an old host would follow the fixed
        // pointer, which cannot be set up if the address is outside the array.
        if (session_.hostVersion < 2 && !ImageCoversStatePointer()) {
            error = session_.fileName + ": host-version " + std::to_string(session_.hostVersion) +
                    ": this build of the demo host cannot offer the fixed state pointer of old hosts";
            return false;
        }
        // The library is not unloaded again, because the machine's code and the function pointers
        // taken from it are needed until the end of the run.
        library_ = LoadLibraryA(dllPath.c_str());
        if (!library_) {
            error = dllPath + ": cannot load the machine library (error " + std::to_string(GetLastError()) + ")";
            return false;
        }
        auto getInfo = reinterpret_cast<GetInfoFn>(reinterpret_cast<void*>(GetProcAddress(library_, "GetInfo")));
        createMachine_ =
            reinterpret_cast<CreateMachineFn>(reinterpret_cast<void*>(GetProcAddress(library_, "CreateMachine")));
        if (!getInfo || !createMachine_) {
            error = dllPath + ": the library does not export GetInfo and CreateMachine";
            return false;
        }
        const Word* description = getInfo();
        // A word and a pointer have the same size on this 32-bit build, so the word can be turned
        // straight into the address of the name.
        const char* keeperName = description ? reinterpret_cast<const char*>(description[kDescriptionName]) : nullptr;
        if (!keeperName || !*keeperName) {
            error = dllPath + ": the machine description has no name";
            return false;
        }
        for (const demo::MachineDecl& decl : session_.machines) {
            // Machines are looked up by name, so another machine called like the one under test
            // would make lookups ambiguous.
            if (decl.name == keeperName) {
                error = session_.fileName + ":" + std::to_string(decl.line) + ": machine '" + decl.name +
                        "' has the name of the machine under test";
                return false;
            }
            AddMachine(decl.name, decl.mute, false);
        }
        // All renames are checked before the run, so a clash that would come up late in the
        // session is refused before its first step.
        for (const demo::Step& step : session_.steps) {
            if (step.kind == demo::StepKind::Rename && step.newName == keeperName) {
                error = session_.fileName + ":" + std::to_string(step.line) + ": cannot rename '" + step.text +
                        "' to the name of the machine under test";
                return false;
            }
        }
        // The machine under test is one machine of the song, added last.
        AddMachine(keeperName, demo::kUnmuted, true);
        // Done for every host version when the address is covered, and before Run creates the
        // first machine, so the pointer is in place when machine code first runs.
        if (ImageCoversStatePointer())
            *reinterpret_cast<std::uint8_t**>(kStatePointerAddress) = g_songState;
        if (!OpenScreen()) {
            error = "cannot open the host's windows";
            return false;
        }
        // The song and version are set before the pump below, so the first paint shows the
        // machines. Draining that paint now also keeps it from being taken for a repaint by the
        // first tick.
        g_screen.song = &song_;
        g_screen.hostVersion = session_.hostVersion;
        PumpMessages();
        return true;
    }

    // Runs every step; returns the exit status.
    int Run() {
        Say("demo host: %s, host version %d, %zu machines (the last is the machine under test)\n",
            session_.fileName.c_str(), session_.hostVersion, song_.size());
        Say("> the machine under test is added to the song as a new machine\n");
        // A null input means there is no saved block, as for a machine newly added to the song;
        // Load passes a stream instead.
        keeper_ = NewKeeper(nullptr);
        if (!keeper_) return Fail("CreateMachine returned null");
        for (const demo::Step& step : session_.steps) {
            // Kept so that Fail can name the session line. It is still 0 if the first
            // CreateMachine fails.
            line_ = step.line;
            if (!RunStep(step)) return kBadInput;
        }
        // Flag 1 follows the Microsoft convention for deleting destructors: destroy the object and
        // free its memory. This comes before the count of unexpected calls is read, so calls made
        // during destruction are included.
        Position<DestroyFn>(keeper_, kDestroy)(keeper_, 1);
        keeper_ = nullptr;
        // However many unexpected calls were made, together they add one failure: three calls
        // raise failures_ by 1, not 3.
        if (unexpectedCalls_) {
            Say("demo host: the machine called %d service position(s) that it never needs\n", unexpectedCalls_);
            ++failures_;
        }
        if (failures_ == 0) {
            Say("demo host: every check held\n");
            return 0;
        }
        Say("demo host: %d check(s) FAILED\n", failures_);
        return 1;
    }

    // --- services the machine calls ---
    void* ProbeExtendedServices(Word a, Word b) override {
        // A version-1 host lacks the extended services; any other version is reported
        // through them, 0 and below included.
        void* result = session_.hostVersion != 1 ? this : nullptr;
        Trace("ProbeExtendedServices(%d, %d) -> %s", a, b, result ? "nonzero" : "0");
        return result;
    }
    void RegisterExtension(void* extension) override { Trace("RegisterExtension(%p)", extension); }
    void* ThisMachine() override {
        Trace("ThisMachine() -> \"%s\"", Shown(song_.back()->name).c_str());
        // The last machine is the one under test, because Prepare adds it last and nothing
        // reorders the song afterwards.
        return song_.back()->record;
    }
    void ApplyMachineSetting(void* machine, Word setting) override {
        // The request is traced and has no other effect on the song.
        Trace("ApplyMachineSetting(\"%s\", %d)", NameOf(machine).c_str(), setting);
    }
    void ListMachineNames(void* sink) override {
        Trace("ListMachineNames(sink)");
        for (const auto& machine : song_) {
            // The count includes the closing zero byte, so a machine named "Bass" is sent as 5
            // bytes. The sink is the machine's own object, and its write function is at position
            // 0.
            const Word count = static_cast<Word>(machine->name.size() + 1);
            Position<SinkWriteFn>(sink, 0)(sink, machine->name.c_str(), count);
        }
    }
    void* FindMachine(const char* name) override {
        // The loop does not stop at a match, so the last of several equal names would win, whereas
        // Find takes the first. A null name matches nothing and gives null.
        SongMachine* found = nullptr;
        for (const auto& machine : song_)
            if (name && machine->name == name) found = machine.get();
        Trace("FindMachine(\"%s\") -> %s", name ? Shown(name).c_str() : "(null)", found ? "found" : "null");
        return found ? found->record : nullptr;
    }
    Word HostVersion() override {
        Trace("HostVersion() -> %d", session_.hostVersion);
        return session_.hostVersion;
    }
    Word GetPosition() override {
        Trace("GetPosition() -> %d", PositionWord());
        return PositionWord();
    }
    void SetPosition(Word position) override {
        Trace("SetPosition(%d)", position);
        PositionWord() = position;
    }

protected:
    void Unexpected(int position) override {
        ++unexpectedCalls_;
        // Printed even without --trace, because such a call makes the run fail.
        Say("  host: the machine called service position %d\n", position);
    }

private:
    void AddMachine(const std::string& name, std::uint8_t mute, bool keeper) {
        auto machine = std::make_unique<SongMachine>();
        machine->name = name;
        machine->keeper = keeper;
        // The rest of the record stays zero. The version comes from the session because
        // g_screen.hostVersion is not yet set when the song is built.
        machine->record[MuteOffset(session_.hostVersion)] = mute;
        song_.push_back(std::move(machine));
    }

    std::uint8_t& MuteOf(SongMachine& machine) { return machine.record[MuteOffset(session_.hostVersion)]; }

    // Gives null for an unknown name, while RunStep uses the result directly. A step must
    // therefore name a machine as it is called at that moment, with earlier renames applied.
    SongMachine* Find(const std::string& name) {
        for (const auto& machine : song_)
            if (machine->name == name) return machine.get();
        return nullptr;
    }

    // Compares addresses, not contents, so it recognises just the handles this host gave out and
    // shows any other pointer as "?".
    std::string NameOf(void* record) {
        for (const auto& machine : song_)
            if (machine->record == record) return Shown(machine->name);
        return "?";
    }

    void Trace(const char* format, ...) {
        if (!trace_) return;
        va_list args;
        va_start(args, format);
        std::printf("    host <- ");
        std::vprintf(format, args);
        std::printf("\n");
        va_end(args);
    }

    int Fail(const std::string& message) {
        std::fprintf(stderr, "demo-host: %s:%d: %s\n", session_.fileName.c_str(), line_, message.c_str());
        return kBadInput;
    }

    // Fail for functions that return bool: the false travels through RunStep to Run, which ends
    // with kBadInput.
    bool Stop(const std::string& message) {
        Fail(message);
        return false;
    }

    // With the blocks folder "out", "a.blk" becomes "out/a.blk", while "/a.blk" and "C:\a.blk"
    // stay as they are. The blockExists check in main follows the same rule, and the two must
    // change together.
    std::string PathOf(const std::string& file) const {
        const bool absolute = file[0] == '/' || file[0] == '\\' || (file.size() > 1 && file[1] == ':');
        return absolute || blocksDir_.empty() ? file : blocksDir_ + "/" + file;
    }

    // Creates a machine and brings it to life in a fixed order: the services pointer must be
    // written before init, because the machine may call the host from there. The tick count starts
    // again, since it belongs to one machine and not to the session.
    void* NewKeeper(HostDataInput* input) {
        void* machine = createMachine_();
        if (!machine) return nullptr;
        *reinterpret_cast<HostServiceTable**>(static_cast<char*>(machine) + kServicesWord) = this;
        ticks_ = 0;
        Position<InitFn>(machine, kInit)(machine, input);
        return machine;
    }

    Snapshot Take() {
        Snapshot snapshot;
        snapshot.taken = true;
        for (const auto& machine : song_) snapshot.mutes.push_back(MuteOf(*machine));
        snapshot.position = PositionWord();
        return snapshot;
    }

    std::size_t NameWidth() const {
        // Starts at 8 for the label "position", the longest fixed one in this column. If the
        // longest shown name has 12 characters, the column is 14 wide.
        std::size_t width = 8;
        for (const auto& machine : song_) width = std::max(width, Shown(machine->name).size());
        return width + 2;
    }

    // The host redraws its own view after a change the user makes.
    void HostRedraw() {
        // The repaint has to be finished here. Left pending, it would be handled by the pump in
        // the next Tick and be counted as the machine's own repaint.
        InvalidateRect(g_screen.view, nullptr, TRUE);
        PumpMessages();
    }

    bool RunStep(const demo::Step& step) {
        using demo::StepKind;
        switch (step.kind) {
        case StepKind::Position:
            Say("> position %d\n", step.value);
            // Written straight to the song, as a change by the user, so it does not appear in the
            // trace of service calls.
            PositionWord() = step.value;
            HostRedraw();
            return true;
        case StepKind::Mute: {
            SongMachine& machine = *Find(step.text);
            const std::string state = step.mute == demo::kMuted     ? "on"
                                      : step.mute == demo::kUnmuted ? "off"
                                                                    : demo::MuteWord(step.mute);
            Say("> mute %s %s\n", Quoted(step.text).c_str(), state.c_str());
            MuteOf(machine) = step.mute;
            HostRedraw();
            return true;
        }
        case StepKind::Save: return Save(step);
        case StepKind::Load: return Load(step);
        case StepKind::Tick:
            // A count of 0 runs no tick and leaves lastTickRepainted_ as the previous tick set it.
            for (Word i = 0; i < step.value; ++i) Tick();
            return true;
        case StepKind::List:
            Say("> list\n");
            List();
            return true;
        case StepKind::Verify: Verify(step.text); return true;
        case StepKind::ExpectMute: {
            const std::uint8_t now = MuteOf(*Find(step.text));
            std::string what = Quoted(step.text) + " is " + demo::MuteWord(now);
            if (now != step.mute) what += ", expected " + demo::MuteWord(step.mute);
            Check(now == step.mute, what);
            return true;
        }
        case StepKind::ExpectPosition:
        {
            std::string what = "position is " + std::to_string(PositionWord());
            if (PositionWord() != step.value) what += ", expected " + std::to_string(step.value);
            Check(PositionWord() == step.value, what);
            return true;
        }
        case StepKind::ExpectRepainted:
            // Refers to the latest tick alone, even if a load came in between, and fails if no
            // tick has run yet.
            Check(lastTickRepainted_, lastTickRepainted_ ? "the last tick repainted the machine view"
                                                         : "the last tick did not repaint the machine view");
            return true;
        case StepKind::Rename:
            Say("> rename %s %s\n", Quoted(step.text).c_str(), Quoted(step.newName).c_str());
            // The record stays where it is, so the mute and any handle the machine holds are
            // unaffected; what changes is the name that later lookups will match.
            Find(step.text)->name = step.newName;
            HostRedraw();
            return true;
        case StepKind::About: About(); return true;
        }
        return true;
    }

    // A failed check is counted and the session goes on, so one run can report several failures.
    void Check(bool held, const std::string& what) {
        Say("> expect: %s: %s\n", what.c_str(), held ? "ok" : "FAILED");
        if (!held) ++failures_;
    }

    bool Save(const demo::Step& step) {
        Say("> save %s\n", step.text.c_str());
        BlockOutput output;
        Position<SaveFn>(keeper_, kSave)(keeper_, &output);
        const std::string path = PathOf(step.text);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const std::vector<std::uint8_t>& bytes = output.Bytes();
        const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // The result of closing matters too, because buffered bytes may reach the disk only then,
        // and a full disk would show up here.
        if (file && std::fclose(file) != 0) return Stop("cannot write the block file " + path);
        if (!written) return Stop("cannot write the block file " + path);
        // Recorded once the file is written, under the name used in the step rather than the full
        // path, so verify must spell the file the same way.
        saved_[step.text] = Take();
        // An earlier load of this file no longer belongs to the new save, so verify shows "-"
        // under "before load" until the file is loaded again.
        loadedOver_.erase(step.text);
        // Decoded just for the printed summary; a block that is not good does not count as a
        // failed check here.
        const blockcheck::DecodedBlock block = blockcheck::DecodeBlock(bytes.data(), bytes.size());
        std::string summary = "version " + std::to_string(block.version);
        if (block.hasPos) summary += ", pos " + std::to_string(block.pos);
        if (block.hasEnd) summary += ", " + std::to_string(block.records.size()) + " record(s)";
        if (!block.Good()) summary += "; a reader would restore nothing or read it otherwise";
        Say("  the machine wrote %zu bytes: %s\n", bytes.size(), summary.c_str());
        return true;
    }

    bool Load(const demo::Step& step) {
        Say("> load %s\n", step.text.c_str());
        const std::string path = PathOf(step.text);
        std::vector<std::uint8_t> bytes;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return Stop("cannot read the block file " + path);
        std::uint8_t chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(file);

        // Must be taken before the new machine runs, since its init may change mutes and the
        // position. Verify shows it as "before load".
        loadedOver_[step.text] = Take();
        // The old machine goes before the new one is created, so two never exist at once. The
        // song's records and position are not reset, so what a load restores has to come from the
        // machine.
        Position<DestroyFn>(keeper_, kDestroy)(keeper_, 1);
        BlockInput input(bytes);
        keeper_ = NewKeeper(&input);
        if (!keeper_) return Stop("CreateMachine returned null");
        Say("  a fresh machine read %zu of %zu bytes in init; the position is now %d\n", input.Consumed(),
            bytes.size(), PositionWord());
        return true;
    }

    void Tick() {
        // Mutes are compared with this copy after the tick, so the output lists just the machines
        // whose mute changed.
        const Snapshot before = Take();
        const int paints = g_screen.paints;
        Position<TickFn>(keeper_, kTick)(keeper_);
        ++ticks_;
        // The machine may merely mark the view as needing a paint. Pumping before the comparison
        // lets that paint happen and count for this tick.
        PumpMessages();
        lastTickRepainted_ = g_screen.paints > paints;
        Say("> tick %d of this machine%s\n", ticks_, lastTickRepainted_ ? ": machine view repainted" : "");
        for (std::size_t i = 0; i < song_.size(); ++i) {
            const std::uint8_t now = MuteOf(*song_[i]);
            if (now != before.mutes[i])
                Say("  %s %s -> %s\n", Quoted(song_[i]->name).c_str(), demo::MuteWord(before.mutes[i]).c_str(),
                    demo::MuteWord(now).c_str());
        }
    }

    // The musician picks "&About..." from the machine's menu, reads the box and closes it.
    void About() {
        Say("> about\n");
        void* keeper = keeper_;
        const demo::ReadBox box =
            demo::ReadBoxOpenedBy([keeper] { Position<CommandFn>(keeper, kCommand)(keeper, kAboutEntry); });
        // Handles whatever the closed box left to repaint, so that it is not credited to the next
        // tick.
        PumpMessages();
        if (!box.seen) {
            Say("  the machine showed no About window: FAILED\n");
            ++failures_;
            return;
        }
        const bool owned = box.owner == g_screen.main;
        Say("  the machine's About window \"%s\", %s:\n", box.title.c_str(),
            owned ? "in front of the host's main window" : "NOT owned by the host's main window");
        std::size_t start = 0;
        // The "<=" keeps an empty last line: "a\n" gives "a" and then an empty line, and an empty
        // text gives one empty line. "a\nb" gives two lines, after which start is 4, beyond the
        // size of 3.
        while (start <= box.text.size()) {
            std::size_t end = box.text.find('\n', start);
            if (end == std::string::npos) end = box.text.size();
            const std::string line = box.text.substr(start, end - start);
            Say("  |%s%s\n", line.empty() ? "" : " ", line.c_str());
            start = end + 1;
        }
        if (!owned) ++failures_;
    }

    void List() {
        const std::size_t width = NameWidth();
        Say("  %s%s\n", Pad("machine", width).c_str(), "mute");
        for (const auto& machine : song_)
            Say("  %s%s%s\n", Pad(Shown(machine->name), width).c_str(), demo::MuteWord(MuteOf(*machine)).c_str(),
                machine->keeper ? "  (machine under test)" : "");
        Say("  %s%d\n", Pad("position", width).c_str(), PositionWord());
    }

    void Verify(const std::string& file) {
        Say("> verify %s\n", file.c_str());
        // The file must have been saved earlier in this run, because the loop below reads one
        // saved mute for each machine.
        const Snapshot& saved = saved_[file];
        const auto over = loadedOver_.find(file);
        const Snapshot now = Take();
        const std::size_t width = NameWidth();
        // The widest heading, "before load", has 11 characters, which leaves a gap of two.
        const std::size_t column = 13;
        auto row = [&](const std::string& name, const std::string& atSave, const std::string& beforeLoad,
                       const std::string& afterLoad, bool held) {
            Say("  %s%s%s%s%s\n", Pad(name, width).c_str(), Pad(atSave, column).c_str(), Pad(beforeLoad, column).c_str(),
                Pad(afterLoad, column).c_str(), held ? "held" : "LOST");
        };
        Say("  %s%s%s%s%s\n", Pad("machine", width).c_str(), Pad("saved", column).c_str(),
            Pad("before load", column).c_str(), Pad("after load", column).c_str(), "round trip");
        int lost = 0;
        for (std::size_t i = 0; i < song_.size(); ++i) {
            // Compares the raw mute bytes at save time and now. The "before load" values are for
            // the reader and do not affect the result.
            const bool held = now.mutes[i] == saved.mutes[i];
            lost += held ? 0 : 1;
            row(Shown(song_[i]->name), demo::MuteWord(saved.mutes[i]),
                over != loadedOver_.end() ? demo::MuteWord(over->second.mutes[i]) : "-", demo::MuteWord(now.mutes[i]),
                held);
        }
        const bool positionHeld = now.position == saved.position;
        row("position", std::to_string(saved.position),
            over != loadedOver_.end() ? std::to_string(over->second.position) : "-", std::to_string(now.position),
            positionHeld);
        // A failed verify adds one failure, however many mutes were lost, and a wrong position
        // alone is enough to fail it.
        if (lost == 0 && positionHeld) {
            Say("  round trip held: all %zu mute states and the position are as they were saved\n", song_.size());
        } else {
            Say("  round trip FAILED: %d mute state(s)%s not as saved\n", lost, positionHeld ? "" : " and the position");
            ++failures_;
        }
    }

    // A reference, so the session must outlive the host; in main it is declared first.
    const demo::Session& session_;
    bool trace_;
    std::string blocksDir_;
    HMODULE library_ = nullptr;
    CreateMachineFn createMachine_ = nullptr;
    std::vector<std::unique_ptr<SongMachine>> song_;
    // Owned by the host but created and freed by the library's own code, through CreateMachine and
    // the destroy position. Null before Run, after the final destroy, and when a creation fails.
    void* keeper_ = nullptr;
    int ticks_ = 0;
    int line_ = 0;
    bool lastTickRepainted_ = false;
    int failures_ = 0;
    int unexpectedCalls_ = 0;
    std::map<std::string, Snapshot> saved_;
    std::map<std::string, Snapshot> loadedOver_;
};

int Usage() {
    std::fprintf(stderr, "usage: demo-host [--trace] [--blocks DIR] SESSION-FILE MACHINE-DLL\n");
    return kBadInput;
}

}  // namespace

int main(int argc, char** argv) {
    // The same bytes as on Linux: no carriage returns added to the output.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Has to come before anything is printed. The Microsoft runtime treats line buffering as full
    // buffering, so output may wait until the flush at the end.
    std::setvbuf(stdout, nullptr, _IOLBF, 4096);

    bool trace = false;
    std::string blocksDir;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--trace") {
            trace = true;
        } else if (arg == "--blocks") {
            // The next argument is taken as the folder whatever it looks like, even if it starts
            // with a dash. If the option is repeated, the last folder counts.
            if (++i == argc) return Usage();
            blocksDir = argv[i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage();
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) return Usage();

    // Lets LoadSession ask whether a block file can be opened before a host exists, using the same
    // path rule as DemoHost::PathOf.
    auto blockExists = [&blocksDir](const std::string& file) {
        const bool absolute = file[0] == '/' || file[0] == '\\' || (file.size() > 1 && file[1] == ':');
        const std::string path = absolute || blocksDir.empty() ? file : blocksDir + "/" + file;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f) std::fclose(f);
        return f != nullptr;
    };
    demo::Session session;
    std::string error;
    if (!demo::LoadSession(paths[0], blockExists, session, error)) {
        std::fprintf(stderr, "demo-host: %s\n", error.c_str());
        return kBadInput;
    }
    DemoHost host(session, trace, blocksDir);
    if (!host.Prepare(paths[1], error)) {
        std::fprintf(stderr, "demo-host: %s\n", error.c_str());
        return kBadInput;
    }
    const int status = host.Run();
    std::fflush(stdout);
    return status;
}
