// Hosts of version 2 and later, driving the DLL as built: the position goes through
// GetPosition and SetPosition, and the mute byte is byte 233 of a machine's record.
// This program keeps the default image base, so the old hosts' fixed memory is absent.
#include "tests/dll/dll_checks.h"

namespace {

struct ServicesHost {
    const char* label;
    std::int32_t version;
};
// Both scenarios and the round trip build a fresh host and machine for each entry, so the call
// counts of one version never carry over into the other.
const ServicesHost kServicesHosts[] = {{"version 2", 2}, {"version 7", 7}};

// Follows one machine from Init through three ticks: the position must reach the host during Init,
// while the mute bytes wait for the second tick. The count of ListMachineNames calls shows when
// the restore runs: 0 after the first tick, 1 after the second and still 1 after the third.
void LoadSetsThePositionThroughTheHostAndRestoresOnTheSecondTick(const KeeperDll& dll) {
    for (const ServicesHost& kind : kServicesHosts) {
        SubCase(kind.label);
        RecordingHost host(1, kind.version);
        host.Add("Kick");
        host.Add("Snare");
        host.Add("Hats");
        // Kick and Snare start at the opposite of what the block stores for them, 0 against 1 and
        // 1 against 0, so an unchanged byte cannot pass for a restored one.
        host.Byte("Kick", 233) = 0;
        host.Byte("Snare", 233) = 1;
        host.Byte("Hats", 233) = 5;  // not in the block: keeps its byte
        Machine keeper(dll, host);

        InputStream input(Block().Version().Pos(16).Record("Kick", 1).Record("Snare", 0).Terminator().bytes);
        keeper.Init(&input);
        Expect("SetPosition calls during init", 1, host.Count("SetPosition"));
        Expect("host position after init", 16, host.position);
        Expect("GetPosition calls during init", 0, host.Count("GetPosition"));

        keeper.Tick();
        Expect("listings after the first tick", 0, host.Count("ListMachineNames"));
        Expect("Kick's byte 233 after the first tick", 0, host.Byte("Kick", 233));

        keeper.Tick();
        Expect("listings after the second tick", 1, host.Count("ListMachineNames"));
        Expect("Kick's byte 233 after the second tick", 1, host.Byte("Kick", 233));
        Expect("Snare's byte 233 after the second tick", 0, host.Byte("Snare", 233));
        Expect("Hats' byte 233 after the second tick", 5, host.Byte("Hats", 233));
        // Byte 253 is where the version-1 test expects the mute byte. Finding kUntouched there
        // shows that the restore did not write at that offset as well.
        for (const char* name : {"Kick", "Snare", "Hats"}) {
            Expect(std::string(name) + "'s byte 253", kUntouched, host.Byte(name, 253));
        }

        keeper.Tick();
        Expect("listings after the third tick", 1, host.Count("ListMachineNames"));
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
        // Byte 253 holds the opposite of byte 233 in both records. A save that read byte 253 would
        // store Kick as 0 and Snare as 1, and the comparison with the expected block would fail.
        host.Byte("Kick", 253) = 0;
        host.Byte("Snare", 233) = 0;
        host.Byte("Snare", 253) = 1;
        host.position = -123456789;  // passed through as it stands
        Machine keeper(dll, host);
        // Without a block there is no stored position to hand on, so SetPosition is expected to
        // stay at 0 calls.
        keeper.Init(nullptr);

        OutputStream output;
        keeper.Save(&output);
        Expect("saved block",
               Block().Version().Pos(-123456789).Record("Kick", 1).Record("Snare", 0).Terminator().bytes,
               output.Bytes());
        Expect("GetPosition calls during save", 1, host.Count("GetPosition"));
        Expect("SetPosition calls", 0, host.Count("SetPosition"));
        ExpectNoStrayCalls(host);
    }
}

void MuteBytesRoundTripThroughByte233(const KeeperDll& dll) {
    for (const ServicesHost& kind : kServicesHosts) {
        SubCase(kind.label);
        const std::vector<std::uint8_t> block = ExpectMutesRoundTrip(dll, 1, kind.version, 233);
        Expect("saved position of a host at position 0", 0, SavedPosition(block));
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
