// The kit's own checks, under Wine: that each named service lands at the position
// the host's table gives it, that records are placed as their shape says, that
// blocks come out byte for byte and go through files unchanged, that names print
// escaped, that a DLL that cannot be loaded gives Windows' reason, that the box
// watch reads and closes what a call shows, and that the runner of case processes
// counts what failed. A kit that got
// these wrong would let the programs built on it pass or fail for the kit's
// reasons, not the machine's.
//   kit_test                                 the checks
//   kit_test "<no dll>" ends_with <status>   a case process of the runner's check
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/block.h"
#include "kit/block_file.h"
#include "kit/case_processes.h"
#include "kit/expect.h"
#include "kit/hex.h"
#include "kit/keeper_dll.h"
#include "kit/message_box_watch.h"
#include "kit/recording_host.h"
#include "kit/scenarios.h"
#include "kit/service_positions.h"
#include "kit/table_entry.h"

using namespace kit;

namespace {

using Args0 = void*(__attribute__((thiscall)) *)(void* self);
using Args1 = void*(__attribute__((thiscall)) *)(void* self, std::uint32_t a);
using Args2 = void*(__attribute__((thiscall)) *)(void* self, std::uint32_t a, std::uint32_t b);

// Each named service, called by its raw position as the machine calls it, with the
// arguments it takes: the recording host must log it under its own name.
void NamedServicesSitAtTheirPositions() {
    RecordingHost host(1, 7);
    host.Add("Kick");
    void* kick = host.song.At("Kick").Address();
    const std::uint32_t kickWord = static_cast<std::uint32_t>(WordOf(kick));
    static const char kKick[] = "Kick";
    const struct {
        int position;
        const char* name;
        int arguments;
        std::uint32_t a, b;
    } services[] = {
        {16, "ProbeExtendedServices", 2, 0xFFFFFFFE, 0xFFFFFFFE},
        {29, "RegisterExtension", 1, 0x1234, 0},
        {34, "ThisMachine", 0, 0, 0},
        {39, "ApplyMachineSetting", 2, kickWord, 0},
        {44, "FindMachine", 1, static_cast<std::uint32_t>(WordOf(kKick)), 0},
        {46, "GetMachineName", 1, kickWord, 0},
        {48, "HostVersion", 0, 0, 0},
        {49, "GetPosition", 0, 0, 0},
        {50, "SetPosition", 1, 16, 0},
        {93, "MuteMachine", 2, kickWord, 1},
        {121, "RemapLoadedMachineName", 2, static_cast<std::uint32_t>(WordOf(kKick)), 5},
        {122, "IsMachineMuted", 1, kickWord, 0},
    };
    for (const auto& service : services) {
        host.calls.clear();
        const void* entry = TableEntry(&host, service.position);
        void* result = nullptr;
        if (service.arguments == 0) result = reinterpret_cast<Args0>(entry)(&host);
        if (service.arguments == 1) result = reinterpret_cast<Args1>(entry)(&host, service.a);
        if (service.arguments == 2) result = reinterpret_cast<Args2>(entry)(&host, service.a, service.b);
        const std::string at = "position " + std::to_string(service.position);
        if (!Expect(at + ": the service called", service.name, host.calls.empty() ? "none" : host.calls[0].name))
            continue;
        Expect(at + ": the object it was called on", Hex(WordOf(&host)), Hex(WordOf(host.calls[0].self)));
        if (service.position == 44) Expect(at + ": the record found", Hex(kickWord), Hex(WordOf(result)));
        if (service.position == 46)
            Expect(at + ": the name", "Kick", result ? static_cast<const char*>(result) : "(null)");
        if (service.position == 48) Expect(at + ": the version", 7, static_cast<std::int32_t>(WordOf(result)));
        if (service.position == 122) Expect(at + ": the answer in AL after a mute", 1, WordOf(result) & 0xFF);
    }
    Expect("the last call with its arguments", "122(" + Hex(kickWord) + ")", host.CallsWithArguments());
    Expect("the host position after SetPosition", 16, host.position);
    Expect("unexpected positions among the named ones", 0, static_cast<long long>(host.unexpectedPositions.size()));
}

// A host that leaves a named service at its default does not offer it. Called by its
// raw position with the arguments it takes, each one outside the original host's calls
// is noted as unexpected, and no other: the table's defaults hold to the one list.
void DefaultsNoteTheCallsOutsideTheOriginalHosts() {
    struct BareTable : HostServicesTable {};
    BareTable table;
    static char name[] = "Kick";
    const struct {
        int position;
        int arguments;
    } named[] = {{kProbeExtendedServices, 2}, {kRegisterExtension, 1}, {kThisMachine, 0}, {kApplyMachineSetting, 2},
                 {kListMachineNames, 1},      {kFindMachine, 1},       {kGetMachineName, 1}, {kHostVersion, 0},
                 {kGetPosition, 0},           {kSetPosition, 1},       {kMuteMachine, 2},    {kRemapLoadedMachineName, 2},
                 {kIsMachineMuted, 1}};
    std::vector<int> outside;
    for (const auto& service : named) {
        const void* entry = TableEntry(&table, service.position);
        const std::uint32_t word = static_cast<std::uint32_t>(WordOf(name));
        if (service.arguments == 0) reinterpret_cast<Args0>(entry)(&table);
        if (service.arguments == 1) reinterpret_cast<Args1>(entry)(&table, word);
        if (service.arguments == 2) reinterpret_cast<Args2>(entry)(&table, word, 4);
        if (!OriginalHostCalls(service.position)) outside.push_back(service.position);
    }
    Expect("the named positions noted as unexpected", "46 93 121 122", PositionsText(outside));
    Expect("the calls noted by a table left at its defaults", PositionsText(outside),
           PositionsText(table.unexpectedPositions));
}

void NumberedSlotsAreUnexpected() {
    RecordingHost host(0, 1);
    for (int position : {0, 15, 17, 45, 92, 94, 120, 123, 136}) {
        reinterpret_cast<Args0>(TableEntry(&host, position))(&host);
    }
    Expect("the positions noted as unexpected", "0 15 17 45 92 94 120 123 136", PositionsText(host.unexpectedPositions));
    Expect("services logged", 0, static_cast<long long>(host.calls.size()));
}

// A ListMachineNames through position 43 writes each listed name with its zero, in order.
void ListingWritesNamesInOrder() {
    RecordingHost host(1, 2);
    host.Add("Kick");
    host.Add("Hidden").listed = false;
    host.Add("Snare");
    OutputStream sink;
    reinterpret_cast<Args1>(TableEntry(&host, kListMachineNames))(&host, static_cast<std::uint32_t>(WordOf(&sink)));
    Expect("the names written", Block().Raw({'K', 'i', 'c', 'k', 0, 'S', 'n', 'a', 'r', 'e', 0}).bytes, sink.Bytes());
    Expect("bytes per Write", "5 6", std::to_string(sink.Writes().at(0)) + " " + std::to_string(sink.Writes().at(1)));
    host.song.At("Snare").findable = false;
    Expect("FindMachine of a machine that is listed but not findable", Hex(0), Hex(WordOf(host.FindMachine("Snare"))));
    Expect("FindMachine with letter case changed", Hex(0), Hex(WordOf(host.FindMachine("kick"))));
}

std::string Protection(const void* address) {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(address, &info, sizeof info);
    return info.State != MEM_COMMIT ? "not committed" : info.Protect == PAGE_NOACCESS ? "no access"
                                                      : info.Protect == PAGE_READWRITE ? "read-write"
                                                                                       : Hex(info.Protect);
}

void RecordsArePlacedAsTheirShapeSays() {
    Song heap;
    SongMachine& big = heap.Add("Kick");
    Expect("size of a record of the default shape", 512, static_cast<long long>(big.record.Size()));
    Expect("its byte 253 as it starts", 0xEE, big.Byte(253));

    Song edge(RecordShape{104, RecordPlacement::BeforeNoAccessPage, 0});
    SongMachine& small = edge.Add("Kick");
    const std::uint8_t* first = small.record.Bytes();
    Expect("the record's first byte", "read-write", Protection(first));
    Expect("the record's last byte", "read-write", Protection(first + 103));
    Expect("the byte right past the record", "no access", Protection(first + 104));
    Expect("has byte 103", 1, small.record.Has(103));
    Expect("has byte 233", 0, small.record.Has(233));
    Expect("alignment of the record", 0, static_cast<long long>(reinterpret_cast<std::uintptr_t>(first) % 8));
    Expect("the machine of that record", "Kick", edge.OfRecord(first) ? edge.OfRecord(first)->name : "none");
}

void BlocksComeOutByteForByte() {
    Expect("a block of one record", "E9 03 00 00 10 00 00 00 05 00 00 00 4B 69 63 6B 00 01 00 00 00 00",
           HexBytes(Block().Version().Pos(16).Record("Kick", 1).Terminator().bytes));
    Expect("a negative pos", "E9 03 00 00 FF FF FF FF", HexBytes(Block().Version().Pos(-1).bytes));
    Expect("a record declaring more than it holds, cut short", "09 00 00 00 4B 69",
           HexBytes(Block().RecordDeclaring(9, "Kick", 1).Cut(6).bytes));
    Expect("pos of a block too short to hold one", -5, PosOf(Block().Version().bytes, -5));

    InputStream input(Block().Version().bytes);
    std::uint8_t buffer[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    input.Read(buffer, 6);
    Expect("a read past the end leaves the rest of the buffer", "E9 03 00 00 AA AA", HexBytes(buffer, 6));
}

// A block written to a file and read back is the same bytes; a folder is told from
// a file; a missing file is named; a name that Windows keeps for a device is neither
// read nor written.
void BlockFilesKeepEveryByte() {
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) Abort("no folder for temporary files");
    const std::string path = std::string(folder) + "kit_test_" + std::to_string(GetCurrentProcessId()) + ".blk";
    Note("writes and reads " + path);
    const std::vector<std::uint8_t> block = Block().Version().Pos(-1).Record("K\xFFick", 0x80).Terminator().bytes;
    std::string error;
    Expect("the block written", 1, WriteBlockFile(path, block, error));
    std::vector<std::uint8_t> read = {0xAA};
    Expect("the block read", 1, ReadBlockFile(path, read, error));
    Expect("the bytes read back", block, read);
    Expect("a file is a folder", 0, IsFolder(path));
    Expect("its folder is a folder", 1, IsFolder(folder));
    Expect("the file is there", 1, Exists(path));
    DeleteFileA(path.c_str());
    Expect("a missing file is there", 0, Exists(path));
    Expect("a missing file is read", 0, ReadBlockFile(path, read, error));
    Expect("why a missing file is not read", path + ": no such file", error);
    const std::string device = std::string(folder) + "Nul.blk";
    Expect("a block written to a device name", 0, WriteBlockFile(device, block, error));
    Expect("why it is not written", device + ": cannot write the block file: the name is Windows' device NUL, which "
           "keeps nothing", error);
    Expect("a block read from a device name", 0, ReadBlockFile(device, read, error));
    Expect("why it is not read", device + " names Windows' device NUL, not a block file", error);
}

void NamesPrintEscaped() {
    const struct {
        std::string name;
        std::size_t limit;
        const char* shown;
    } cases[] = {
        {"Bass line", SIZE_MAX, "Bass line"},
        {"say \"hi\" \\ go", SIZE_MAX, "say \\\"hi\\\" \\\\ go"},
        {std::string("\x00\x1F\x7F\x80\xFF", 5), SIZE_MAX, "\\x00\\x1F\\x7F\\x80\\xFF"},
        {"Kick drum", 4, "Kick"},
    };
    for (const auto& c : cases) Expect("the name " + Quoted(c.name) + " shown", c.shown, Escaped(c.name, c.limit));
    Expect("a name quoted", "\"a\\\\b\"", Quoted("a\\b"));
}

// Windows' reason for a library it cannot load is the kit's to give, for words.
void ALibraryThatCannotLoadGivesWindowsError() {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) Abort("no folder for temporary files");
    const std::string text = std::string(folder) + "kit_test_" + std::to_string(GetCurrentProcessId()) + ".dll";
    std::string error;
    if (!WriteBlockFile(text, {'n', 'o', 't', ' ', 'a', ' ', 'D', 'L', 'L'}, error)) Abort(error);
    const struct {
        std::string path;
        DWORD code;
    } cases[] = {
        {"C:\\no\\such\\library.dll", ERROR_MOD_NOT_FOUND},
        {text, ERROR_BAD_EXE_FORMAT},
    };
    for (const auto& c : cases) {
        SubCase(c.path.substr(0, 40));
        KeeperDll dll;
        std::string error;
        Expect("it loads", 0, dll.Load(c.path, error));
        Expect("Windows' error", static_cast<long long>(c.code), static_cast<long long>(dll.LoadErrorCode()));
    }
    SubCase("");
    DeleteFileA(text.c_str());
    // This program has neither export: it loads, with no error code, but cannot be used.
    KeeperDll self;
    Expect("a program without the exports can be used", 0, self.Load(program, error));
    Expect("its error code", 0, static_cast<long long>(self.LoadErrorCode()));
    Expect("the reason", std::string(program) + " does not export both GetInfo and CreateMachine", error);
}

