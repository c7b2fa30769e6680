// The machine's start and its ticks as the host drives them: creation, init with and
// without a block, what each calls of the host, the tick counter that schedules the
// one restore on the second tick after a load, and instances that keep apart.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/block.h"
#include "module/entry_points.h"
#include "tests/unit/machine/lifecycle/fixture.h"

namespace {

using kit::Block;

TEST_F(Lifecycle, CreateMachineGivesDistinctMachinesInTheirNewState) {
    MachineOps* made[3] = {CreateMachine(), CreateMachine(), CreateMachine()};
    for (MachineOps* ops : made) {
        ASSERT_NE(ops, nullptr);
        auto* machine = static_cast<KeeperMachine*>(ops);
        EXPECT_EQ(Probe::TickCounter(*machine), -1);
        EXPECT_TRUE(Probe::Pending(*machine).Empty());
        EXPECT_EQ(Probe::HostVersionField(*machine), std::nullopt) << "not known before init";
        EXPECT_EQ(machine->trackValues, nullptr);
        EXPECT_EQ(machine->attributeValues, nullptr);
    }
    EXPECT_NE(made[0], made[1]);
    EXPECT_NE(made[1], made[2]);
    EXPECT_NE(made[0], made[2]);
    for (MachineOps* ops : made) ops->Destroy(1);
}

// A block whose every Read the host's list of calls records as well, so that the
// order of the block's reads and the host's other calls shows.
class ReadsAmongCalls final : public DataInput {
public:
    ReadsAmongCalls(HostDouble& host, Bytes block) : host_(host), input_(std::move(block)) {}
    void Read(void* buffer, std::int32_t count) override {
        host_.calls.push_back("Read(" + std::to_string(count) + ")");
        input_.Read(buffer, count);
    }

private:
    HostDouble& host_;
    BlockInputStream input_;
};

// The block is read last, and the position is set as soon as it is read: before the
// first record's count.
TEST_F(Lifecycle, InitCallsTheHostInOrderThenReadsTheBlock) {
    HostDouble host(3);
    MachinePtr machine = Create(host);
    ReadsAmongCalls input(host, KickBlock(5));
    machine->Init(&input);
    const Calls expected = Join(InitCalls(host, *machine),
                                Calls{"Read(4)", "Read(4)", "SetPosition(5)", "Read(4)", "Read(5)", "Read(1)", "Read(4)"});
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.registered, Probe::ExtendedFace(*machine));
    EXPECT_EQ(Probe::HostVersionField(*machine), 3);
}

TEST_F(Lifecycle, InitOfANewMachineReadsNothing) {
    HostDouble host;
    MachinePtr machine = Fresh(host);
    EXPECT_EQ(host.calls.size(), 5u);
    EXPECT_EQ(host.calls.back(), "HostVersion()");
    EXPECT_EQ(Probe::TickCounter(*machine), 1);
}

// The tick counter schedules the one restore: the second tick after a load lists the
// machine names; a new machine never does, and init with a block leaves the counter.
// The schedule's stage says the same: waiting for ticks once loaded, done after.
TEST_F(Lifecycle, TickCounterSchedulesTheOneRestore) {
    using Stage = RestoreSchedule::Stage;
    constexpr Stage kNotLoaded = Stage::NotLoaded;
    constexpr Stage kWaiting = Stage::WaitingForTicks;
    constexpr Stage kDone = Stage::Done;
    struct Step {
        char event;  // 'N' init without a block, 'L' init with a block, 'T' tick
        int counterAfter;
        std::size_t listingsAfter;
        Stage stageAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"loaded, then ticks",
         {{'L', -1, 0, kWaiting}, {'T', 0, 0, kWaiting}, {'T', 1, 1, kDone}, {'T', 1, 1, kDone}, {'T', 1, 1, kDone}}},
        {"new, then ticks", {{'N', 1, 0, kNotLoaded}, {'T', 1, 0, kNotLoaded}, {'T', 1, 0, kNotLoaded}}},
        {"tick before a new init", {{'T', 0, 0, kNotLoaded}, {'N', 1, 0, kNotLoaded}, {'T', 1, 0, kNotLoaded}}},
        {"tick before a load",
         {{'T', 0, 0, kNotLoaded}, {'L', 0, 0, kWaiting}, {'T', 1, 1, kDone}, {'T', 1, 1, kDone}}},
        // Ticks count before init too: the second restores what nothing is pending yet.
        {"two ticks before a load", {{'T', 0, 0, kNotLoaded}, {'T', 1, 1, kNotLoaded}, {'L', 1, 1, kDone}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host;
        host.Add("Kick");
        MachinePtr machine = Create(host);
        EXPECT_EQ(Probe::TickCounter(*machine), -1);
        EXPECT_EQ(Probe::Stage(*machine), kNotLoaded);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string(1, step.event));
            if (step.event == 'T') {
                machine->Tick();
            } else if (step.event == 'N') {
                machine->Init(nullptr);
            } else {
                BlockInputStream input(KickBlock(0));
                machine->Init(&input);
            }
            EXPECT_EQ(Probe::TickCounter(*machine), step.counterAfter);
            EXPECT_EQ(host.Count("ListMachineNames"), step.listingsAfter);
            EXPECT_EQ(Probe::Stage(*machine), step.stageAfter);
        }
    }
}

