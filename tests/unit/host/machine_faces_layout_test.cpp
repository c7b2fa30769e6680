// The host calls the two faces of a machine by position: each named position of
// MachineOps and MachineOpsExt must stand where the host calls it. The lists below
// follow the host's tables, one position a line, counted from 0.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

#include "host/machine_ops.h"
#include "host/machine_ops_ext.h"
#include "tests/support/table_position.h"

namespace {

// Pins the order of the virtual functions in the machine's two interfaces, so that a reordered,
// inserted or removed one shows up as a failed test. Each test lists the members in the order the
// host expects, turns each into its table position with PositionOf, and compares that with its
// index in the list. The order of the lines is therefore the expected value itself. The two tests
// share no state, and each face is counted from 0 on its own.
TEST(MachineFacesLayout, EachMachineOpsPositionStandsWhereTheHostCallsIt) {
    // Don't sort or group these lines: Tick is third, so it must be at position 2, and Command is
    // ninth, so it must be at 8.
    const std::ptrdiff_t positions[] = {
        PositionOf(&MachineOps::Destroy),
        PositionOf(&MachineOps::Init),
        PositionOf(&MachineOps::Tick),
        PositionOf(&MachineOps::Work),
        PositionOf(&MachineOps::WorkMonoToStereo),
        PositionOf(&MachineOps::Stop),
        PositionOf(&MachineOps::Save),
        PositionOf(&MachineOps::AttributesChanged),
        PositionOf(&MachineOps::Command),
        PositionOf(&MachineOps::SetTrackCount),
        PositionOf(&MachineOps::MuteTrack),
        PositionOf(&MachineOps::IsTrackMuted),
        PositionOf(&MachineOps::MidiNote),
        PositionOf(&MachineOps::Event),
        PositionOf(&MachineOps::DescribeValue),
        PositionOf(&MachineOps::EnvelopeList),
        PositionOf(&MachineOps::PlayWave),
        PositionOf(&MachineOps::StopWave),
        PositionOf(&MachineOps::WaveEnvelopePosition),
    };
    // The loop takes its length from the list, so a line dropped from the end would still pass
    // there; this count stops the build instead.
    static_assert(std::size(positions) == 19);
    // std::ssize gives a signed length, so the index has the same type as the positions it is
    // compared with.
    for (std::ptrdiff_t i = 0; i < std::ssize(positions); ++i) {
        // EXPECT_EQ carries on after a mismatch, so one run shows how far a shift reaches: a
        // virtual inserted before Work would make position 3 and those after it fail.
        EXPECT_EQ(positions[i], i) << "MachineOps position " << i;
    }
}

TEST(MachineFacesLayout, EachMachineOpsExtPositionStandsWhereTheHostCallsIt) {
    // The SpareNN entries hold the tail of the table, and their numbers equal their indexes:
    // Spare50 follows 50 other lines, so it is expected at 50.
    const std::ptrdiff_t positions[] = {
        PositionOf(&MachineOpsExt::DescribeParameter),
        PositionOf(&MachineOpsExt::SelectInstrument),
        PositionOf(&MachineOpsExt::WriteSubmenu),
        PositionOf(&MachineOpsExt::InputAdded),
        PositionOf(&MachineOpsExt::InputDeleted),
        PositionOf(&MachineOpsExt::InputRenamed),
        PositionOf(&MachineOpsExt::MixInput),
        PositionOf(&MachineOpsExt::MidiControlChange),
        PositionOf(&MachineOpsExt::InputChannelsChanged),
        PositionOf(&MachineOpsExt::HandleInput),
        PositionOf(&MachineOpsExt::CreatePattern),
        PositionOf(&MachineOpsExt::CopyPattern),
        PositionOf(&MachineOpsExt::DeletePattern),
        PositionOf(&MachineOpsExt::RenamePattern),
        PositionOf(&MachineOpsExt::SetPatternLength),
        PositionOf(&MachineOpsExt::PlayPattern),
        PositionOf(&MachineOpsExt::CreatePatternEditor),
        PositionOf(&MachineOpsExt::SetEditorPattern),
        PositionOf(&MachineOpsExt::AddTrack),
        PositionOf(&MachineOpsExt::DeleteLastTrack),
        PositionOf(&MachineOpsExt::EnableCommand),
        PositionOf(&MachineOpsExt::DrawPatternBox),
        PositionOf(&MachineOpsExt::SetPatternTarget),
        PositionOf(&MachineOpsExt::CreateEmbeddedWindow),
        PositionOf(&MachineOpsExt::WaveSelected),
        PositionOf(&MachineOpsExt::DeletedStateChanged),
        PositionOf(&MachineOpsExt::ShowPatternProperties),
        PositionOf(&MachineOpsExt::ImportPattern),
        PositionOf(&MachineOpsExt::Latency),
        PositionOf(&MachineOpsExt::RecordControlChange),
        PositionOf(&MachineOpsExt::GotMidiFocus),
        PositionOf(&MachineOpsExt::LostMidiFocus),
        PositionOf(&MachineOpsExt::BeginPlayingPatternWrite),
        PositionOf(&MachineOpsExt::WritePlayingPattern),
        PositionOf(&MachineOpsExt::EndPlayingPatternWrite),
        PositionOf(&MachineOpsExt::ShowPatternEditorHelp),
        PositionOf(&MachineOpsExt::SetBaseOctave),
        PositionOf(&MachineOpsExt::EditorPatternPosition),
        PositionOf(&MachineOpsExt::MultiChannelWork),
        PositionOf(&MachineOpsExt::ChannelName),
        PositionOf(&MachineOpsExt::HandleInterfaceMessage),
        PositionOf(&MachineOpsExt::ExportMidiEvents),
        PositionOf(&MachineOpsExt::ImportMidiEvents),
        PositionOf(&MachineOpsExt::ThemeChanged),
        PositionOf(&MachineOpsExt::LoadData),
        PositionOf(&MachineOpsExt::ImportFinished),
        PositionOf(&MachineOpsExt::CurrentInstrument),
        PositionOf(&MachineOpsExt::UpdateWaveReferences),
        PositionOf(&MachineOpsExt::IsValidTextCharacter),
        PositionOf(&MachineOpsExt::ConsoleMessage),
        PositionOf(&MachineOpsExt::Spare50),
        PositionOf(&MachineOpsExt::Spare51),
        PositionOf(&MachineOpsExt::Spare52),
    };
    // Indexes run from 0 to 52, which makes 53 entries; a line added or lost here fails at compile
    // time.
    static_assert(std::size(positions) == 53);
    for (std::ptrdiff_t i = 0; i < std::ssize(positions); ++i) {
        // The message names the face because both tests count from 0, and a bare number would not
        // tell which table moved.
        EXPECT_EQ(positions[i], i) << "MachineOpsExt position " << i;
    }
}

}  // namespace
