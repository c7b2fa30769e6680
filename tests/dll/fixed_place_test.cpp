// Hosts below version 2 keep a pointer at address 0x4F01B0, and the position 924
// bytes past where it points. This program's own image covers that address with the
// kit's cover, as such a host's does, so it can store the pointer before each
// CreateMachine and watch the DLL as built read and write the position there. The
// mute byte is byte 253.
#include "tests/dll/dll_checks.h"

#include <cstring>

#include "kit/hex.h"

namespace {

constexpr int kPositionOffset = static_cast<int>(kPositionInState);

void ExpectImageCoversThePointerAddress() {
    if (!ImageCoversStatePointer()) Abort(StateCoverSpan());
}

void StorePointer(std::uintptr_t value) { StoreStatePointer(value); }

// A region freed a moment ago may be taken again by the next allocation, the test's
// own or the DLL's, so a case that needs it free checks that it still is.
void ExpectStillFree(std::uintptr_t address, const char* when) {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info) != sizeof info ||
        info.State != MEM_FREE) {
        Abort("the freed region at " + Hex(static_cast<std::uint32_t>(address)) + " is in use again " + when +
              ": this case cannot prove anything");
    }
}

// The host's record that holds the position; every other byte stays as it was.
struct PositionRecord {
    static constexpr std::int32_t kUntouched = 0x5A5A5A5A;
    PositionRecord() {
        std::memset(bytes, 0xA5, sizeof bytes);
        SetPosition(kUntouched);
    }
    std::int32_t Position() const { return WordAt(bytes + kPositionOffset); }
    void SetPosition(std::int32_t value) { SetWordAt(bytes + kPositionOffset, value); }
    void Point() const { StorePointer(reinterpret_cast<std::uintptr_t>(bytes)); }
    alignas(4) unsigned char bytes[1024];
};

struct OldHost {
    const char* label;
    std::int32_t probeAnswer;
    std::int32_t version;  // what HostVersion would report
};
const OldHost kOldHosts[] = {
    {"ProbeExtendedServices answers 0", 0, 99},
    {"HostVersion reports 1", 1, 1},
    {"HostVersion reports -1", 1, -1},  // compared signed: below 2
};

void ExpectPositionNeverThroughTheHost(const RecordingHost& host, const OldHost& kind) {
    Expect("GetPosition calls", 0, host.Count("GetPosition"));
    Expect("SetPosition calls", 0, host.Count("SetPosition"));
    if (kind.probeAnswer == 0) Expect("HostVersion calls after a probe of 0", 0, host.Count("HostVersion"));
    ExpectNoStrayCalls(host);
}

void LoadWritesThePositionAtTheFixedPlaceAndRestoresByte253(const KeeperDll& dll) {
    for (const OldHost& kind : kOldHosts) {
        SubCase(kind.label);
        PositionRecord record;
        record.Point();
        RecordingHost host(kind.probeAnswer, kind.version);
        host.Add("Kick");
        host.Add("Snare");
        host.Byte("Kick", 253) = 0;
        host.Byte("Snare", 253) = 1;
        Machine keeper(dll, host);

        InputStream input(Block().Version().Pos(16).Record("Kick", 1).Record("Snare", 0).Terminator().bytes);
        keeper.Init(&input);
        Expect("position at the fixed place after init", 16, record.Position());

        keeper.Tick();
        Expect("Kick's byte 253 after the first tick", 0, host.Byte("Kick", 253));
        keeper.Tick();
        Expect("Kick's byte 253 after the second tick", 1, host.Byte("Kick", 253));
        Expect("Snare's byte 253 after the second tick", 0, host.Byte("Snare", 253));
        Expect("Kick's byte 233", kUntouched, host.Byte("Kick", 233));
        Expect("Snare's byte 233", kUntouched, host.Byte("Snare", 233));
        ExpectPositionNeverThroughTheHost(host, kind);
    }
}

