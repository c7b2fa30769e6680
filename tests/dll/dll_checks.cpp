/*
 * Carries mute bytes from one song to another through the DLL and checks them at each stage. Only
 * the saved bytes cross over, since the first host and its machine are gone before the second pair
 * is built. That block is also the result, so a caller can pass it to SavedPosition. Both hosts
 * are checked for stray service calls as well.
 */
#include "tests/dll/dll_checks.h"

#include "kit/service_positions.h"

std::vector<std::uint8_t> ExpectMutesRoundTrip(const KeeperDll& dll, std::int32_t probeAnswer,
                                               std::int32_t version, int muteOffset) {
    // The offset not under test: 253 when 233 is given, otherwise 233.
    const int otherOffset = muteOffset == kMuteByteOfVersion2 ? kMuteByteBelowVersion2 : kMuteByteOfVersion2;
    OutputStream saved;
    {
        RecordingHost song(probeAnswer, version);
        song.Add("Kick");
        song.Add("Snare");
        song.Byte("Kick", muteOffset) = 1;
        song.Byte("Snare", muteOffset) = 0;
        // Declared after its host, so it is destroyed first, while the services it points to still
        // exist.
        Machine keeper(dll, song);
        keeper.Init(nullptr);
        keeper.Save(&saved);
        ExpectNoStrayCalls(song);
    }
    RecordingHost reloaded(probeAnswer, version);
    reloaded.Add("Kick");
    reloaded.Add("Snare");
    // Both bytes start opposite to the saved ones, so Kick must go from 0 to 1 and Snare from 1 to
    // 0; a restore that did nothing would fail on both.
    reloaded.Byte("Kick", muteOffset) = 0;
    reloaded.Byte("Snare", muteOffset) = 1;
    Machine keeper(dll, reloaded);
    InputStream input(saved.Bytes());
    keeper.Init(&input);
    // Saved again at once, before the restore has run: nothing of the song is lost.
    OutputStream early;
    keeper.Save(&early);
    Expect("round trip: a save before the first tick writes the block that was loaded", saved.Bytes(), early.Bytes());
    Expect("round trip: Kick's mute byte after the early save", 0, reloaded.Byte("Kick", muteOffset));
    keeper.Tick();
    Expect("round trip: Kick's mute byte after the first tick", 0, reloaded.Byte("Kick", muteOffset));
    keeper.Tick();
    Expect("round trip: Kick's mute byte after the second tick", 1, reloaded.Byte("Kick", muteOffset));
    Expect("round trip: Snare's mute byte after the second tick", 0, reloaded.Byte("Snare", muteOffset));
    // Neither song set this byte, so any write to it shows as a change from the fill value.
    Expect("round trip: Kick's byte " + std::to_string(otherOffset), kUntouched,
           reloaded.Byte("Kick", otherOffset));
    Expect("round trip: Snare's byte " + std::to_string(otherOffset), kUntouched,
           reloaded.Byte("Snare", otherOffset));
    ExpectNoStrayCalls(reloaded);
    return saved.Bytes();
}

void ExpectNoStrayCalls(const RecordingHost& host) {
    // The named services outside these, which the original host offers too, are for a
    // host that keeps the mute states itself and renames on import: none is called here.
    Expect("service positions called outside " + PositionsText(kOriginalHostCalls), "(none)", host.StrayCalls());
}

std::int32_t SavedPosition(const std::vector<std::uint8_t>& block) {
    ExpectHolds("saved block holds a pos word", block.size() >= 8, "at least 8 bytes",
                std::to_string(block.size()) + " bytes");
    return PosOf(block);
}