std::string Buttons(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
    return text.empty() ? "none" : text;
}

// One call that opens two boxes, one after the other: the watch reads each as it
// stands, with its owner blocked and the bystander not, and closes each with OK, so
// that the call returns. A call that opens none shows none.
void BoxWatchReadsAndClosesEachBox() {
    HWND owner = CreateWindowExA(0, "Static", "kit owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND bystander = CreateWindowExA(0, "Static", "kit bystander", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                     nullptr, nullptr, nullptr);
    if (!owner || !bystander) Abort("CreateWindowEx failed, error " + std::to_string(GetLastError()));
    int answers[2] = {};
    const std::vector<SeenBox> boxes = BoxesOpenedBy(
        [&] {
            answers[0] = MessageBoxA(owner, "first\nsecond line", "Kit box", MB_OK | MB_ICONINFORMATION);
            answers[1] = MessageBoxA(nullptr, "another", "Kit box 2", MB_OK | MB_ICONWARNING);
        },
        bystander);
    Expect("the first box's answer", IDOK, answers[0]);
    Expect("the second box's answer", IDOK, answers[1]);
    if (Expect("boxes seen", 2, static_cast<long long>(boxes.size()))) {
        const SeenBox& first = boxes[0];
        Expect("the first box's class", "#32770", first.className);
        Expect("the first box's title", "Kit box", first.title);
        Expect("the first box's text", "first\nsecond line", first.text);
        Expect("the first box's owner", Hex(WordOf(owner)), Hex(WordOf(first.owner)));
        Expect("its owner while it was open", "disabled", first.ownerEnabled ? "enabled" : "disabled");
        Expect("the bystander while it was open", "enabled", first.bystanderEnabled ? "enabled" : "disabled");
        Expect("the first box's buttons", std::to_string(IDOK), Buttons(first.visibleButtons));
        Expect("the first box's icon", "information", first.informationIcon ? "information" : "another, or none");
        Expect("the second box's title", "Kit box 2", boxes[1].title);
        Expect("the second box's text", "another", boxes[1].text);
        Expect("the second box's icon", "another, or none", boxes[1].informationIcon ? "information" : "another, or none");
    }
    Expect("boxes of a call that opens none", 0, static_cast<long long>(BoxesOpenedBy([] {}).size()));
    DestroyWindow(bystander);
    DestroyWindow(owner);
}

// Each case runs as a process of this program, with its arguments after its name;
// a status other than 0 fails it. The first word of the children's command line
// has a space in it: a child that reads it otherwise ends with 100.
constexpr char kNoDll[] = "(no dll)";

int RunAsCaseProcess(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != kNoDll || std::string(argv[2]) != "ends_with") return 100;
    return std::atoi(argv[3]);
}