void SaveReadsThePositionAtTheFixedPlaceAndCapturesByte253(const KeeperDll& dll) {
    for (const OldHost& kind : kOldHosts) {
        SubCase(kind.label);
        PositionRecord record;
        record.Point();
        RecordingHost host(kind.probeAnswer, kind.version);
        host.Add("Kick");
        host.Add("Snare");
        host.Byte("Kick", 253) = 1;
        host.Byte("Kick", 233) = 0;
        host.Byte("Snare", 253) = 0;
        host.Byte("Snare", 233) = 1;
        host.position = 555;  // must not be the one saved
        Machine keeper(dll, host);
        keeper.Init(nullptr);
        record.SetPosition(-7);  // the host moved on after init

        OutputStream output;
        keeper.Save(&output);
        Expect("saved block", Block().Version().Pos(-7).Record("Kick", 1).Record("Snare", 0).Terminator().bytes,
               output.Bytes());
        Expect("position at the fixed place after save", -7, record.Position());
        ExpectPositionNeverThroughTheHost(host, kind);
    }
}

void OnlyVersion1001BlocksSetThePosition(const KeeperDll& dll) {
    for (std::int32_t version : {1000, 1002, 999, -1}) {
        SubCase("version " + std::to_string(version));
        PositionRecord record;
        record.Point();
        RecordingHost host(0, 1);
        Machine keeper(dll, host);
        InputStream input(Block().Version(version).Pos(0).Terminator().bytes);
        keeper.Init(&input);
        Expect("position at the fixed place after init", PositionRecord::kUntouched, record.Position());
    }
}

void EachMachineKeepsThePlaceFoundAtItsConstruction(const KeeperDll& dll) {
    PositionRecord first, second, later;
    RecordingHost host(0, 1);
    first.Point();
    Machine firstKeeper(dll, host);
    second.Point();
    Machine secondKeeper(dll, host);
    later.Point();  // stored after both constructions: neither looks again

    InputStream firstBlock(Block().Version().Pos(33).Terminator().bytes);
    firstKeeper.Init(&firstBlock);
    InputStream secondBlock(Block().Version().Pos(44).Terminator().bytes);
    secondKeeper.Init(&secondBlock);
    Expect("first machine's place after its init", 33, first.Position());
    Expect("second machine's place after its init", 44, second.Position());
    Expect("place stored after both constructions", PositionRecord::kUntouched, later.Position());

    first.SetPosition(301);
    OutputStream output;
    firstKeeper.Save(&output);
    Expect("first machine's saved position", 301, SavedPosition(output.Bytes()));
}

void HostOfVersion2LeavesTheFixedPlaceAlone(const KeeperDll& dll) {
    PositionRecord record;
    record.Point();
    RecordingHost host(1, 2);
    Machine keeper(dll, host);
    InputStream input(Block().Version().Pos(16).Terminator().bytes);
    keeper.Init(&input);
    Expect("host position after init", 16, host.position);
    Expect("position at the fixed place after init", PositionRecord::kUntouched, record.Position());

    host.position = 9;
    OutputStream output;
    keeper.Save(&output);
    Expect("saved position", 9, SavedPosition(output.Bytes()));
    Expect("position at the fixed place after save", PositionRecord::kUntouched, record.Position());
}

// Version 0 keeps the fixed place and byte 253, and saves only the terminator.
void HostReportingVersion0(const KeeperDll& dll) {
    PositionRecord record;
    record.Point();
    RecordingHost host(1, 0);
    host.Add("Kick");
    host.Byte("Kick", 253) = 0;
    Machine keeper(dll, host);
    InputStream input(Block().Version().Pos(16).Record("Kick", 1).Terminator().bytes);
    keeper.Init(&input);
    Expect("position at the fixed place after init", 16, record.Position());
    keeper.Tick();
    keeper.Tick();
    Expect("Kick's byte 253 after the second tick", 1, host.Byte("Kick", 253));
    Expect("Kick's byte 233", kUntouched, host.Byte("Kick", 233));

    OutputStream output;
    keeper.Save(&output);
    Expect("saved block", {0, 0, 0, 0}, output.Bytes());
    Expect("position calls to the host", 0, host.Count("GetPosition") + host.Count("SetPosition"));
}

