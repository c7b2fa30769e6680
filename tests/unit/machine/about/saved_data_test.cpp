// How the About window's text shows what the song's saved data held: stored names on
// one line of plain characters, a block the machine could not use whole, a read that
// ran out of memory; and the longest text still fits its buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "persist/block/block_format.h"
#include "persist/block/block_reader.h"
#include "tests/support/fake_heap.h"
#include "tests/unit/machine/about/views.h"

namespace {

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
    HostDouble host;
    MachinePtr machine = Loaded(host, FullBlock(0, records));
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
        {"a version below 1000", kit::Block().Word(999).Record("Kick", 1).Word(0).bytes, 2,
         {"The song's saved data has version 999, which this machine does not read: nothing was taken from it."}},
        {"a negative version", kit::Block().Word(-1).Word(0).bytes, 0,
         {"The song's saved data has version -1, which this machine does not read: nothing was taken from it."}},
        {"no data at all: lost", {}, 0, {kEmptyData}},
        {"the empty block of a version-0 host", kit::Block().Word(0).bytes, 2, {kEmptyData}},
        {"a newer version", kit::Block().Word(1002).Record("Kick", 1).Word(0).bytes, 0,
         {"The song's saved data has version 1002, newer than this machine: it was read as version 1000, without a "
          "position.",
          "The song brought 1 mute state and no position.",
          "The mute states come back as soon as the song starts playing."}},
        {"a stored name above the limit, before the restore",
         kit::Block().Word(1001).Word(7).Record("Kick", 1).Word(kNameSizeLimit + 1).Word(0).bytes, 0,
         {"The song brought 1 mute state and position 7.",
          "The mute states come back as soon as the song starts playing.",
          "The song's saved data is damaged: a stored name is longer than 64 KiB. Reading stopped there; 1 mute state "
          "before it was used."}},
        {"a stored name above the limit, after the restore",
         kit::Block().Word(1001).Word(7).Record("Kick", 1).Record("Snare", 1).Word(INT_MAX).bytes, 2,
         {"When the song was loaded, this machine set position 7.",
          "When the song started playing, it gave back 2 of 2 stored mute states.",
          "Every stored machine was found in the song.",
          "The song's saved data is damaged: a stored name is longer than 64 KiB. Reading stopped there; 2 mute "
          "states before it were used."}},
        {"the first stored name above the limit", kit::Block().Word(1001).Word(7).Word(kNameSizeLimit + 1).bytes, 0,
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
    const std::size_t used = Probe::Reading(*machine).records;
    ASSERT_EQ(Probe::Reading(*machine).end, BlockReading::End::NoMemory);
    ASSERT_GT(used, 1u);
    ASSERT_LT(used, song.size());
    EXPECT_EQ(LinesOf(AboutOf(*machine)),
              (std::vector<std::string>{
                  "The song brought " + std::to_string(used) + " mute states and position 2.",
                  "The mute states come back as soon as the song starts playing.",
                  "Reading the song's saved data stopped early: no memory was left. " + std::to_string(used) +
                      " mute states before it were used."}));
}

// The whole text stays inside its buffer, whatever the song holds.
TEST_F(About, TheWholeTextFitsItsBufferAtItsLongest) {
    kit::Block block;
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

}  // namespace
