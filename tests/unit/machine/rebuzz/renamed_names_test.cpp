// An import's renamed names in ReBuzz: the restore takes each stored name as the host
// renamed it, whatever its length, and when memory runs out for the new names the
// states left out are counted in the About window.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fake_heap.h"
#include "tests/unit/machine/about/views.h"
#include "tests/unit/machine/rebuzz/fixture.h"

namespace {

// An imported song's machines come in renamed where the song it joins has their
// names: their states go to them, never to the namesakes that were there before.
// The rules of matching hold for the new names: the front-most entry of a name
// wins, an entry is taken once, and a match the host cannot find is taken and counted.
TEST_F(ReBuzz, AnImportedSongsStatesGoToItsRenamedMachines) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add("Kick", 0);         // of the song that was open
    host.Add("Snare", 1);        // of the song that was open
    host.Add("Kick | 2", 0);     // came in as the import's "Kick"
    host.Add("Snare | 2", 0);    // came in as the import's "Snare"
    host.Add("Hat | 2", 0).findable = false;
    host.Add("Pad", 0);          // the import's, under its own name
    host.renames = {{"Kick", "Kick | 2"}, {"Snare", "Snare | 2"}, {"Hat", "Hat | 2"}};
    MachinePtr machine =
        Loaded(host, BlockOf(0, {{"Kick", 1}, {"Snare", 0}, {"Hat", 1}, {"Pad", 1}, {"Kick", 0}}));
    machine->ImportFinished();

    EXPECT_FALSE(host.Named("Kick")->muted) << "the namesake keeps its state";
    EXPECT_TRUE(host.Named("Snare")->muted) << "the namesake keeps its state";
    EXPECT_TRUE(host.Named("Kick | 2")->muted);
    EXPECT_FALSE(host.Named("Snare | 2")->muted);
    EXPECT_TRUE(host.Named("Pad")->muted);
    EXPECT_EQ(host.CallsNamed("MuteMachine"), (Calls{"MuteMachine(Kick | 2, true)", "MuteMachine(Pad, true)"}));
    EXPECT_EQ(host.CallsNamed("IsMachineMuted"),
              (Calls{"IsMachineMuted(Kick | 2)", "IsMachineMuted(Snare | 2)", "IsMachineMuted(Pad)"}))
        << "the current song's machines are never asked";
    EXPECT_EQ(EntriesOf(Probe::Pending(*machine)), (std::vector<Entry>{{Stored("Kick | 2"), 0}}))
        << "the second entry of a name stays, under its new name";
    EXPECT_EQ(Probe::Reading(*machine).records, 5u);

    const std::string about = AboutOf(*machine);
    EXPECT_NE(about.find("it gave back 3 of 5 stored mute states.\n"
                         "1 stored machine matched a machine of the song that the host could not find.\n"),
              std::string::npos)
        << about;
    EXPECT_NE(about.find("\"Kick | 2\""), std::string::npos) << about;
}

// The host cuts a new name to the buffer it is given, less one byte for the zero:
// the buffer holds any name it may give back, however long the stored one was. A
// name that long cannot be checked with the host (its copy of a name holds 255
// bytes), so the record it gives is left out, and the About window says why.
TEST_F(ReBuzz, ANewNameLongerThanTheStoredOneComesBackWhole) {
    const std::string stored(kNameSizeLimit - 1, 'k');  // the longest name the reader takes
    const std::string renamed = stored + " | 12";
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add(stored, 0);
    host.Add(renamed, 0);
    host.renames = {{stored, renamed}};
    MachinePtr machine = Loaded(host, BlockOf(0, {{stored, 1}}));
    machine->ImportFinished();
    EXPECT_EQ(host.CallsNamed("FindMachine"), Calls{"FindMachine(" + renamed + ")"}) << "the whole new name matched";
    EXPECT_EQ(host.Count("GetMachineName"), 0u);
    EXPECT_FALSE(host.Named(renamed)->muted);
    EXPECT_FALSE(host.Named(stored)->muted);
    EXPECT_TRUE(Probe::Pending(*machine).Empty());
    EXPECT_NE(AboutOf(*machine).find("1 stored mute state went to no machine: a machine of the song has a name "
                                     "longer than 255 bytes"),
              std::string::npos);
}

