// The machine's About window: what its text says in each case a musician meets,
// that building it changes nothing, and the box that position 8 shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "machine/about_text.h"
#include "machine/bounded_text.h"
#include "machine/machine_name.h"
#include "persist/saved_block.h"
#include "tests/support/fake_heap.h"
#include "tests/unit/machine_fixture.h"

namespace {

using About = MachineTest;

const std::string kHeader = std::string(kMachineName) + " " KEEPER_VERSION
                            "\n"
                            "Keeps in the song which of its machines are muted, and the song position,\n"
                            "and puts them back when the song is loaded.\n\n";

std::string AboutOf(const KeeperMachine& machine) {
    char buffer[kAboutTextSize];
    BoundedText text(buffer);
    machine.WriteAbout(text);
    EXPECT_FALSE(text.Cut());
    return std::string(text.View());
}

// The lines of the text after the header.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = text.compare(0, kHeader.size(), kHeader) == 0 ? kHeader.size() : 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST_F(About, NamesTheMachineAndTheVersionOfTheBuild) {
    HostDouble host;
    const std::string text = AboutOf(*Fresh(host));
    EXPECT_EQ(text.substr(0, text.find('\n')), "Velkor Sorvane " KEEPER_VERSION);
    EXPECT_EQ(text.compare(0, kHeader.size(), kHeader), 0) << text;
}

TEST_F(About, ANewMachineKeepsTheSongFromTheNextSaveOn) {
    HostDouble host;
    host.Add("Kick", 1);
    EXPECT_EQ(AboutOf(*Fresh(host)),
              kHeader + "Added to the song since the song was loaded: the song's mute states and position will be "
                        "kept from the next save on.");
}

TEST_F(About, BeforeInitTheMachineSaysSo) {
    HostDouble host;
    EXPECT_EQ(AboutOf(*Create(host)), kHeader + "The host has not started this machine yet.");
}