void CaseProcessesCountWhatFailed() {
    Note("the runner's own lines follow; the FAILED line of the case that ends with 7 is the one asked for");
    Expect("the status of cases that all end with 0", 0,
           RunCaseProcesses("kit_test", kNoDll, {{"ends_with", "", {"0"}}, {"ends_with", "", {"0"}}}));
    Expect("the status when one case ends with 7", 1,
           RunCaseProcesses("kit_test", kNoDll,
                            {{"ends_with", "the case that passes", {"0"}}, {"ends_with", "the case that fails", {"7"}}}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) return RunAsCaseProcess(argc, argv);
    ReportCrashes();
    const struct {
        const char* name;
        void (*run)();
    } scenarios[] = {
        {"named services sit at their positions", NamedServicesSitAtTheirPositions},
        {"numbered slots are unexpected", NumberedSlotsAreUnexpected},
        {"defaults note the calls outside the original host's", DefaultsNoteTheCallsOutsideTheOriginalHosts},
        {"a listing writes the names in order", ListingWritesNamesInOrder},
        {"records are placed as their shape says", RecordsArePlacedAsTheirShapeSays},
        {"blocks come out byte for byte", BlocksComeOutByteForByte},
        {"block files keep every byte", BlockFilesKeepEveryByte},
        {"names print escaped", NamesPrintEscaped},
        {"a library that cannot load gives Windows' error", ALibraryThatCannotLoadGivesWindowsError},
        {"the box watch reads and closes each box", BoxWatchReadsAndClosesEachBox},
        {"case processes count what failed", CaseProcessesCountWhatFailed},
    };
    for (const auto& scenario : scenarios) {
        BeginScenario(scenario.name);
        const int before = Failures();
        scenario.run();
        std::printf("%s %s\n", Failures() == before ? "ok  " : "FAIL", scenario.name);
    }
    std::printf("%d failure(s)\n", Failures());
    return ExitStatus();
}
