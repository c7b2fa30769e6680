// The host side of the DLL tests: streams, the recording service table, raw calls
// into the machine's table and the reporting that every test program shares.
#include "dll_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- Streams ----

void DataInput::Read(void*, std::int32_t) {}
void DataOutput::Write(const void*, std::int32_t) {}

// A short read copies what is left: with 10 bytes, offset 8 and a count of 4, two bytes are copied
// and the last two of the buffer keep their old values. Later reads then return at once.
void SongInput::Read(void* buffer, std::int32_t count) {
    if (count <= 0 || offset_ >= bytes_.size()) return;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), bytes_.size() - offset_);
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
}

void SongOutput::Write(const void* buffer, std::int32_t count) {
    // A negative count would put the end of the range before its start, so it is dropped together
    // with 0.
    if (count <= 0) return;
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    bytes.insert(bytes.end(), p, p + count);
}

Block& Block::Word(std::int32_t value) {
    // Shifting the unsigned value sends the lowest byte first, whatever the sign: 0x01020304 gives
    // 04 03 02 01, and -5 gives FB FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
    return *this;
}

Block& Block::Record(const std::string& name, std::uint8_t mute) {
    // The count covers the name and its zero but not the mute byte. "Kick" with mute 1 has a count
    // of 5 and takes 10 bytes: 4 for the count, 5 for the name, 1 for the mute.
    Word(static_cast<std::int32_t>(name.size() + 1));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    bytes.push_back(mute);
    return *this;
}

// ---- The recording host ----

RecordingHost::RecordingHost(std::int32_t probeAnswer, std::int32_t version)
    : probeAnswer_(probeAnswer), version_(version) {
    // The keeper's own record stays outside song_, so ListMachineNames does not list it and
    // FindMachine does not find it.
    own_.name = "Keeper";
    std::memset(own_.bytes, HostMachineRecord::kUntouched, sizeof own_.bytes);
}

HostMachineRecord& RecordingHost::Add(const std::string& name) {
    // Adding to the end of a deque moves no record, so references and the addresses given out by
    // FindMachine stay valid. A name added twice is listed twice, but lookups stop at the first.
    HostMachineRecord& record = song_.emplace_back();
    record.name = name;
    std::memset(record.bytes, HostMachineRecord::kUntouched, sizeof record.bytes);
    return record;
}

// The offset must lie within the record's 512 bytes, 0 to 511. An unknown name is a mistake in the
// test, so it ends the process and does not count as a failure.
std::uint8_t& RecordingHost::Byte(const std::string& name, int offset) {
    for (HostMachineRecord& record : song_) {
        if (record.name == name) return record.bytes[offset];
    }
    Abort("the test's song has no machine named " + name);
}

void RecordingHost::Log(const char* name, std::vector<std::int32_t> args) {
    calls.push_back({name, std::move(args)});
}

int RecordingHost::Count(const std::string& name) const { return static_cast<int>(Named(name).size()); }

std::vector<ServiceCall> RecordingHost::Named(const std::string& name) const {
    std::vector<ServiceCall> found;
    for (const ServiceCall& call : calls) {
        if (call.name == name) found.push_back(call);
    }
    return found;
}

std::int32_t RecordingHost::ProbeExtendedServices(std::int32_t a, std::int32_t b) {
    Log("ProbeExtendedServices", {a, b});
    return probeAnswer_;
}

void RecordingHost::RegisterExtension(void* extension) {
    // The log keeps 32-bit words, so pointers are narrowed to one.
    Log("RegisterExtension", {static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(extension))});
}

void* RecordingHost::ThisMachine() {
    Log("ThisMachine");
    // A machine is known to the DLL by the address of its record's first byte, here and in
    // FindMachine, so Byte(name, 233) is byte 233 from the pointer the DLL holds.
    return own_.bytes;
}

void RecordingHost::ApplyMachineSetting(void* machine, std::int32_t setting) {
    Log("ApplyMachineSetting", {static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(machine)), setting});
}

void RecordingHost::ListMachineNames(DataOutput* sink) {
    Log("ListMachineNames");
    for (const HostMachineRecord& record : song_) {
        // The sink belongs to the caller and runs inside this call, once per machine in the order
        // they were added; "Kick" arrives as 5 bytes, zero included.
        sink->Write(record.name.c_str(), static_cast<std::int32_t>(record.name.size() + 1));
    }
}

// The match is exact, including upper and lower case. The log entry carries no name, so a test can
// count the lookups but not tell them apart.
void* RecordingHost::FindMachine(const char* name) {
    Log("FindMachine");
    for (HostMachineRecord& record : song_) {
        if (record.name == name) return record.bytes;
    }
    return nullptr;
}

std::int32_t RecordingHost::HostVersion() {
    Log("HostVersion");
    return version_;
}

std::int32_t RecordingHost::GetPosition() {
    Log("GetPosition");
    return position;
}

