// The positions of the machine that have no result, and the parameter byte that is
// the host's alone: none of them calls the host or changes what the machine keeps.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/block.h"
#include "tests/unit/machine/lifecycle/fixture.h"

namespace {

using kit::Block;

TEST_F(Lifecycle, DescribeValueIsUnusedForEveryValue) {
    HostDouble host;
    MachinePtr machine = Fresh(host);
    MachineOps& ops = *machine;
    const char* first = ops.DescribeValue(0, 0);
    EXPECT_STREQ(first, "unused");
    const std::pair<std::int32_t, std::int32_t> arguments[] = {{1, 2}, {0, 255}, {-1, -1}, {INT_MIN, INT_MAX}};
    for (const auto& [a, b] : arguments) EXPECT_EQ(ops.DescribeValue(a, b), first) << a << ", " << b;
}

// The positions without a result neither call the host nor change what the machine
// keeps: the restore and the next save come out as without them.
TEST_F(Lifecycle, PositionsWithoutAResultDoNothing) {
    HostDouble host;
    host.Add("Kick", 0);
    host.position = 3;
    MachinePtr machine = Loaded(host, KickBlock(7));
    const std::size_t afterInit = host.calls.size();

    MachineOps& ops = *machine;
    MachineOpsExt& ext = *Probe::ExtendedFace(*machine);
    for (std::int32_t v : {0, 1, -1}) {
        ops.Stop();
        ops.AttributesChanged();
        ops.Command(v == 0 ? INT_MAX : v);  // entry 0 opens the About window: tested on its own
        ops.SetTrackCount(v);
        ops.MuteTrack(v);
        ops.MidiNote(v, v, v);
        ops.Event(static_cast<std::uint32_t>(v));
        ops.StopWave();
        ext.WriteSubmenu(v, nullptr);
        ext.InputAdded("Kick", v != 0);
        ext.InputDeleted("Kick");
        ext.InputRenamed("Kick", "Bass");
        ext.MixInput(nullptr, v, static_cast<float>(v));
        ext.MidiControlChange(v, v, v);
        ext.InputChannelsChanged("Kick", v != 0);
        ext.CreatePattern(nullptr, v);
        ext.CopyPattern(nullptr, nullptr);
        ext.DeletePattern(nullptr);
        ext.RenamePattern(nullptr, "Kick");
        ext.SetPatternLength(nullptr, v);
        ext.PlayPattern(nullptr);
        ext.SetEditorPattern(nullptr);
        ext.AddTrack();
        ext.DeleteLastTrack();
    }
    // 21 to 52 take no arguments.
    void (MachineOpsExt::*const noArguments[])() noexcept = {
        &MachineOpsExt::DrawPatternBox,        &MachineOpsExt::SetPatternTarget,
        &MachineOpsExt::CreateEmbeddedWindow,  &MachineOpsExt::WaveSelected,
        &MachineOpsExt::DeletedStateChanged,   &MachineOpsExt::ShowPatternProperties,
        &MachineOpsExt::ImportPattern,         &MachineOpsExt::Latency,
        &MachineOpsExt::RecordControlChange,   &MachineOpsExt::GotMidiFocus,
        &MachineOpsExt::LostMidiFocus,         &MachineOpsExt::BeginPlayingPatternWrite,
        &MachineOpsExt::WritePlayingPattern,   &MachineOpsExt::EndPlayingPatternWrite,
        &MachineOpsExt::ShowPatternEditorHelp, &MachineOpsExt::SetBaseOctave,
        &MachineOpsExt::EditorPatternPosition, &MachineOpsExt::MultiChannelWork,
        &MachineOpsExt::ChannelName,           &MachineOpsExt::HandleInterfaceMessage,
        &MachineOpsExt::ExportMidiEvents,      &MachineOpsExt::ImportMidiEvents,
        &MachineOpsExt::ThemeChanged,          &MachineOpsExt::LoadData,
        &MachineOpsExt::ImportFinished,        &MachineOpsExt::CurrentInstrument,
        &MachineOpsExt::UpdateWaveReferences,  &MachineOpsExt::IsValidTextCharacter,
        &MachineOpsExt::ConsoleMessage,        &MachineOpsExt::Spare50,
        &MachineOpsExt::Spare51,               &MachineOpsExt::Spare52};
    for (auto position : noArguments) (ext.*position)();
    EXPECT_EQ(host.calls.size(), afterInit);
    EXPECT_EQ(Probe::TickCounter(*machine), -1);
    EXPECT_EQ(EntriesOf(Probe::Pending(*machine)), (std::vector<Entry>{{Stored("Kick"), 1}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.MuteOf("Kick"), 1);
    EXPECT_EQ(Saved(*machine), KickBlock(7));
}

// The parameter byte lies inside the machine, outside the words the host reaches by
// place, and what the host writes there changes nothing the machine does.
TEST_F(Lifecycle, TheParameterByteIsTheHostsAlone) {
    const auto run = [&](bool writeParameter) {
        HostDouble host;
        host.Add("Kick", 0);
        host.Add("Hat", 1);
        host.position = 12;
        MachinePtr machine = Create(host);
        auto* parameter = static_cast<std::uint8_t*>(machine->parameterValue);
        const auto* object = reinterpret_cast<const std::uint8_t*>(machine.get());
        EXPECT_GE(parameter, object + sizeof(MachineOps));
        EXPECT_LT(parameter, object + sizeof(KeeperMachine));
        std::uint8_t value = 0;
        const auto write = [&] {
            if (writeParameter) *parameter = value += 85;
        };
        write();
        BlockInputStream input(Block().Version().Pos(5).Record("Kick", 1).Record("Hat", 0).Terminator().bytes);
        machine->Init(&input);
        write();
        machine->Tick();
        write();
        machine->Tick();
        write();
        const Bytes saved = Saved(*machine);
        return std::tuple{CallNames(host), saved, host.position, host.MuteOf("Kick"), host.MuteOf("Hat")};
    };
    EXPECT_EQ(run(true), run(false));
}

}  // namespace
