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

#include "host_kit/block.h"
#include "tests/unit/lifecycle_fixture.h"

namespace {

using host_kit::Block;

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
        ops.Slot05();
        ops.Slot07();
        ops.Command(v == 0 ? INT_MAX : v);  // entry 0 opens the About window: tested on its own
        ops.Slot09(v);
        ops.Slot10(v);
        ops.Slot12(v, v, v);
        ops.Slot13(v);
        ops.Slot17();
        ext.Slot02(v, v);
        ext.Slot03(v, v);
        ext.Slot04(v);
        ext.Slot05(v, v);
        ext.Slot06(v, v, v);
        ext.Slot07(v, v, v);
        ext.Slot08(v, v);
        ext.Slot10(v, v);
        ext.Slot11(v, v);
        ext.Slot12(v);
        ext.Slot13(v, v);
        ext.Slot14(v, v);
        ext.Slot15(v);
        ext.Slot17(v);
        ext.Slot18();
        ext.Slot19();
    }
    // 21 to 52 take no arguments.
    void (MachineOpsExt::*const noArguments[])() noexcept = {
        &MachineOpsExt::Slot21, &MachineOpsExt::Slot22, &MachineOpsExt::Slot23, &MachineOpsExt::Slot24,
        &MachineOpsExt::Slot25, &MachineOpsExt::Slot26, &MachineOpsExt::Slot27, &MachineOpsExt::Slot28,
        &MachineOpsExt::Slot29, &MachineOpsExt::Slot30, &MachineOpsExt::Slot31, &MachineOpsExt::Slot32,
        &MachineOpsExt::Slot33, &MachineOpsExt::Slot34, &MachineOpsExt::Slot35, &MachineOpsExt::Slot36,
        &MachineOpsExt::Slot37, &MachineOpsExt::Slot38, &MachineOpsExt::Slot39, &MachineOpsExt::Slot40,
        &MachineOpsExt::Slot41, &MachineOpsExt::Slot42, &MachineOpsExt::Slot43, &MachineOpsExt::Slot44,
        &MachineOpsExt::ImportFinished, &MachineOpsExt::Slot46, &MachineOpsExt::Slot47, &MachineOpsExt::Slot48,
        &MachineOpsExt::Slot49, &MachineOpsExt::Slot50, &MachineOpsExt::Slot51, &MachineOpsExt::Slot52};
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