void RecordingHost::SetPosition(std::int32_t value) {
    Log("SetPosition", {value});
    // Kept and not just logged, so a position set during a load is what GetPosition returns at the
    // next save.
    position = value;
}

// ---- The DLL, by raw positions ----

KeeperDll::KeeperDll(const char* path) {
    // The module is not released, so create_ and the tables of the machines stay valid until the
    // process ends.
    HMODULE module = LoadLibraryA(path);
    if (!module) Abort(std::string("LoadLibrary failed for ") + path);
    create_ = reinterpret_cast<CreateMachineFn>(reinterpret_cast<void*>(GetProcAddress(module, "CreateMachine")));
    if (!create_) Abort("the DLL exports no CreateMachine");
}

void* KeeperDll::CreateMachine() const {
    void* machine = create_();
    if (!machine) Abort("CreateMachine returned null");
    return machine;
}

Machine::Machine(const KeeperDll& dll, HostServices& services) : self_(dll.CreateMachine()) {
    // Must come before Init, which already calls the host. Whoever uses the other constructor has
    // to call GiveServices first.
    GiveServices(services);
}

void Machine::GiveServices(HostServices& services) {
    HostServices* pointer = &services;
    // Stores the address and takes no ownership: the host has to outlive the machine, which is why
    // tests declare the host first.
    std::memcpy(static_cast<char*>(self_) + kServicesOffset, &pointer, sizeof pointer);
}

void* Machine::Position(int index) const {
    // The object's first field points to its table. It is read anew for each call, and the index
    // is not checked against the table's length.
    void* const* table = *static_cast<void* const* const*>(self_);
    return table[index];
}

namespace {
using NoArgument = void(__attribute__((thiscall)) *)(void* self);
using OneArgument = void(__attribute__((thiscall)) *)(void* self, void* argument);
using Destroy = void*(__attribute__((thiscall)) *)(void* self, std::uint32_t flags);
}  // namespace

// The DLL created the object, so its own destroy entry ends it, not a delete in this program.
// Copying is ruled out because two owners would destroy the same object twice.
Machine::~Machine() { reinterpret_cast<Destroy>(Position(0))(self_, 1); }
void Machine::Init(DataInput* input) { reinterpret_cast<OneArgument>(Position(1))(self_, input); }
void Machine::Tick() { reinterpret_cast<NoArgument>(Position(2))(self_); }
void Machine::Save(DataOutput* output) { reinterpret_cast<OneArgument>(Position(6))(self_, output); }

namespace {
// Declared early because the shared checks use it before its definition under Reporting; both
// unnamed namespaces are the same one within a source file.
void Fail(const std::string& what, const std::string& detail);
}  // namespace

// ---- Shared checks ----

std::vector<std::uint8_t> ExpectMutesRoundTrip(const KeeperDll& dll, std::int32_t probeAnswer,
                                               std::int32_t version, int muteOffset) {
    const int otherOffset = muteOffset == kMuteByteOfVersion2 ? kMuteByteBelowVersion2 : kMuteByteOfVersion2;
    SongOutput saved;
    {
        RecordingHost song(probeAnswer, version);
        song.Add("Kick");
        song.Add("Snare");
        song.Byte("Kick", muteOffset) = 1;
        song.Byte("Snare", muteOffset) = 0;
        Machine keeper(dll, song);
        keeper.Init(nullptr);
        keeper.Save(&saved);
        ExpectNoStrayCalls(song);
    }
    RecordingHost reloaded(probeAnswer, version);
    reloaded.Add("Kick");
    reloaded.Add("Snare");
    reloaded.Byte("Kick", muteOffset) = 0;
    reloaded.Byte("Snare", muteOffset) = 1;
    Machine keeper(dll, reloaded);
    // The stream takes its own copy of the block, so saved.bytes stays whole for the comparison
    // with the early save.
    SongInput input(saved.bytes);
    keeper.Init(&input);
    // Saved again at once, before the restore has run: nothing of the song is lost.
    SongOutput early;
    keeper.Save(&early);
    ExpectBytes(saved.bytes, early.bytes, "round trip: a save before the first tick writes the block that was loaded");
    // Still 0 in the song although the early block holds 1: that save took its value from the
    // loaded block, not from the host's record.
    ExpectEq(0, reloaded.Byte("Kick", muteOffset), "round trip: Kick's mute byte after the early save");
    keeper.Tick();
    ExpectEq(0, reloaded.Byte("Kick", muteOffset), "round trip: Kick's mute byte after the first tick");
    keeper.Tick();
    ExpectEq(1, reloaded.Byte("Kick", muteOffset), "round trip: Kick's mute byte after the second tick");
    ExpectEq(0, reloaded.Byte("Snare", muteOffset), "round trip: Snare's mute byte after the second tick");
    ExpectEq(HostMachineRecord::kUntouched, reloaded.Byte("Kick", otherOffset),
             "round trip: Kick's byte " + std::to_string(otherOffset));
    ExpectEq(HostMachineRecord::kUntouched, reloaded.Byte("Snare", otherOffset),
             "round trip: Snare's byte " + std::to_string(otherOffset));
    ExpectNoStrayCalls(reloaded);
    return saved.bytes;
}

