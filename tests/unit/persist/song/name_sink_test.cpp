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
        EXPECT_EQ(Saved(*machine), BlockOf(0, {}));
        EXPECT_EQ(host.Count("FindMachine"), 0u);
    }
}

TEST_F(NameSinkTest, RestoreIgnoresANullBufferAndCountsBelowOne) {
    for (const SinkWrite& write : kIgnoredWrites) {
        SCOPED_TRACE(write.label);
        HostDouble host;
        host.Add("Kick", 0);
        host.lister = [&](DataOutput& sink) { sink.Write(write.buffer, write.count); };
        MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}}));
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(host.MuteOf("Kick"), 0);
        EXPECT_EQ(host.Count("FindMachine"), 0u);
        EXPECT_EQ(Probe::Pending(*machine).Size(), 1u) << "nothing consumed";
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
        EXPECT_EQ(Saved(*machine), kit::Block()
                                       .Version()
                                       .Pos(0)
                                       .RecordDeclaring(static_cast<std::int32_t>(c.recorded.size()), c.recorded, 6)
                                       .Terminator()
                                       .bytes);
        EXPECT_EQ(host.CallsNamed("FindMachine"), std::vector<std::string>{"FindMachine(Kick)"});
    }
}

TEST_F(NameSinkTest, CaptureSkipsNamesTheHostCannotFind) {
    HostDouble host;
    host.Add("Kick", 1);
    host.Add("Ghost", 1).findable = false;
    host.Add("Hat", 2);
    MachinePtr machine = Fresh(host);
    EXPECT_EQ(Saved(*machine), BlockOf(0, {{"Kick", 1}, {"Hat", 2}}));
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
        MachinePtr machine = Loaded(host, kit::Block()
                                              .Version()
                                              .Pos(0)
                                              .RecordDeclaring(static_cast<std::int32_t>(c.stored.size()), c.stored, 7)
                                              .Terminator()
                                              .bytes);
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(host.MuteOf(c.listed), c.matches ? 7 : 0);
        EXPECT_EQ(Probe::Pending(*machine).Size(), c.matches ? 0u : 1u);
        EXPECT_EQ(host.Count("FindMachine"), c.matches ? 1u : 0u) << "looked up only after a match";
    }
}

// Each listing of a name takes the front-most entry of that name still there, once,
// in the restore and, in the same way, in a save before it (whose record is the byte
// the restore is going to give). A matched name that the host cannot find uses up its
// entry and writes nowhere, and gets no record; the next listing of it takes the next
// entry. The save before the restore consumes nothing.
TEST_F(NameSinkTest, EachListingTakesTheFrontEntryOfItsNameInTheRestoreAndTheSaveBeforeIt) {
    struct Listed {
        const char* name;
        bool findable;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> stored;
        std::vector<std::pair<std::string, int>> song;  // the machines and their bytes before the restore
        std::vector<Listed> listing;
        Bytes earlySave;
        std::vector<int> restoredAfterEach;  // the listed machine's byte after each listing of the restore
        std::vector<Entry> left;             // pending after the restore
        std::size_t restoreLookups;
    };
    const Case cases[] = {
        {"the front entry of a name first, and only once",
         {{"Kick", 1}, {"Hat", 5}, {"Kick", 2}},
         {{"Kick", 0}, {"Hat", 0}},
         {{"Kick", true}, {"Hat", true}},
         BlockOf(0, {{"Kick", 1}, {"Hat", 5}}),
         {1, 5},
         {{Stored("Kick"), 2}},
         2},
        {"a second listing takes the second entry, a third finds none",
         {{"Kick", 1}, {"Kick", 2}},
         {{"Kick", 9}},
         {{"Kick", true}, {"Kick", true}, {"Kick", true}},
         BlockOf(0, {{"Kick", 1}, {"Kick", 2}, {"Kick", 9}}),
         {1, 2, 2},
         {},
         2},
        {"a match the host cannot find is taken; the next listing takes the next",
         {{"Kick", 1}, {"Kick", 2}, {"Hat", 3}},
         {{"Kick", 0}, {"Hat", 0}},
         {{"Kick", false}, {"Kick", true}},
         BlockOf(0, {{"Kick", 2}}),
         {0, 2},
         {{Stored("Hat"), 3}},
         2},
        {"a machine not found, then others",
         {{"Kick", 1}, {"Hat", 3}, {"Kick", 2}},
         {{"Kick", 0}, {"Hat", 0}},
         {{"Kick", false}, {"Hat", true}, {"Kick", true}},
         BlockOf(0, {{"Hat", 3}, {"Kick", 2}}),
         {0, 3, 2},
         {},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host;
        for (const auto& [name, mute] : c.song) host.Add(name, static_cast<std::uint8_t>(mute));
        const auto before = host.song;
        std::vector<int> seen;
        bool restoring = false;
        host.lister = [&](DataOutput& sink) {
            for (const Listed& listed : c.listing) {
                host.Named(listed.name)->findable = listed.findable;
                sink.Write(listed.name, static_cast<std::int32_t>(std::string(listed.name).size() + 1));
                if (restoring) seen.push_back(host.MuteOf(listed.name));
                if (!listed.findable) {
                    const auto index = static_cast<std::size_t>(host.Named(listed.name) - host.song.data());
                    EXPECT_EQ(host.song[index].record, before[index].record) << "a machine not found is not written";
                }
                host.Named(listed.name)->findable = true;
            }
        };
        MachinePtr machine = Loaded(host, BlockOf(0, c.stored));
        EXPECT_EQ(Saved(*machine), c.earlySave);
        EXPECT_EQ(EntriesOf(Probe::Pending(*machine)).size(), c.stored.size()) << "the save consumed nothing";

        restoring = true;
        const std::size_t lookupsBefore = host.Count("FindMachine");
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(seen, c.restoredAfterEach);
        EXPECT_EQ(EntriesOf(Probe::Pending(*machine)), c.left);
        EXPECT_EQ(host.Count("FindMachine") - lookupsBefore, c.restoreLookups) << "a lookup only after a match";
    }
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
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 3}}));
    EXPECT_EQ(Saved(*machine), BlockOf(0, {{"Kick", 3}}));
    ASSERT_EQ(host.sinks.size(), 1u);
    const std::size_t afterSave = host.calls.size();
    host.MuteOf("Kick") = 0;
    host.sinks[0]->Write("Kick", 5);
    EXPECT_EQ(host.MuteOf("Kick"), 0);
    EXPECT_EQ(EntriesOf(Probe::Pending(*machine)), (std::vector<Entry>{{Stored("Kick"), 3}}));
    EXPECT_EQ(host.calls.size(), afterSave) << "no lookup";
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.MuteOf("Kick"), 3) << "the restore's own listing still gives it back";
}

TEST_F(NameSinkTest, ANameWithoutAnEntryChangesNothing) {
    HostDouble host;
    host.Add("Kick", 3);
    host.Add("Hat", 4);
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Snare", 1}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(host.MuteOf("Kick"), 3);
    EXPECT_EQ(host.MuteOf("Hat"), 4);
    EXPECT_EQ(host.Count("FindMachine"), 0u);
    EXPECT_EQ(EntriesOf(Probe::Pending(*machine)), (std::vector<Entry>{{Stored("Snare"), 1}}));
}

}  // namespace
