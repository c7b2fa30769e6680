// The machine's life as the host drives it: construction, init, ticks, save and
// destroy, what each calls of the host, and the positions that keep their defaults.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <new>
#include <tuple>

#include "module/entry_points.h"
#include "tests/unit/machine_fixture.h"

namespace {

using Lifecycle = MachineTest;

// Nothing here goes through the fixture's Create, so no smart pointer owns these machines and the
// test has to end each one itself.
TEST_F(Lifecycle, CreateMachineGivesDistinctMachinesInTheirNewState) {
    MachineOps* made[3] = {CreateMachine(), CreateMachine(), CreateMachine()};
    for (MachineOps* ops : made) {
        ASSERT_NE(ops, nullptr);
        // The factory returns the interface type; the cast down is unchecked and relies on the
        // object really being a KeeperMachine.
        auto* machine = static_cast<KeeperMachine*>(ops);
        EXPECT_EQ(machine->TickCounter(), -1);
        EXPECT_TRUE(machine->Pending().Empty());
        EXPECT_EQ(machine->HostVersionField(), 0);
        EXPECT_EQ(machine->reserved1, nullptr);
        EXPECT_EQ(machine->reserved2, nullptr);
    }
    EXPECT_NE(made[0], made[1]);
    EXPECT_NE(made[1], made[2]);
    EXPECT_NE(made[0], made[2]);
    // Bit 0 of the flags asks for the memory to be freed as well, so none of these pointers may be
    // used afterwards.
    for (MachineOps* ops : made) ops->Destroy(1);
}

TEST_F(Lifecycle, InitCallsTheHostInOrderThenReadsTheBlock) {
    // The argument is the version the host reports, which init must copy into the machine's field.
    // The host is declared before the machine, so the machine is destroyed first and its services
    // pointer stays valid throughout its life.
    HostDouble host(3);
    // With no records the block holds only version, position and terminator, so a single
    // SetPosition is all that reading it adds to the calls.
    MachinePtr machine = Loaded(host, FullBlock(5, {}));
    std::vector<std::string> expected = InitCalls(host, *machine);
    expected.push_back("SetPosition(5)");  // the block is read last
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.registered, machine->ExtendedFace());
    EXPECT_EQ(machine->HostVersionField(), 3);
}

TEST_F(Lifecycle, InitOfANewMachineReadsNothing) {
    HostDouble host;
    MachinePtr machine = Fresh(host);
    EXPECT_EQ(host.calls.size(), 5u);
    EXPECT_EQ(host.calls.back(), "HostVersion()");
    // The counter jumps from -1 straight to 1, the value it also has after a finished restore, so
    // later ticks have nothing left to do.
    EXPECT_EQ(machine->TickCounter(), 1);
}