// A host may fill the whole buffer with a name and leave no zero after it: the name
// then ends one byte short of the buffer's end, and the restore takes it so, reading
// nothing past the buffer.
TEST_F(ReBuzz, ANewNameThatFillsTheWholeBufferEndsInIt) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add("Kick", 0);
    std::int32_t sizeGiven = 0;
    host.remapper = [&](char* name, std::int32_t size) {
        sizeGiven = size;
        std::memset(name, 'r', static_cast<std::size_t>(size));
    };
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}}));
    machine->ImportFinished();
    ASSERT_EQ(sizeGiven, kRenamedNameSize);
    const std::string cut(static_cast<std::size_t>(kRenamedNameSize) - 1, 'r');
    const std::vector<Entry> left = EntriesOf(Probe::Pending(*machine));
    ASSERT_EQ(left.size(), 1u) << "nothing of the song has the new name";
    EXPECT_EQ(left[0].first.size(), cut.size() + 1);
    EXPECT_EQ(left[0], (Entry{Stored(cut), 1})) << "the name the restore used: the buffer less its last byte";
    EXPECT_FALSE(host.Named("Kick")->muted) << "the namesake keeps its state";
}

// When no memory is left for the new names, the entries renamed so far are given
// back, the rest are left out, and the About window counts them.
TEST_F(ReBuzz, WithoutMemoryForTheNewNamesTheRestLeftOutAreCounted) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    std::vector<std::pair<std::string, int>> stored;
    for (int i = 0; i < 300; ++i) {
        host.Add("Machine " + std::to_string(i), 0);
        stored.emplace_back("Machine " + std::to_string(i), 1);
    }
    MachinePtr machine = Loaded(host, BlockOf(0, stored));
    fake_heap::Reset();
    // The buffer for a new name, then the first room the renamed list takes (its two
    // tables), is all it gets.
    fake_heap::RefuseFrom(3);
    machine->ImportFinished();
    const std::size_t asked = fake_heap::Requests();
    fake_heap::Reset();
    ASSERT_GT(asked, 3u) << "the renamed list needed more than its first room";

    const std::size_t muted = host.Count("MuteMachine");
    ASSERT_GT(muted, 0u);
    ASSERT_LT(muted, stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(host.song[i].muted, i < muted) << host.song[i].name << ": the front ones, in stored order";
    EXPECT_EQ(host.Count("RemapLoadedMachineName"), muted + 1) << "renaming stops at the first entry without room";
    const std::string about = AboutOf(*machine);
    EXPECT_NE(about.find("it gave back " + std::to_string(muted) + " of 300 stored mute states.\n" +
                         std::to_string(300 - muted) +
                         " stored mute states could not be given back: no memory was left for the names the host "
                         "gave them."),
              std::string::npos)
        << about;
    EXPECT_EQ(about.find("Every stored machine was found"), std::string::npos) << about;
}

// Without memory even for the buffer that takes a new name, nothing is renamed and
// nothing given back, and the About window counts every stored state.
TEST_F(ReBuzz, WithoutMemoryForTheNameBufferNothingIsGivenBack) {
    HostDouble host(kReBuzzVersion, HostShape::ReBuzz);
    host.Add("Kick", 0);
    MachinePtr machine = Loaded(host, BlockOf(0, {{"Kick", 1}, {"Snare", 1}}));
    fake_heap::Reset();
    fake_heap::RefuseFrom(0);
    machine->ImportFinished();
    fake_heap::Reset();

    EXPECT_EQ(host.Count("RemapLoadedMachineName"), 0u);
    EXPECT_EQ(host.Count("MuteMachine"), 0u);
    EXPECT_FALSE(host.Named("Kick")->muted);
    const std::string about = AboutOf(*machine);
    EXPECT_NE(about.find("2 stored mute states could not be given back"), std::string::npos) << about;
}

}  // namespace

#endif  // _WIN32
