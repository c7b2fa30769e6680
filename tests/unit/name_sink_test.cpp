// The sink the host lists machine names into: inside save each found name becomes a
// record (capture); on the second tick after a load each name takes back the mute
// byte of the first pending entry of that name (restore).
#include <gtest/gtest.h>

#include <climits>

#include "tests/unit/machine_fixture.h"

namespace {

using NameSinkTest = MachineTest;

// A write the host might make: the buffer (null when empty) and the count it passes.
struct SinkWrite {
    const char* label;
    const char* buffer;
    std::int32_t count;
};

// None of these counts as a listed name on either path.
const SinkWrite kIgnoredWrites[] = {
    {"null buffer", nullptr, 5},
    {"count 0", "Kick", 0},
    {"count -1", "Kick", -1},
    {"most negative count", "Kick", INT_MIN},
};

TEST_F(NameSinkTest, CaptureIgnoresANullBufferAndCountsBelowOne) {
    for (const SinkWrite& write : kIgnoredWrites) {
        SCOPED_TRACE(write.label);
        HostDouble host;
        host.Add("Kick", 1);
        host.lister = [&](DataOutput& sink) { sink.Write(write.buffer, write.count); };
        MachinePtr machine = Fresh(host);
        EXPECT_EQ(Saved(*machine), FullBlock(0, {}));
        EXPECT_EQ(host.Count("FindMachine"), 0u);
    }
}

TEST_F(NameSinkTest, RestoreIgnoresANullBufferAndCountsBelowOne) {
    for (const SinkWrite& write : kIgnoredWrites) {
        SCOPED_TRACE(write.label);
        HostDouble host;
        host.Add("Kick", 0);
        host.lister = [&](DataOutput& sink) { sink.Write(write.buffer, write.count); };
        MachinePtr machine = Loaded(host, FullBlock(0, {{Stored("Kick"), 1}}));
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(host.MuteOf("Kick"), 0);
        EXPECT_EQ(host.Count("FindMachine"), 0u);
        EXPECT_EQ(machine->Pending().Size(), 1u) << "nothing consumed";
    }
}

// The record holds the count and the bytes exactly as the host passed them; the
// lookup takes the text at the buffer.
TEST_F(NameSinkTest, CaptureRecordsExactlyWhatTheHostPassed) {
    struct Case {
        const char* name;
        std::string buffer;
        std::int32_t count;
        std::string recorded;
    };
    const Case cases[] = {
        {"count with the zero", std::string("Kick\0", 5), 5, std::string("Kick\0", 5)},
        {"count beyond the zero", std::string("Kick\0junk\0", 10), 10, std::string("Kick\0junk\0", 10)},
        {"count short of the zero", std::string("Kick\0", 5), 3, "Kic"},
        {"count of one", std::string("Kick\0", 5), 1, "K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host;
        host.Add("Kick", 6);
        host.lister = [&](DataOutput& sink) { sink.Write(c.buffer.data(), c.count); };
        MachinePtr machine = Fresh(host);
        EXPECT_EQ(Saved(*machine), FullBlock(0, {{c.recorded, 6}}));
        EXPECT_EQ(host.CallsNamed("FindMachine"), std::vector<std::string>{"FindMachine(Kick)"});
    }
}

TEST_F(NameSinkTest, CaptureSkipsNamesTheHostCannotFind) {
    HostDouble host;
    host.Add("Kick", 1);
    host.Add("Ghost", 1).findable = false;
    host.Add("Hat", 2);
    MachinePtr machine = Fresh(host);
    EXPECT_EQ(Saved(*machine), FullBlock(0, {{Stored("Kick"), 1}, {Stored("Hat"), 2}}));
    EXPECT_EQ(host.Count("FindMachine"), 3u);
}

// Stored names are compared as text up to their first zero, or as all n bytes when
// they hold none, byte for byte with letter case significant.
TEST_F(NameSinkTest, RestoreMatchesStoredNamesAsText) {
    struct Case {
        std::string stored;
        std::string listed;
        bool matches;
    };
    const Case cases[] = {
        {Stored("Kick"), "Kick", true},
        {std::string("Kick\0xyz", 8), "Kick", true},
        {"Kick", "Kick", true},  // no zero byte: the n bytes are the name
        {"Kic", "Kick", false},
        {"Kick", "Kic", false},
        {Stored("Kick"), "Kick2", false},
        {Stored("Kick2"), "Kick", false},
        {Stored("kick"), "Kick", false},
        {Stored("KICK"), "Kick", false},
        {Stored("Kick"), "Kick ", false},
        {std::string("\0Kick", 5), "Kick", false},
        {Stored("Bass Line"), "Bass Line", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored \"" + c.stored + "\" (" + std::to_string(c.stored.size()) + " bytes), listed \"" +
                     c.listed + "\"");
        HostDouble host;
        host.Add(c.listed, 0);
        MachinePtr machine = Loaded(host, FullBlock(0, {{c.stored, 7}}));
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(host.MuteOf(c.listed), c.matches ? 7 : 0);
        EXPECT_EQ(machine->Pending().Size(), c.matches ? 0u : 1u);
        EXPECT_EQ(host.Count("FindMachine"), c.matches ? 1u : 0u) << "looked up only after a match";
    }
}

TEST_F(NameSinkTest, TheFrontEntryOfANameIsAppliedFirstAndOnlyOnce) {
    HostDouble host;
    host.Add("Kick", 0);
    host.Add("Hat", 0);
    MachinePtr machine = Loaded(host, FullBlock(0, {{Stored("Kick"), 1}, {Stored("Hat"), 5}, {Stored("Kick"), 2}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.MuteOf("Kick"), 1);
    EXPECT_EQ(host.MuteOf("Hat"), 5);
    EXPECT_EQ(EntriesOf(machine->Pending()), (std::vector<Entry>{{Stored("Kick"), 2}}));
}

TEST_F(NameSinkTest, ASecondListingOfANameTakesTheSecondEntry) {
    HostDouble host;
    host.Add("Kick", 0);
    std::vector<int> mutesSeen;
    host.lister = [&](DataOutput& sink) {
        for (int i = 0; i < 3; ++i) {
            sink.Write("Kick", 5);
            mutesSeen.push_back(host.MuteOf("Kick"));
        }
    };
    MachinePtr machine = Loaded(host, FullBlock(0, {{Stored("Kick"), 1}, {Stored("Kick"), 2}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(mutesSeen, (std::vector<int>{1, 2, 2}));
    EXPECT_TRUE(machine->Pending().Empty());
    EXPECT_EQ(host.Count("FindMachine"), 2u) << "the third listing matches nothing";
}

// A matched name that the host cannot find uses up its entry and writes nowhere; the
// next listing of that name takes the next entry.
TEST_F(NameSinkTest, AMatchTheHostCannotFindIsConsumedWithoutWriting) {
    HostDouble host;
    host.Add("Kick", 0);
    host.Add("Hat", 0);
    const auto before = host.song;
    host.lister = [&](DataOutput& sink) {
        host.Named("Kick")->findable = false;
        sink.Write("Kick", 5);
        EXPECT_EQ(host.Named("Kick")->record, before[0].record);
        EXPECT_EQ(host.Named("Hat")->record, before[1].record);
        host.Named("Kick")->findable = true;
        sink.Write("Kick", 5);
    };
    MachinePtr machine = Loaded(host, FullBlock(0, {{Stored("Kick"), 1}, {Stored("Kick"), 2}, {Stored("Hat"), 3}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.MuteOf("Kick"), 2);
    EXPECT_EQ(host.MuteOf("Hat"), 0);
    EXPECT_EQ(EntriesOf(machine->Pending()), (std::vector<Entry>{{Stored("Hat"), 3}}));
}

// The block does not record the host version: the byte read at one place is
// written back at the place of the host that loads it.
TEST_F(NameSinkTest, TheMuteByteMovesBetweenHostVersions) {
    struct Case {
        std::int32_t savedOn;
        std::int32_t restoredOn;
    };
    const Case cases[] = {{1, 2}, {2, 1}, {-3, 5}, {4, 1}, {1, 1}, {2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("saved on version " + std::to_string(c.savedOn) + ", restored on " +
                     std::to_string(c.restoredOn));
        HostDouble saving(c.savedOn);
        saving.Add("Kick", 0x5A);
        const Bytes block = Saved(*Fresh(saving));

        HostDouble loading(c.restoredOn);
        HostDouble::Machine& kick = loading.Add("Kick", 0);
        MachinePtr machine = Loaded(loading, block);
        machine->Tick();
        machine->Tick();
        const int place = c.restoredOn >= 2 ? 233 : 253;
        const int other = c.restoredOn >= 2 ? 253 : 233;
        EXPECT_EQ(kick.record[place], 0x5A);
        EXPECT_EQ(kick.record[other], 0);
    }
}

// The sink listens only while a listing of the machine's runs: a host that writes
// into the sink it was handed after save's listing has returned records nothing and
// restores nothing (the pending list is touched by the restore's listing alone).
TEST_F(NameSinkTest, TheSinkListensOnlyWhileAListingRuns) {
    HostDouble host;
    host.Add("Kick", 0);
    MachinePtr machine = Loaded(host, FullBlock(0, {{Stored("Kick"), 3}}));
    EXPECT_EQ(Saved(*machine), FullBlock(0, {{Stored("Kick"), 3}}));
    ASSERT_EQ(host.sinks.size(), 1u);
    const std::size_t afterSave = host.calls.size();
    host.MuteOf("Kick") = 0;
    host.sinks[0]->Write("Kick", 5);
    EXPECT_EQ(host.MuteOf("Kick"), 0);
    EXPECT_EQ(EntriesOf(machine->Pending()), (std::vector<Entry>{{Stored("Kick"), 3}}));
    EXPECT_EQ(host.calls.size(), afterSave) << "no lookup";
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.MuteOf("Kick"), 3) << "the restore's own listing still gives it back";
}

TEST_F(NameSinkTest, ANameWithoutAnEntryChangesNothing) {
    HostDouble host;
    host.Add("Kick", 3);
    host.Add("Hat", 4);
    MachinePtr machine = Loaded(host, FullBlock(0, {{Stored("Snare"), 1}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.MuteOf("Kick"), 3);
    EXPECT_EQ(host.MuteOf("Hat"), 4);
    EXPECT_EQ(host.Count("FindMachine"), 0u);
    EXPECT_EQ(EntriesOf(machine->Pending()), (std::vector<Entry>{{Stored("Snare"), 1}}));
}

}  // namespace