// Memory set up so that the position word cannot be used, or can only be read.
struct UnusablePlace {
    const char* label;
    std::uintptr_t pointer;     // stored at 0x4F01B0
    std::int32_t savedPosition;  // what a save must then write as pos
    bool readOnly = false;       // readable: the word is read, yet never written
    void* region = nullptr;      // released after the case
    bool mustStayFree = false;   // nothing may be committed where the pointer points
};

std::vector<UnusablePlace> MakeUnusablePlaces() {
    constexpr SIZE_T kRegion = 0x10000;
    std::vector<UnusablePlace> places;
    places.push_back({"pointer 0x10", 0x10, 0});

    // Taken from the top of the address space, where the allocations that follow,
    // which go from the bottom up, do not take it back; the case checks that they did not.
    void* freed = VirtualAlloc(nullptr, kRegion, MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN, PAGE_READWRITE);
    VirtualFree(freed, 0, MEM_RELEASE);
    places.push_back({"pointer to a freed region", reinterpret_cast<std::uintptr_t>(freed), 0, false, nullptr, true});

    void* reserved = VirtualAlloc(nullptr, kRegion, MEM_RESERVE, PAGE_NOACCESS);
    places.push_back({"pointer to reserved, uncommitted memory", reinterpret_cast<std::uintptr_t>(reserved), 0,
                      false, reserved});

    auto* readOnly = static_cast<unsigned char*>(VirtualAlloc(nullptr, kRegion, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    SetWordAt(readOnly + kPositionOffset, 0x2468);
    DWORD old;
    VirtualProtect(readOnly, kRegion, PAGE_READONLY, &old);
    places.push_back({"pointer to a read-only page", reinterpret_cast<std::uintptr_t>(readOnly), 0x2468, true, readOnly});

    // The word's first two bytes are committed, its last two are not.
    auto* edge = static_cast<unsigned char*>(VirtualAlloc(nullptr, kRegion, MEM_RESERVE, PAGE_NOACCESS));
    VirtualAlloc(edge, 4096, MEM_COMMIT, PAGE_READWRITE);
    places.push_back({"position word straddling the end of committed memory",
                      reinterpret_cast<std::uintptr_t>(edge) + 4096 - 2 - kPositionOffset, 0, false, edge});
    return places;
}

void UnusableFixedPlacesDoNotCrash(const KeeperDll& dll) {
    for (const UnusablePlace& place : MakeUnusablePlaces()) {
        SubCase(place.label);
        StorePointer(place.pointer);
        RecordingHost host(0, 1);
        if (place.mustStayFree) ExpectStillFree(place.pointer, "before CreateMachine");
        Machine keeper(dll, host);
        InputStream input(Block().Version().Pos(77).Terminator().bytes);
        keeper.Init(&input);
        OutputStream output;
        keeper.Save(&output);
        Expect("saved position", place.savedPosition, SavedPosition(output.Bytes()));
        if (place.mustStayFree) ExpectStillFree(place.pointer, "before the round trip");
        Expect("saved position of the round trip", place.savedPosition,
               SavedPosition(ExpectMutesRoundTrip(dll, 0, 1, 253)));
        if (place.readOnly) {
            Expect("read-only position word after init", place.savedPosition,
                   WordAt(reinterpret_cast<void*>(place.pointer + kPositionOffset)));
        }
        if (place.region) VirtualFree(place.region, 0, MEM_RELEASE);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ExpectImageCoversThePointerAddress();
    return RunScenarios(
        argc, argv,
        {
            {"load writes the position at the fixed place and restores byte 253",
             LoadWritesThePositionAtTheFixedPlaceAndRestoresByte253},
            {"save reads the position at the fixed place and captures byte 253",
             SaveReadsThePositionAtTheFixedPlaceAndCapturesByte253},
            {"only version 1001 blocks set the position", OnlyVersion1001BlocksSetThePosition},
            {"each machine keeps the place found at its construction", EachMachineKeepsThePlaceFoundAtItsConstruction},
            {"a host of version 2 leaves the fixed place alone", HostOfVersion2LeavesTheFixedPlaceAlone},
            {"a host reporting version 0", HostReportingVersion0},
            {"unusable fixed places do not crash", UnusableFixedPlacesDoNotCrash},
        });
}