TEST_F(Lifecycle, OnlyTheSecondTickAfterALoadCallsTheHost) {
    HostDouble host;
    host.Add("Kick");
    MachinePtr machine = Loaded(host, KickBlock(0));
    const std::size_t afterInit = host.calls.size();

    machine->Tick();
    EXPECT_EQ(host.calls.size(), afterInit);
    EXPECT_EQ(host.MuteOf("Kick"), 0);

    machine->Tick();
    EXPECT_EQ(CallsSince(host, afterInit),
              (Calls{"ListMachineNames(" + PointerText(Probe::Sink(*machine)) + ")", "FindMachine(Kick)"}));
    EXPECT_EQ(host.MuteOf("Kick"), 1);

    for (int i = 0; i < 3; ++i) machine->Tick();
    EXPECT_EQ(host.calls.size(), afterInit + 2);
}

TEST_F(Lifecycle, AnOldBlockStillListsNamesOnTheSecondTick) {
    HostDouble host;
    host.Add("Kick", 4);
    MachinePtr machine = Loaded(host, Block().Version(999).Record("Kick", 1).Terminator().bytes);
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.Count("ListMachineNames"), 1u);
    EXPECT_EQ(host.Count("FindMachine"), 0u);  // nothing pending, nothing looked up
    EXPECT_EQ(host.MuteOf("Kick"), 4);
}

TEST_F(Lifecycle, TwoInstancesKeepSeparateState) {
    HostDouble hostA;
    hostA.Add("Kick");
    hostA.Add("Snare");
    HostDouble hostB;
    hostB.Add("Kick");
    hostB.Add("Snare");
    MachinePtr a = Loaded(hostA, KickBlock(11));
    MachinePtr b = Loaded(hostB, Block().Version().Pos(22).Record("Snare", 2).Terminator().bytes);
    EXPECT_EQ(hostA.position, 11);
    EXPECT_EQ(hostB.position, 22);

    a->Tick();
    a->Tick();
    b->Tick();
    EXPECT_EQ(Probe::TickCounter(*a), 1);
    EXPECT_EQ(Probe::TickCounter(*b), 0);
    EXPECT_TRUE(Probe::Pending(*a).Empty());
    EXPECT_EQ(EntriesOf(Probe::Pending(*b)), (std::vector<Entry>{{Stored("Snare"), 2}}));
    EXPECT_EQ(hostA.MuteOf("Kick"), 1);
    EXPECT_EQ(hostB.MuteOf("Kick"), 0);

    b->Tick();
    EXPECT_EQ(hostB.MuteOf("Snare"), 2);
    EXPECT_EQ(hostA.MuteOf("Snare"), 0);
    EXPECT_EQ(hostA.Count("ListMachineNames"), 1u);
    EXPECT_EQ(hostB.Count("ListMachineNames"), 1u);
}

#ifndef _WIN32
// The native stand-in desktop lets the test see the repaint requests.
TEST_F(Lifecycle, TheRestoreRepaintsTheMachineViewOnceForEachInstance) {
    HWND main = fake_desktop::Create("Song - Buzz - demo");
    HWND machines = fake_desktop::Create("Machines", main);
    HWND view = fake_desktop::Create("", machines);

    HostDouble hostA;
    HostDouble hostB;
    MachinePtr a = Loaded(hostA, Block().Version().Pos(0).Terminator().bytes);
    MachinePtr b = Loaded(hostB, Block().Version(999).bytes);
    a->Tick();
    b->Tick();
    EXPECT_EQ(view->repaints, 0);
    a->Tick();
    EXPECT_EQ(view->repaints, 1);
    b->Tick();
    EXPECT_EQ(view->repaints, 2);
    a->Tick();
    b->Tick();
    EXPECT_EQ(view->repaints, 2);
    EXPECT_EQ(main->repaints + machines->repaints, 0);
}

TEST_F(Lifecycle, ANewMachineNeverRepaints) {
    HWND main = fake_desktop::Create("- Buzz -");
    HWND machines = fake_desktop::Create("Machines", main);
    HWND view = fake_desktop::Create("", machines);
    HostDouble host;
    MachinePtr machine = Fresh(host);
    for (int i = 0; i < 3; ++i) machine->Tick();
    EXPECT_EQ(windows.MachineView(), view);
    EXPECT_EQ(view->repaints, 0);
}
#endif

}  // namespace