void ExpectNoStrayCalls(const RecordingHost& host) {
    if (host.unexpectedPositions.empty()) return;
    std::string seen = "expected only 16 29 34 39 43 44 48 49 50, seen";
    // Positions appear in call order, and one that was called twice appears twice.
    for (int position : host.unexpectedPositions) {
        seen += ' ';
        seen += std::to_string(position);
    }
    Fail("service positions called", seen);
}

std::int32_t SavedPosition(const std::vector<std::uint8_t>& block) {
    // A short block is reported and yields 0, so the scenario goes on without reading past the
    // end.
    if (block.size() < 8) {
        Fail("saved block", "expected at least 8 bytes, seen " + std::to_string(block.size()));
        return 0;
    }
    return WordAt(block.data() + 4);
}

// ---- Reporting ----

namespace {

// Holds the pointer only, so a scenario's name must outlive its run. The first value labels
// trouble that comes before any scenario, such as a missing argument.
const char* g_scenario = "(set-up)";
std::string g_subCase;
int g_failures = 0;

void Fail(const std::string& what, const std::string& detail) {
    ++g_failures;
    std::printf("FAIL [%s%s%s] %s: %s\n", g_scenario, g_subCase.empty() ? "" : " / ", g_subCase.c_str(),
                what.c_str(), detail.c_str());
    // Flushed at once, so the line is not lost if the DLL crashes right after.
    std::fflush(stdout);
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // Exactly two digits, the space and the closing zero. The space after the last byte is removed
    // below, so 00 FE prints as "00 FE".
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", byte);
        text += digits;
    }
    if (!text.empty()) text.pop_back();
    return text.empty() ? "(none)" : text;
}

// A crash inside the DLL ends the process with the scenario's name, not in a debugger.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    std::printf("CRASH [%s%s%s]: exception %08lX at %p\n", g_scenario, g_subCase.empty() ? "" : " / ",
                g_subCase.c_str(), info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
    std::fflush(stdout);
    // Ends the run here, so the remaining scenarios are not started. Exit code 3 is a crash, 2 a
    // failed set-up, 1 failed expectations.
    ExitProcess(3);
}

}  // namespace

void SubCase(const std::string& label) { g_subCase = label; }

// The wide type holds both signed words and unsigned bytes unchanged: -5 stays -5 and a mute byte
// of 0xFE compares as 254. The result lets a caller stop when later steps depend on it.
bool ExpectEq(long long expected, long long seen, const std::string& what) {
    if (expected == seen) return true;
    Fail(what, "expected " + std::to_string(expected) + ", seen " + std::to_string(seen));
    return false;
}

bool ExpectBytes(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& seen,
                 const std::string& what) {
    if (expected == seen) return true;
    Fail(what, "expected " + Hex(expected) + ", seen " + Hex(seen));
    return false;
}

bool ExpectTrue(bool condition, const std::string& what) {
    if (!condition) Fail(what, "not so");
    return condition;
}

void Abort(const std::string& why) {
    std::printf("SET-UP FAILED [%s]: %s\n", g_scenario, why.c_str());
    std::fflush(stdout);
    ExitProcess(2);
}

std::int32_t WordAt(const void* address) {
    std::int32_t value;
    // Copying bytes works at an address of any alignment and whatever type is stored there, which
    // a cast pointer would not.
    std::memcpy(&value, address, sizeof value);
    return value;
}

void SetWordAt(void* address, std::int32_t value) { std::memcpy(address, &value, sizeof value); }

int RunScenarios(int argc, char** argv, const std::vector<Scenario>& scenarios) {
    SetUnhandledExceptionFilter(ReportCrash);
    // Keeps Windows from opening an error box that would hold up an unattended run. Set before the
    // DLL is loaded, since loading can raise one too.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (argc < 2) Abort("usage: program <path of the keeper DLL>");
    const KeeperDll dll(argv[1]);
    for (const Scenario& scenario : scenarios) {
        g_scenario = scenario.name;
        g_subCase.clear();
        // The counter runs across all scenarios, so one passes when its run leaves the total
        // unchanged: 2 before and 2 after prints ok.
        const int before = g_failures;
        scenario.run(dll);
        std::printf("%s %s\n", g_failures == before ? "ok  " : "FAIL", scenario.name);
        std::fflush(stdout);
    }
    std::printf("%d failure(s)\n", g_failures);
    // The number of failures is not used as the exit code: two failures would look like the 2 of a
    // failed set-up.
    return g_failures == 0 ? 0 : 1;
}