// The tick counter schedules the one restore: the second tick after a load lists the
// machine names; a new machine never does, and init with a block leaves the counter.
TEST_F(Lifecycle, TickCounterSchedulesTheOneRestore) {
    // The steps of a case run on one machine, so each expected value builds on the steps before
    // it.
    struct Step {
        char event;  // 'N' init without a block, 'L' init with a block, 'T' tick
        int counterAfter;
        std::size_t listingsAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The third and fourth rows start alike and then part: after one tick the counter is 0, init
    // without a block raises it to 1 and cancels the restore, while init with a block keeps 0 and
    // leaves the restore to the very next tick.
    const Case cases[] = {
        {"loaded, then ticks", {{'L', -1, 0}, {'T', 0, 0}, {'T', 1, 1}, {'T', 1, 1}, {'T', 1, 1}}},
        {"new, then ticks", {{'N', 1, 0}, {'T', 1, 0}, {'T', 1, 0}}},
        {"tick before a new init", {{'T', 0, 0}, {'N', 1, 0}, {'T', 1, 0}}},
        {"tick before a load", {{'T', 0, 0}, {'L', 0, 0}, {'T', 1, 1}, {'T', 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host;
        host.Add("Kick");
        MachinePtr machine = Create(host);
        EXPECT_EQ(machine->TickCounter(), -1);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string(1, step.event));
            if (step.event == 'T') {
                machine->Tick();
            } else if (step.event == 'N') {
                machine->Init(nullptr);
            } else {
                // FullBlock declares each name's size as given and adds no zero, so Stored
                // supplies it: "Kick" becomes 5 bytes.
                BlockInputStream input(FullBlock(0, {{Stored("Kick"), 1}}));
                machine->Init(&input);
            }
            EXPECT_EQ(machine->TickCounter(), step.counterAfter);
            EXPECT_EQ(host.Count("ListMachineNames"), step.listingsAfter);
        }
    }
}

TEST_F(Lifecycle, OnlyTheSecondTickAfterALoadCallsTheHost) {
    HostDouble host;
    host.Add("Kick");
    MachinePtr machine = Loaded(host, FullBlock(0, {{Stored("Kick"), 1}}));
    // Init has already made its own calls, so the later checks count from here.
    const std::size_t afterInit = host.calls.size();

    machine->Tick();
    EXPECT_EQ(host.calls.size(), afterInit);
    EXPECT_EQ(host.MuteOf("Kick"), 0);

    machine->Tick();
    // The count taken after init serves as an index into the log; it is cast because iterator
    // offsets are signed.
    const std::vector<std::string> restore(host.calls.begin() + static_cast<std::ptrdiff_t>(afterInit),
                                           host.calls.end());
    EXPECT_EQ(restore, (std::vector<std::string>{"ListMachineNames(" + PointerText(machine->Sink()) + ")",
                                                 "FindMachine(Kick)"}));
    EXPECT_EQ(host.MuteOf("Kick"), 1);

    for (int i = 0; i < 3; ++i) machine->Tick();
    // The restore's two calls are the last; three more ticks at counter 1 add none.
    EXPECT_EQ(host.calls.size(), afterInit + 2);
}

TEST_F(Lifecycle, AnOldBlockStillListsNamesOnTheSecondTick) {
    HostDouble host;
    host.Add("Kick", 4);
    // Put together by hand: the old version word, one record and the closing 0, with no position
    // word. The record is well formed, so it is the version that keeps it from becoming pending.
    MachinePtr machine = Loaded(host, Concat({Word(999), Record(Stored("Kick"), 1), Word(0)}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.Count("ListMachineNames"), 1u);
    EXPECT_EQ(host.Count("FindMachine"), 0u);  // nothing pending, nothing looked up
    EXPECT_EQ(host.MuteOf("Kick"), 4);
}

TEST_F(Lifecycle, ANewMachineStillSavesTheFullBlock) {
    HostDouble host;
    host.Add("Kick", 1);
    host.position = 9;
    MachinePtr machine = Fresh(host);
    for (int i = 0; i < 3; ++i) machine->Tick();
    // This has to be checked before the save, because saving lists the names itself and would
    // raise the count.
    EXPECT_EQ(host.Count("ListMachineNames"), 0u);
    // The 9 and the mute of 1 come from the host at the time of the save; this machine was never
    // given a block to copy them from.
    EXPECT_EQ(Saved(*machine), FullBlock(9, {{Stored("Kick"), 1}}));
}

TEST_F(Lifecycle, SaveWithoutAnOutputDoesNothing) {
    HostDouble host;
    host.Add("Kick", 1);
    MachinePtr machine = Fresh(host);
    const std::size_t afterInit = host.calls.size();
    machine->Save(nullptr);
    // An unchanged count shows that the missing output is noticed before the position is read or
    // the names are listed.
    EXPECT_EQ(host.calls.size(), afterInit);
}

// Before init, and on a host that reports version 0, the block is the single word 0.
TEST_F(Lifecycle, SaveWithHostVersionZeroWritesFourZeroBytes) {
    HostDouble zeroHost(0);
    zeroHost.Add("Kick", 1);
    // Two ways to a version field of 0: this machine's init read 0 from its host, while the other
    // one's field still has its initial 0 because init never ran.
    MachinePtr initialised = Fresh(zeroHost);
    HostDouble host;
    host.Add("Kick", 1);
    MachinePtr uninitialised = Create(host);

    // The pairs hold plain pointers that own nothing; the machines and hosts declared above
    // outlive the loop.
    for (auto [machine, services] : {std::pair{initialised.get(), &zeroHost}, {uninitialised.get(), &host}}) {
        const std::size_t callsBefore = services->calls.size();
        BlockOutputStream output;
        machine->Save(&output);
        EXPECT_EQ(output.bytes, (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(output.writeSizes, (std::vector<std::int32_t>{4}));
        EXPECT_EQ(services->calls.size(), callsBefore) << "no position read, no names listed";
    }
}

TEST_F(Lifecycle, SaveWritesEachWordAsOneWriteAndListsIntoTheSink) {
    HostDouble host;
    host.Add("Kick", 1);
    host.position = 16;
    MachinePtr machine = Fresh(host);
    const std::size_t afterInit = host.calls.size();
    BlockOutputStream output;
    machine->Save(&output);
    // In order: version, position, name size, the 5 bytes of "Kick" with its zero, the mute byte
    // and the terminator, 22 bytes in six writes. Joining or splitting writes would leave the
    // bytes alike but fail here.
    EXPECT_EQ(output.writeSizes, (std::vector<std::int32_t>{4, 4, 4, 5, 1, 4}));
    const std::vector<std::string> saveCalls(host.calls.begin() + static_cast<std::ptrdiff_t>(afterInit),
                                             host.calls.end());
    // The position is asked for before the names are listed, and the listed name is then looked up
    // to get its mute.
    EXPECT_EQ(saveCalls, (std::vector<std::string>{"GetPosition()",
                                                   "ListMachineNames(" + PointerText(machine->Sink()) + ")",
                                                   "FindMachine(Kick)"}));
}

TEST_F(Lifecycle, TwoInstancesKeepSeparateState) {
    HostDouble hostA;
    hostA.Add("Kick");
    hostA.Add("Snare");
    HostDouble hostB;
    hostB.Add("Kick");
    hostB.Add("Snare");
    // Different positions, names and mutes in the two blocks make it visible whose state a value
    // came from.
    MachinePtr a = Loaded(hostA, FullBlock(11, {{Stored("Kick"), 1}}));
    MachinePtr b = Loaded(hostB, FullBlock(22, {{Stored("Snare"), 2}}));
    EXPECT_EQ(hostA.position, 11);
    EXPECT_EQ(hostB.position, 22);

    a->Tick();
    a->Tick();
    // The uneven ticks put a past its restore while b still waits at 0, so a counter shared
    // between them could not pass.
    b->Tick();
    EXPECT_EQ(a->TickCounter(), 1);
    EXPECT_EQ(b->TickCounter(), 0);
    EXPECT_TRUE(a->Pending().Empty());
    // The pending name keeps its zero byte, so the comparison is with the 6 stored bytes of
    // "Snare".
    EXPECT_EQ(EntriesOf(b->Pending()), (std::vector<Entry>{{Stored("Snare"), 2}}));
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
    // The view is found by way of its parents: a main window with "- Buzz -" in its title, then
    // its child "Machines", then the view below that.
    HWND main = fake_desktop::Create("Song - Buzz - demo");
    HWND machines = fake_desktop::Create("Machines", main);
    HWND view = fake_desktop::Create("", machines);

    HostDouble hostA;
    HostDouble hostB;
    MachinePtr a = Loaded(hostA, FullBlock(0, {}));
    // Four bytes in all: an old version and nothing after it. The restore step still runs on the
    // second tick and asks for its repaint.
    MachinePtr b = Loaded(hostB, Word(999));
    a->Tick();
    b->Tick();
    EXPECT_EQ(view->repaints, 0);
    a->Tick();
    EXPECT_EQ(view->repaints, 1);
    b->Tick();
    // Both machines repaint the same view, so its count grows by one for each of them.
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
    // Proves that the view can be found from this test's window handles, so the zero below is the
    // machine's doing.
    EXPECT_EQ(windows.MachineView(), view);
    EXPECT_EQ(view->repaints, 0);
}
#endif

// Destroying a loaded machine before its restore releases every pending name buffer;
// the leak checker of the sanitizer build fails the program otherwise.
TEST_F(Lifecycle, DestroyBeforeTheSecondTickReleasesThePendingList) {
    HostDouble host;
    MachinePtr machine = Loaded(host, FullBlock(0, {{Stored("Kick"), 1}, {Stored("Kick"), 2}, {"Hat", 3}}));
    machine->Tick();
    // One tick only moves the counter to 0, so the list is still full. If it were empty, the
    // destroy would have nothing to release and the test would show nothing.
    ASSERT_EQ(machine->Pending().Size(), 3u);
    const std::size_t callsBefore = host.calls.size();
    // The smart pointer's deleter calls Destroy(1), the same way the host ends a machine, and this
    // must not call the host.
    machine.reset();
    EXPECT_EQ(host.calls.size(), callsBefore);
}

// Flags without bit 0 end the machine but leave its memory to the caller.
TEST_F(Lifecycle, DestroyWithoutTheFreeFlagKeepsTheMemory) {
    alignas(KeeperMachine) unsigned char storage[sizeof(KeeperMachine)];
    auto* machine = new (storage) KeeperMachine(windows);
    HostDouble host;
    machine->services = &host;
    BlockInputStream input(FullBlock(0, {{Stored("Kick"), 1}}));
    machine->Init(&input);
    // The object has ended by the time the call returns, so the result is only compared as an
    // address and never read through.
    EXPECT_EQ(machine->Destroy(0), machine);
}

TEST_F(Lifecycle, DescribeValueIsUnusedForEveryValue) {
    HostDouble host;
    MachinePtr machine = Fresh(host);
    MachineOps& ops = *machine;
    const char* first = ops.DescribeValue(0, 0);
    EXPECT_STREQ(first, "unused");
    const std::pair<std::int32_t, std::int32_t> arguments[] = {{1, 2}, {0, 255}, {-1, -1}, {INT_MIN, INT_MAX}};
    // This compares pointers, not text: every call must return the very same string, even for the
    // extreme arguments.
    for (const auto& [a, b] : arguments) EXPECT_EQ(ops.DescribeValue(a, b), first) << a << ", " << b;
}

// Here v stands for every argument at once, including both ends of the 32-bit range, to show that
// no result depends on it. Nearly all give 0 or false; Slot18 is the exception with -1.
TEST_F(Lifecycle, PositionsWithAResultGiveTheirDefaults) {
    HostDouble host;
    MachinePtr machine = Fresh(host);
    MachineOps& ops = *machine;
    // The machine has two interfaces; this second one is the same pointer that init registers with
    // the host.
    MachineOpsExt& ext = *machine->ExtendedFace();
    for (std::int32_t v : {0, 1, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(ops.Slot03(v, v, v));
        EXPECT_FALSE(ops.Slot04(v, v, v, v));
        EXPECT_FALSE(ops.Slot11(v));
        EXPECT_EQ(ops.Slot15(), 0);
        EXPECT_FALSE(ops.Slot16(v, v, v));
        EXPECT_EQ(ops.Slot18(v), -1);
        EXPECT_EQ(ext.Slot00(v), 0);
        EXPECT_FALSE(ext.Slot01(v));
        EXPECT_FALSE(ext.Slot09(v, v, v));
        EXPECT_EQ(ext.Slot16(v), 0);
        EXPECT_FALSE(ext.Slot20(v));
    }
}

// The positions without a result neither call the host nor change what the machine
// keeps: the restore and the next save come out as without them.
TEST_F(Lifecycle, PositionsWithoutAResultDoNothing) {
    HostDouble host;
    host.Add("Kick", 0);
    // The load overwrites this 3 with 7, so the 7 in the final save shows that the block's
    // position reached the host and stayed.
    host.position = 3;
    MachinePtr machine = Loaded(host, FullBlock(7, {{Stored("Kick"), 1}}));
    const std::size_t afterInit = host.calls.size();

    MachineOps& ops = *machine;
    MachineOpsExt& ext = *machine->ExtendedFace();
    for (std::int32_t v : {0, 1, -1}) {
        ops.Slot05();
        ops.Slot07();
        // Over the three passes the entries tried are INT_MAX, 1 and -1.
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
    // Calling through member pointers covers all 32 positions in one loop; ImportFinished stands
    // at place 45 among the numbered ones.
    for (auto position : noArguments) (ext.*position)();
    EXPECT_EQ(host.calls.size(), afterInit);
    EXPECT_EQ(machine->TickCounter(), -1);
    EXPECT_EQ(EntriesOf(machine->Pending()), (std::vector<Entry>{{Stored("Kick"), 1}}));
    // These two ticks take the counter from -1 through 0 to 1, so the restore still happens on
    // time after all those calls.
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.MuteOf("Kick"), 1);
    EXPECT_EQ(Saved(*machine), FullBlock(7, {{Stored("Kick"), 1}}));
}

// The parameter byte lies inside the machine, outside the words the host reaches by
// place, and what the host writes there changes nothing the machine does.
TEST_F(Lifecycle, TheParameterByteIsTheHostsAlone) {
    // Each run builds its own host and machine and differs only in whether the byte is written, so
    // any difference in the results comes from those writes.
    const auto run = [&](bool writeParameter) {
        HostDouble host;
        host.Add("Kick", 0);
        host.Add("Hat", 1);
        host.position = 12;
        // Create rather than Loaded, because the first write has to come before init.
        MachinePtr machine = Create(host);
        auto* parameter = static_cast<std::uint8_t*>(machine->parameterValue);
        const auto* object = reinterpret_cast<const std::uint8_t*>(machine.get());
        EXPECT_GE(parameter, object + sizeof(MachineOps));
        EXPECT_LT(parameter, object + sizeof(KeeperMachine));
        std::uint8_t value = 0;
        const auto write = [&] {
            // The four writes give 85, 170, 255 and then 84, since 340 wraps around in a byte:
            // four different values, none of them 0.
            if (writeParameter) *parameter = value += 85;
        };
        write();
        // The block sets both mutes opposite to what the host starts with, 0 to 1 for "Kick" and 1
        // to 0 for "Hat", so the restore has a visible effect on each.
        BlockInputStream input(FullBlock(5, {{Stored("Kick"), 1}, {Stored("Hat"), 0}}));
        machine->Init(&input);
        write();
        machine->Tick();
        write();
        machine->Tick();
        write();
        const Bytes saved = Saved(*machine);
        // By name only: the calls that pass a pointer pass this run's own objects.
        std::vector<std::string> calls;
        for (const std::string& call : host.calls) calls.push_back(call.substr(0, call.find('(')));
        // The tuple holds copies, so the results remain usable after this run's host and machine
        // are gone.
        return std::tuple{calls, saved, host.position, host.MuteOf("Kick"), host.MuteOf("Hat")};
    };
    EXPECT_EQ(run(true), run(false));
}

}  // namespace