// Loaded, restore not yet run: what the song brought, and when the mute states come.
TEST_F(About, BeforeTheRestoreItTellsWhatTheSongBrought) {
    struct Case {
        const char* name;
        Bytes block;
        int ticks;
        std::string expected;
    };
    const Bytes three = BlockOf(16, {{"Kick", 1}, {"Snare", 0}, {"Hats", 1}});
    const std::string threeText =
        "The song brought 3 mute states and position 16.\n"
        "The mute states come back as soon as the song starts playing.";
    const Case cases[] = {
        {"right after the load", three, 0, threeText},
        {"after the first tick", three, 1, threeText},
        {"one record, a negative position", BlockOf(-3, {{"Kick", 1}}), 0,
         "The song brought 1 mute state and position -3.\n"
         "The mute states come back as soon as the song starts playing."},
        {"no records", BlockOf(5, {}), 0, "The song brought no mute states and position 5."},
        {"version 1000: no position", host_kit::Block().Word(1000).Record("Kick", 1).Word(0).bytes, 0,
         "The song brought 1 mute state and no position.\n"
         "The mute states come back as soon as the song starts playing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host;
        host.Add("Kick");
        MachinePtr machine = Loaded(host, c.block);
        for (int i = 0; i < c.ticks; ++i) machine->Tick();
        EXPECT_EQ(AboutOf(*machine), kHeader + c.expected);
    }
}

// Loaded and restored: the position set, the mute states given back, and by name the
// stored machines that the song no longer has, with the advice to save.
TEST_F(About, AfterTheRestoreItNamesTheStoredMachinesThatNothingMatched) {
    HostDouble host;
    host.Add("Kick");
    host.Add("Snare");
    host.Add("Bass");  // was "Bass line" when the song was saved
    MachinePtr machine = Loaded(host, BlockOf(16, {{"Kick", 1},
                                                     {"Bass line", 1},
                                                     {"Snare", 0},
                                                     {"Pad", 1}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(AboutOf(*machine),
              kHeader +
                  "When the song was loaded, this machine set position 16.\n"
                  "When the song started playing, it gave back 2 of 4 stored mute states.\n"
                  "Stored machines that no machine of the song matched (renamed or deleted since the song was saved):\n"
                  "  \"Bass line\"\n"
                  "  \"Pad\"\n"
                  "Saving the song now keeps the current names.");
}

TEST_F(About, AfterTheRestoreOfAWholeSongEveryMachineWasFound) {
    struct Case {
        const char* name;
        Bytes block;
        std::string expected;
    };
    const Case cases[] = {
        {"every record matched", BlockOf(0, {{"Kick", 1}, {"Snare", 0}}),
         "When the song was loaded, this machine set position 0.\n"
         "When the song started playing, it gave back 2 of 2 stored mute states.\n"
         "Every stored machine was found in the song."},
        {"one record", BlockOf(4, {{"Kick", 1}}),
         "When the song was loaded, this machine set position 4.\n"
         "When the song started playing, it gave back 1 of 1 stored mute state.\n"
         "Every stored machine was found in the song."},
        {"no records", BlockOf(4, {}),
         "When the song was loaded, this machine set position 4.\n"
         "The song brought no mute states."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host;
        host.Add("Kick");
        host.Add("Snare");
        MachinePtr machine = Loaded(host, c.block);
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(AboutOf(*machine), kHeader + c.expected);
    }
}

// A listed name that matched, but for which the host then found no machine, used up
// its record without giving anything back: neither given back nor unmatched.
TEST_F(About, AMatchTheHostCouldNotFindIsCountedApart) {
    HostDouble host;
    host.Add("Kick").findable = false;
    host.Add("Snare");
    MachinePtr machine = Loaded(host, BlockOf(1, {{"Kick", 1}, {"Snare", 1}}));
    machine->Tick();
    machine->Tick();
    EXPECT_EQ(LinesOf(AboutOf(*machine)),
              (std::vector<std::string>{"When the song was loaded, this machine set position 1.",
                                        "When the song started playing, it gave back 1 of 2 stored mute states.",
                                        "1 stored machine matched a machine of the song that the host could not find.",
                                        "Every stored machine was found in the song."}));
}

// At most ten names, in stored order, then how many more.
TEST_F(About, AtMostTenUnmatchedNamesAreShown) {
    for (const int stored : {10, 11, 25}) {
        SCOPED_TRACE(std::to_string(stored) + " unmatched names");
        std::vector<Entry> records;
        for (int i = 0; i < stored; ++i) records.emplace_back("Gone " + std::to_string(i), 1);
        HostDouble host;
        host.Add("Kick");
        MachinePtr machine = Loaded(host, BlockOf(0, records));
        machine->Tick();
        machine->Tick();
        std::vector<std::string> expected = {
            "When the song was loaded, this machine set position 0.",
            "When the song started playing, it gave back 0 of " + std::to_string(stored) + " stored mute states.",
            "Stored machines that no machine of the song matched (renamed or deleted since the song was saved):"};
        for (int i = 0; i < 10; ++i) expected.push_back("  \"Gone " + std::to_string(i) + "\"");
        if (stored > 10) expected.push_back("  and " + std::to_string(stored - 10) + " more");
        expected.push_back("Saving the song now keeps the current names.");
        EXPECT_EQ(LinesOf(AboutOf(*machine)), expected);
    }
}

// Whatever bytes a stored name holds, it is shown on one line of plain characters,
// and a long one is cut with a count of what is left out.
TEST_F(About, StoredNamesAreShownSafely) {
    const std::string longName(1000, 'x');
    const std::string noZero(60, 'y');
    const std::vector<Entry> records = {
        {Stored("Tab\there\nnew line"), 1},
        {Stored("say \"hi\" \\ back"), 1},
        {Stored("\x01\x7F\x80\xFF"), 1},
        {Stored(longName), 1},
        {noZero, 1},  // no terminating zero: all its bytes are its name
        {Stored("Kick") + "junk", 1},  // its text ends at the zero
        {std::string(kNameSizeLimit, 'z'), 1},
    };
    host_kit::Block block;
    block.Version().Pos(0);
    for (const auto& [bytes, mute] : records)
        block.RecordDeclaring(static_cast<std::int32_t>(bytes.size()), bytes, static_cast<std::uint8_t>(mute));
    HostDouble host;
    MachinePtr machine = Loaded(host, block.Terminator().bytes);
    machine->Tick();
    machine->Tick();
    const std::vector<std::string> lines = LinesOf(AboutOf(*machine));
    const std::vector<std::string> names(lines.begin() + 3, lines.begin() + 3 + static_cast<long>(records.size()));
    EXPECT_EQ(names, (std::vector<std::string>{
                         "  \"Tab\\x09here\\x0Anew line\"",
                         "  \"say \\\"hi\\\" \\\\ back\"",
                         "  \"\\x01\\x7F\\x80\\xFF\"",
                         "  \"" + std::string(40, 'x') + "\"... (960 more bytes)",
                         "  \"" + std::string(40, 'y') + "\"... (20 more bytes)",
                         "  \"Kick\"",
                         "  \"" + std::string(40, 'z') + "\"... (" + std::to_string(kNameSizeLimit - 40) +
                             " more bytes)",
                     }));
    for (const std::string& line : lines)
        for (const unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int{c} << " in " << line;
}

// What a reader takes from a version-0 host's block and from no data at all is the
// same, so the text names both causes.
const std::string kEmptyData =
    "The song's saved data for this machine is empty: the song was saved on a host that does not save mute states "
    "(one that reports version 0), or the data was lost. It brought no mute states and no position.";

// A block the machine could not use whole: what it did not read, and what it used.
TEST_F(About, ABlockItCouldNotUseWholeIsNamed) {
    struct Case {
        const char* name;
        Bytes block;
        int ticks;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a version below 1000", host_kit::Block().Word(999).Record("Kick", 1).Word(0).bytes, 2,
         {"The song's saved data has version 999, which this machine does not read: nothing was taken from it."}},
        {"a negative version", host_kit::Block().Word(-1).Word(0).bytes, 0,
         {"The song's saved data has version -1, which this machine does not read: nothing was taken from it."}},
        {"no data at all: lost", {}, 0, {kEmptyData}},
        {"the empty block of a version-0 host", host_kit::Block().Word(0).bytes, 2, {kEmptyData}},
        {"a newer version", host_kit::Block().Word(1002).Record("Kick", 1).Word(0).bytes, 0,
         {"The song's saved data has version 1002, newer than this machine: it was read as version 1000, without a "
          "position.",
          "The song brought 1 mute state and no position.",
          "The mute states come back as soon as the song starts playing."}},
        {"a stored name above the limit, before the restore",
         host_kit::Block().Word(1001).Word(7).Record("Kick", 1).Word(kNameSizeLimit + 1).Word(0).bytes, 0,
         {"The song brought 1 mute state and position 7.",
          "The mute states come back as soon as the song starts playing.",
          "The song's saved data is damaged: a stored name is longer than 64 KiB. Reading stopped there; 1 mute state "
          "before it was used."}},
        {"a stored name above the limit, after the restore",
         host_kit::Block().Word(1001).Word(7).Record("Kick", 1).Record("Snare", 1).Word(INT_MAX).bytes, 2,
         {"When the song was loaded, this machine set position 7.",
          "When the song started playing, it gave back 2 of 2 stored mute states.",
          "Every stored machine was found in the song.",
          "The song's saved data is damaged: a stored name is longer than 64 KiB. Reading stopped there; 2 mute "
          "states before it were used."}},
        {"the first stored name above the limit", host_kit::Block().Word(1001).Word(7).Word(kNameSizeLimit + 1).bytes, 0,
         {"The song brought no mute states and position 7.",
          "The song's saved data is damaged: a stored name is longer than 64 KiB. Reading stopped there; no mute "
          "states before it were used."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostDouble host;
        host.Add("Kick");
        host.Add("Snare");
        MachinePtr machine = Loaded(host, c.block);
        for (int i = 0; i < c.ticks; ++i) machine->Tick();
        EXPECT_EQ(LinesOf(AboutOf(*machine)), c.expected);
    }
}

// A heap that runs out while the song's block is read: the records before stay in use.
TEST_F(About, ReadingThatRanOutOfMemoryIsNamed) {
    std::vector<Entry> song;
    for (int i = 0; i < 300; ++i) song.emplace_back("Machine " + std::to_string(i), 1);
    HostDouble host;
    fake_heap::Reset();
    fake_heap::RefuseFrom(2);  // the first room the list takes is all it gets
    MachinePtr machine = Loaded(host, BlockOf(2, song));
    fake_heap::Reset();
    const std::size_t used = machine->Reading().records;
    ASSERT_EQ(machine->Reading().end, BlockReading::End::NoMemory);
    ASSERT_GT(used, 1u);
    ASSERT_LT(used, song.size());
    EXPECT_EQ(LinesOf(AboutOf(*machine)),
              (std::vector<std::string>{
                  "The song brought " + std::to_string(used) + " mute states and position 2.",
                  "The mute states come back as soon as the song starts playing.",
                  "Reading the song's saved data stopped early: no memory was left. " + std::to_string(used) +
                      " mute states before it were used."}));
}

TEST_F(About, AHostOfVersionZeroSavesNoMuteStates) {
    HostDouble host(0);
    host.Add("Kick", 1);
    MachinePtr fresh = Fresh(host);
    EXPECT_EQ(LinesOf(AboutOf(*fresh)),
              (std::vector<std::string>{"Added to the song since the song was loaded.", "",
                                        "This host reports version 0: mute states are not saved on this host."}));
    Saved(*fresh);
    EXPECT_EQ(LinesOf(AboutOf(*fresh)),
              (std::vector<std::string>{"Added to the song since the song was loaded.", "",
                                        "This host reports version 0: mute states are not saved on this host.", "",
                                        "Last save: no machines recorded."}));

    MachinePtr loaded = Loaded(host, BlockOf(3, {{"Kick", 0}}));
    EXPECT_EQ(LinesOf(AboutOf(*loaded)),
              (std::vector<std::string>{"The song brought 1 mute state and position 3.",
                                        "The mute states come back as soon as the song starts playing.", "",
                                        "This host reports version 0: mute states are not saved on this host."}));
}

// The last save in this instance's life: the machines it recorded, the ones the host
// could find; a save without an output is no save.
TEST_F(About, TheLastSaveTellsHowManyMachinesItRecorded) {
    HostDouble host;
    host.Add("Kick", 1);
    host.Add("Ghost").findable = false;
    host.Add("Snare", 0);
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}}));
    machine->Save(nullptr);
    EXPECT_EQ(LinesOf(AboutOf(*machine)).back(), "The mute states come back as soon as the song starts playing.");
    Saved(*machine);
    EXPECT_EQ(LinesOf(AboutOf(*machine)).back(), "Last save: 2 machines recorded.");
    host.song.resize(1);
    Saved(*machine);
    EXPECT_EQ(LinesOf(AboutOf(*machine)).back(), "Last save: 1 machine recorded.");
    host.song.clear();
    Saved(*machine);
    EXPECT_EQ(LinesOf(AboutOf(*machine)).back(), "Last save: no machines recorded.");
}

// The text is made of what the machine already knows: building it at every stage asks
// the host nothing, and the machine's restore and next save are as without it.
TEST_F(About, BuildingTheTextChangesNothing) {
    const auto run = [&](bool about) {
        HostDouble host;
        host.Add("Kick", 0);
        host.Add("Bass", 1);
        host.position = 12;
        MachinePtr machine = Create(host);
        const auto look = [&] {
            if (!about) return;
            const std::size_t before = host.calls.size();
            AboutOf(*machine);
            EXPECT_EQ(host.calls.size(), before) << "building the text called the host";
        };
        look();
        BlockInputStream input(BlockOf(5, {{"Kick", 1}, {"Bass line", 0}}));
        machine->Init(&input);
        look();
        machine->Tick();
        look();
        const Bytes early = Saved(*machine);
        look();
        machine->Tick();
        look();
        const Bytes late = Saved(*machine);
        look();
        std::vector<std::string> calls;  // by name only: pointers are this run's own
        for (const std::string& call : host.calls) calls.push_back(call.substr(0, call.find('(')));
        return std::tuple{calls, early, late, host.position, host.MuteOf("Kick"), host.MuteOf("Bass"),
                          EntriesOf(machine->Pending()), machine->TickCounter()};
    };
    EXPECT_EQ(run(true), run(false));
}

// The whole text stays inside its buffer, whatever the song holds.
TEST_F(About, TheWholeTextFitsItsBufferAtItsLongest) {
    host_kit::Block block;
    block.Version().Pos(INT_MIN).Record("Kick", 1);
    for (int i = 0; i < 50; ++i) block.RecordDeclaring(kNameSizeLimit, std::string(kNameSizeLimit, '\x01'), 1);
    block.Word(kNameSizeLimit + 1);  // damage: a name above the limit
    HostDouble host;
    host.Add("Kick").findable = false;
    host.Add("Snare");
    MachinePtr machine = Loaded(host, block.bytes);
    machine->Tick();
    machine->Tick();
    Saved(*machine);
    const std::string text = AboutOf(*machine);
    EXPECT_LT(text.size(), kAboutTextSize);
    EXPECT_NE(text.find("  and 40 more\n"), std::string::npos) << text;
}

#ifndef _WIN32  // the stand-in desktop records the box; under Wine a real one would wait for a click

// Position 8 with 0, "&About...": one information box titled with the machine's name,
// owned by the host's main window once it is known, saying what the text says.
TEST_F(About, CommandZeroShowsTheTextInABoxOwnedByTheMainWindow) {
    for (const bool mainKnown : {true, false}) {
        SCOPED_TRACE(mainKnown ? "main window found" : "no main window");
        fake_desktop::Reset();
        HostWindows fresh;
        HWND main = mainKnown ? fake_desktop::Create("song - Buzz -") : nullptr;
        fake_desktop::Create("Untitled - Notepad");
        HostDouble host;
        host.Add("Kick");
        MachinePtr machine = Loaded(host, BlockOf(16, {{"Kick", 1}, {"Bass line", 1}}), fresh);
        machine->Tick();
        machine->Tick();
        const std::size_t calls = host.calls.size();
        machine->Command(0);
        ASSERT_EQ(fake_desktop::MessageBoxes().size(), 1u);
        const ShownMessageBox& box = fake_desktop::MessageBoxes()[0];
        EXPECT_EQ(box.owner, main);
        EXPECT_EQ(box.caption, "Velkor Sorvane");
        EXPECT_EQ(box.type, MB_OK | MB_ICONINFORMATION);
        EXPECT_EQ(box.text, AboutOf(*machine));
        EXPECT_NE(box.text.find("  \"Bass line\"\n"), std::string::npos) << box.text;
        EXPECT_EQ(host.calls.size(), calls);
    }
}

TEST_F(About, EveryOtherCommandIndexShowsNothing) {
    HostDouble host;
    MachinePtr machine = Fresh(host);
    const std::size_t calls = host.calls.size();
    for (const std::int32_t index : {1, 2, -1, INT_MAX, INT_MIN}) machine->Command(index);
    EXPECT_TRUE(fake_desktop::MessageBoxes().empty());
    EXPECT_EQ(host.calls.size(), calls);
}

// The box's loop lets the host go on. The text was built before the box opened, so a
// restore meanwhile does not change it, and a machine destroyed meanwhile is not
// touched again (the sanitizer would see it).
TEST_F(About, TheBoxNeedsNothingOfTheMachineWhileItIsOpen) {
    HostDouble host;
    host.Add("Kick");
    MachinePtr machine = Loaded(host, BlockOf(16, {{"Kick", 1}}));
    const std::string beforeRestore = AboutOf(*machine);
    fake_desktop::WhileMessageBoxOpen([&] {
        machine->Tick();
        machine->Tick();
    });
    machine->Command(0);
    ASSERT_EQ(fake_desktop::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake_desktop::MessageBoxes()[0].text, beforeRestore);
    EXPECT_EQ(fake_desktop::MessageBoxes()[0].textAtClose, beforeRestore);
    EXPECT_EQ(host.MuteOf("Kick"), 1) << "the restore ran while the box was open";

    KeeperMachine* open = machine.get();
    fake_desktop::WhileMessageBoxOpen([&] { machine.reset(); });
    open->Command(0);
    EXPECT_EQ(machine, nullptr);
    EXPECT_EQ(fake_desktop::MessageBoxes().size(), 2u);
}

#endif  // _WIN32

}  // namespace
