// Hosts of version 2 and later, driving the DLL as built: the position goes through
// GetPosition and SetPosition, and the mute byte is byte 233 of a machine's record.
// This program keeps the default image base, so the old hosts' fixed memory is absent.
#include "dll_host.h"

namespace {

struct ServicesHost {
    const char* label;
    std::int32_t version;
};
const ServicesHost kServicesHosts[] = {{"version 2", 2}, {"version 7", 7}};

void LoadSetsThePositionThroughTheHostAndRestoresOnTheSecondTick(const KeeperDll& dll) {
    for (const ServicesHost& kind : kServicesHosts) {
        SubCase(kind.label);
        RecordingHost host(1, kind.version);
        host.Add("Kick");
        host.Add("Snare");
        host.Add("Hats");
        host.Byte("Kick", 233) = 0;
        host.Byte("Snare", 233) = 1;
        host.Byte("Hats", 233) = 5;  // not in the block: keeps its byte
        Machine keeper(dll, host);

        SongInput input(Block().Word(1001).Word(16).Record("Kick", 1).Record("Snare", 0).Word(0).bytes);
        keeper.Init(&input);
        ExpectEq(1, host.Count("SetPosition"), "SetPosition calls during init");
        ExpectEq(16, host.position, "host position after init");
        ExpectEq(0, host.Count("GetPosition"), "GetPosition calls during init");

        keeper.Tick();
        ExpectEq(0, host.Count("ListMachineNames"), "listings after the first tick");
        ExpectEq(0, host.Byte("Kick", 233), "Kick's byte 233 after the first tick");

        keeper.Tick();
        ExpectEq(1, host.Count("ListMachineNames"), "listings after the second tick");
        ExpectEq(1, host.Byte("Kick", 233), "Kick's byte 233 after the second tick");
        ExpectEq(0, host.Byte("Snare", 233), "Snare's byte 233 after the second tick");
        ExpectEq(5, host.Byte("Hats", 233), "Hats' byte 233 after the second tick");
        for (const char* name : {"Kick", "Snare", "Hats"}) {
            ExpectEq(HostMachineRecord::kUntouched, host.Byte(name, 253), std::string(name) + "'s byte 253");
        }

        keeper.Tick();
        ExpectEq(1, host.Count("ListMachineNames"), "listings after the third tick");
        ExpectNoStrayCalls(host);
    }
}

void SaveReadsThePositionFromTheHostAndCapturesByte233(const KeeperDll& dll) {
    for (const ServicesHost& kind : kServicesHosts) {
        SubCase(kind.label);
        RecordingHost host(1, kind.version);
        host.Add("Kick");
        host.Add("Snare");
        host.Byte("Kick", 233) = 1;
        host.Byte("Kick", 253) = 0;
        host.Byte("Snare", 233) = 0;
        host.Byte("Snare", 253) = 1;
        host.position = -123456789;  // passed through as it stands
        Machine keeper(dll, host);
        keeper.Init(nullptr);

        SongOutput output;
        keeper.Save(&output);
        ExpectBytes(Block().Word(1001).Word(-123456789).Record("Kick", 1).Record("Snare", 0).Word(0).bytes,
                    output.bytes, "saved block");
        ExpectEq(1, host.Count("GetPosition"), "GetPosition calls during save");
        ExpectEq(0, host.Count("SetPosition"), "SetPosition calls");
        ExpectNoStrayCalls(host);
    }
}

void MuteBytesRoundTripThroughByte233(const KeeperDll& dll) {
    for (const ServicesHost& kind : kServicesHosts) {
        SubCase(kind.label);
        const std::vector<std::uint8_t> block = ExpectMutesRoundTrip(dll, 1, kind.version, 233);
        ExpectEq(0, SavedPosition(block), "saved position of a host at position 0");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return RunScenarios(argc, argv,
                        {
                            {"load sets the position through the host and restores on the second tick",
                             LoadSetsThePositionThroughTheHostAndRestoresOnTheSecondTick},
                            {"save reads the position from the host and captures byte 233",
                             SaveReadsThePositionFromTheHostAndCapturesByte233},
                            {"mute bytes round-trip through byte 233", MuteBytesRoundTripThroughByte233},
                        });
}
