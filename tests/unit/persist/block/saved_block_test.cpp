// The saved block byte for byte: what save writes, what the reader takes back as the
// position and into the pending list, and how reading ends on short or odd data.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <optional>

#include "kit/block.h"
#include "persist/block/block_format.h"
#include "persist/block/block_reader.h"
#include "persist/song/position_accessor.h"
#include "tests/unit/machine_fixture.h"

namespace {

using kit::Block;

// The 22 bytes of a block with pos 16 and one machine "Kick" muted with byte 1.
const Bytes kWorkedExample = {0xE9, 0x03, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00,
                              0x00, 0x4B, 0x69, 0x63, 0x6B, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};

// What reading a block left: the entries pending, the bytes taken, and what the
// reading says the block holds.
struct ReadResult {
    // In the order the block held them, with equal names kept apart; a name carries its stored
    // bytes, so "Kick" is five bytes with its zero.
    std::vector<Entry> entries;
    // Bytes the input really handed over, which can be less than the sum of readSizes when the
    // data runs out.
    std::size_t consumed;
    // The size asked for by each read, counted even when nothing arrives: empty data still gives
    // {4} while consumed stays 0.
    std::vector<std::int32_t> readSizes;
    BlockReading reading;
};

// Runs the two reading steps in the order they need: ReadBlockStart makes the reading that
// ReadBlockRecords then carries on with, on the same input. The second step is called even when
// the version ended the reading, so the cases also pin that it then reads nothing. The pending
// list is local, so its entries are taken out before it goes.
ReadResult Read(const Bytes& block) {
    PendingList pending;
    BlockInputStream input(block);
    BlockReading reading = ReadBlockStart(input);
    ReadBlockRecords(input, pending, reading);
    return {EntriesOf(pending), input.Consumed(), input.Reads(), reading};
}

using SavedBlock = MachineTest;

// Puts an ending into words for the failure message. The switch has no default, so a compiler that
// warns about unhandled enumerators can point here when End gains one.
const char* EndName(BlockReading::End end) {
    switch (end) {
    case BlockReading::End::Terminator: return "at a count below 1";
    case BlockReading::End::OtherVersion: return "at a version below 1000";
    case BlockReading::End::NameTooLong: return "at a count above the name limit";
    case BlockReading::End::NoMemory: return "for want of memory";
    }
    // Reached only by a value outside the listed enumerators; without it the function would run
    // off its end, which is undefined for a non-void function.
    return "as no reading ends";
}

// Each case says how the reading ended, and the reads it made: the last one is the
// value that ended it, and nothing after it is read.
TEST_F(SavedBlock, ReadingFollowsTheVersionAndEndsAtTheFirstCountBelowOne) {
    using End = BlockReading::End;
    constexpr End kVersion = End::OtherVersion;
    constexpr End kCount = End::Terminator;
    struct Case {
        const char* name;
        Bytes block;
        // Empty when the version carries no position, which differs from a position of 0: version
        // 1001 with no data after it must give 0, not empty.
        std::optional<std::int32_t> position;
        std::vector<Entry> entries;
        std::size_t consumed;
        End end;
        std::vector<std::int32_t> reads;
    };
    const std::vector<std::int32_t> kVersionAlone = {4};
    // Sizes add up as version 4, position 4 for version 1001 only, then per record a count of 4,
    // the name's bytes and one mute byte, and last the ending count of 4. "Kick" takes 4 + 5 + 1 =
    // 10 bytes, so under version 1000 a block with it alone takes 4 + 10 + 4 = 18. Where records
    // follow the ending value, they are there to show up in entries or consumed if reading went on
    // too far.
    const Case cases[] = {
        {"no data at all", {}, {}, {}, 0, kVersion, kVersionAlone},
        {"the empty block", {0, 0, 0, 0}, {}, {}, 4, kVersion, kVersionAlone},
        {"version 999 reads nothing more", Block().Version(999).Pos(16).Record("Kick", 1).Terminator().bytes, {}, {}, 4,
         kVersion, kVersionAlone},
        {"version -1 reads nothing more", Block().Version(-1).Record("Kick", 1).Terminator().bytes, {}, {}, 4, kVersion,
         kVersionAlone},
        {"most negative version", Block().Version(INT_MIN).Record("Kick", 1).Terminator().bytes, {}, {}, 4, kVersion,
         kVersionAlone},
        {"1001 without records", {0xE9, 0x03, 0, 0, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}, 305419896, {},
         12, kCount, {4, 4, 4}},
        {"the worked example", kWorkedExample, 16, {{Stored("Kick"), 1}}, 22, kCount,
         {4, 4, 4, 5, 1, 4}},
        {"a negative position passes unchanged", Block().Version().Pos(-5).Terminator().bytes, -5, {},
         12, kCount, {4, 4, 4}},
        {"1000 has no position", Block().Version(1000).Record("Kick", 1).Terminator().bytes, {}, {{Stored("Kick"), 1}},
         18, kCount, {4, 4, 5, 1, 4}},
        {"1002 takes the next word as the first count",
         Block().Raw({0xEA, 0x03, 0x00, 0x00}).Record("Kick", 1).Terminator().bytes, {}, {{Stored("Kick"), 1}}, 18,
         kCount, {4, 4, 5, 1, 4}},
        {"largest version reads like 1000", Block().Version(INT_MAX).Record("Kick", 1).Terminator().bytes, {},
         {{Stored("Kick"), 1}}, 18, kCount, {4, 4, 5, 1, 4}},
        {"count -1 ends the records",
         Block().Version().Pos(3).Record("Kick", 1).Raw({0xFF, 0xFF, 0xFF, 0xFF}).Record("Snare", 2).Terminator().bytes,
         3, {{Stored("Kick"), 1}}, 22, kCount, {4, 4, 4, 5, 1, 4}},
        {"most negative count ends the records",
         Block().Version(1000).Record("Kick", 1).Word(INT_MIN).Record("Snare", 2).bytes, {}, {{Stored("Kick"), 1}}, 18,
         kCount, {4, 4, 5, 1, 4}},
        {"bytes after the terminator are not read", Block().Version().Pos(0).Terminator().Record("Kick", 1).bytes,
         0, {}, 12, kCount, {4, 4, 4}},
        {"equal names stay two entries in stored order",
         Block().Version(1000).Record("Kick", 1).Record("Snare", 2).Record("Kick", 3).Terminator().bytes, {},
         {{Stored("Kick"), 1}, {Stored("Snare"), 2}, {Stored("Kick"), 3}}, 4 + 10 + 11 + 10 + 4, kCount,
         {4, 4, 5, 1, 4, 6, 1, 4, 5, 1, 4}},
        {"a name without a zero byte is kept as its n bytes",
         Block().Version(1000).RecordDeclaring(4, "Kick", 4).Terminator().bytes, {}, {{"Kick", 4}}, 17, kCount,
         {4, 4, 4, 1, 4}},
        {"bytes after a name's zero are kept",
         Block().Version(1000).RecordDeclaring(7, std::string("Kick\0ab", 7), 5).Terminator().bytes, {},
         {{std::string("Kick\0ab", 7), 5}}, 20, kCount, {4, 4, 7, 1, 4}},
        {"data ending after the position", Block().Version().Pos(6).bytes, 6, {}, 8, kCount,
         {4, 4, 4}},
        {"data ending after version 1001 reads position 0", Block().Version().bytes, 0, {}, 4, kCount,
         {4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = Read(c.block);
        EXPECT_EQ(result.reading.position, c.position);
        EXPECT_EQ(result.entries, c.entries);
        EXPECT_EQ(result.consumed, c.consumed);
        EXPECT_EQ(result.reading.end, c.end) << "expected to end " << EndName(c.end) << ", seen ending "
                                             << EndName(result.reading.end);
        // Equal names count separately here too, so three records with "Kick" twice give 3.
        EXPECT_EQ(result.reading.records, c.entries.size());
        EXPECT_EQ(result.readSizes, c.reads) << "the reads, up to the value that ended the reading";
    }
}

TEST_F(SavedBlock, EachValueIsReadWithOneRead) {
    // In order: version, position, count 5, the five name bytes, the mute byte, and the zero count
    // that ends the block.
    EXPECT_EQ(Read(kWorkedExample).readSizes, (std::vector<std::int32_t>{4, 4, 4, 5, 1, 4}));
}

// Compares with the same bytes that the reading cases take apart, so writer and reader are held to
// one layout and cannot drift together unnoticed.
TEST_F(SavedBlock, SaveWritesTheWorkedExample) {
    HostDouble host;
    host.Add("Kick", 1);
    host.position = 16;
    MachinePtr machine = Fresh(host);
    EXPECT_EQ(Saved(*machine), kWorkedExample);
}

TEST_F(SavedBlock, SaveRecordsEveryFoundMachineInListedOrder) {
    HostDouble host;
    host.Add("Kick", 1);
    // Listed below but not findable, so it must leave no record and no gap between "Hat" and
    // "Kick".
    host.Add("Snare", 1).findable = false;
    host.Add("Hat", 0xFF);
    host.Add("Bass Line", 0);
    // The order differs from that of the Add calls and "Kick" stands twice, so the expected block
    // shows that save follows the listing and does not merge repeats.
    host.listing = {"Hat", "Snare", "Kick", "Bass Line", "Kick"};
    host.position = -300;
    MachinePtr machine = Fresh(host);
    BlockOutputStream output;
    machine->Save(&output);
    EXPECT_EQ(output.Bytes(),
              Block().Version().Pos(-300).Record("Hat", 0xFF).Record("Kick", 1).Record("Bass Line", 0).Record("Kick", 1)
                  .Terminator().bytes);
    // After version and position come four groups of count, name and mute, with name sizes 4, 5,
    // 10 and 5, then the end; the unfound "Snare" causes no write at all.
    EXPECT_EQ(output.Writes(), (std::vector<std::int32_t>{4, 4, 4, 4, 1, 4, 5, 1, 4, 10, 1, 4, 5, 1, 4}));
}

// Version, position and terminator are still written, 4 + 4 + 4 bytes, so the position survives a
// save without records.
TEST_F(SavedBlock, ASaveWithNothingFoundIsTwelveBytes) {
    HostDouble host;
    host.Add("Kick", 1).findable = false;
    host.position = 16;
    MachinePtr machine = Fresh(host);
    EXPECT_EQ(Saved(*machine), (Bytes{0xE9, 0x03, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0}));
}

// A block cut at any byte: reading ends, every record that is whole is pending, and
// a record cut short is pending with what arrived, its missing bytes zero.
TEST_F(SavedBlock, ABlockCutAnywhereEndsTheReading) {
    const std::vector<Entry> records = {{Stored("Kick"), 1}, {Stored("Snare"), 2}};
    // Position 0x12345678 has four different bytes, none zero, so every cut inside it gives a
    // different value. The block is 8 + 10 + 11 + 4 = 33 bytes long.
    const Bytes block = Block().Version().Pos(0x12345678).Record("Kick", 1).Record("Snare", 2).Terminator().bytes;
    const std::size_t fullReads = Read(block).readSizes.size();

    // The bound is inclusive, so the last pass reads the uncut block and must give both records
    // whole.
    for (std::size_t cut = 0; cut <= block.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        // The cut is made on a copy, because the expected values below are taken from the whole
        // block.
        const ReadResult result = Read(Block{block}.Cut(cut).bytes);
        EXPECT_LE(result.readSizes.size(), fullReads);

        // Version bytes E9 03 00 00: a single byte reads as 233, two or more as 1001.
        std::optional<std::int32_t> position;
        if (cut >= 2) {
            std::uint32_t partial = 0;
            // Builds the position from its low byte up, leaving missing bytes zero: a cut at 6
            // keeps 0x78 and 0x56 and gives 0x5678. For cuts 2 to 4 the loop does not run and the
            // position is 0.
            for (std::size_t i = 4; i < std::min<std::size_t>(cut, 8); ++i) partial |= std::uint32_t{block[i]} << (8 * (i - 4));
            position = static_cast<std::int32_t>(partial);
        }
        EXPECT_EQ(result.reading.position, position);

        std::vector<Entry> entries;
        // Offset of the current record's count; the first one follows the 4 version and 4 position
        // bytes.
        std::size_t start = 8;
        for (const auto& [name, mute] : records) {
            if (cut <= start) break;  // no byte of the count arrived: it reads as 0
            // One byte of the count is enough to give the full size, since the counts 5 and 6 fit
            // in the low byte. A cut at 9 therefore expects a first entry of five zero bytes with
            // mute 0.
            std::string arrived(name.size(), '\0');
            for (std::size_t i = 0; i < name.size() && start + 4 + i < cut; ++i) arrived[i] = static_cast<char>(block[start + 4 + i]);
            const std::size_t muteAt = start + 4 + name.size();
            // For "Kick" the name lies at 12 to 16 and the mute at 17: a cut at 14 gives "Ki" and
            // three zeros, a cut at 17 the whole name with mute 0, and a cut at 18 the whole
            // record.
            entries.emplace_back(arrived, muteAt < cut ? mute : 0);
            start = muteAt + 1;
        }
        EXPECT_EQ(result.entries, entries);
    }
}

// A stored count above the name limit is damage: reading ends at that count, what
// was read before stays pending and is restored, and no byte after the count is read.
TEST_F(SavedBlock, ACountAboveTheNameLimitEndsTheReadingThere) {
    struct Case {
        const char* name;
        std::int32_t count;
    };
    // The first count is the smallest that must be refused; the limit itself is accepted in the
    // next test.
    for (const Case& c : {Case{"one above the limit", kNameSizeLimit + 1}, Case{"the largest count", INT_MAX},
                          Case{"the damaged block's 1 GiB", 0x3FFFFFFF}}) {
        SCOPED_TRACE(c.name);
        HostDouble host;
        // Both mutes start at 0, so a 1 on "Kick" can only come from the restore, and "Snare"
        // would change if the record behind the bad count were used.
        host.Add("Kick", 0);
        host.Add("Snare", 0);
        BlockInputStream input(
            Block().Version().Pos(7).Record("Kick", 1).Word(c.count).Record("Snare", 2).Terminator().bytes);
        MachinePtr machine = Create(host);
        machine->Init(&input);
        EXPECT_EQ(host.position, 7);
        EXPECT_EQ(EntriesOf(Probe::Pending(*machine)), (std::vector<Entry>{{Stored("Kick"), 1}}));
        EXPECT_EQ(input.Consumed(), 8u + 10u + 4u) << "no byte after the count is read";
        EXPECT_EQ(Probe::Reading(*machine).end, BlockReading::End::NameTooLong);
        EXPECT_EQ(Probe::Reading(*machine).records, 1u);
        // The mutes are checked only after Init and two Ticks, while the position is already
        // expected right after Init.
        machine->Tick();
        machine->Tick();
        EXPECT_EQ(host.MuteOf("Kick"), 1);
        EXPECT_EQ(host.MuteOf("Snare"), 0);
    }
}

// Names up to the limit are names: one of exactly the limit is read whole, with the
// records after it, and so is a song of many ordinary names.
TEST_F(SavedBlock, NamesUpToTheLimitAreReadWhole) {
    // One less than the limit, because the stored name adds its zero byte and so the count comes
    // to exactly kNameSizeLimit.
    std::string longest(static_cast<std::size_t>(kNameSizeLimit) - 1, 'x');
    const std::vector<Entry> records = {{Stored(longest), 1}, {Stored("Kick"), 2}};
    BlockInputStream input(Block().Version().Pos(3).Record(longest, 1).Record("Kick", 2).Terminator().bytes);
    HostDouble host;
    MachinePtr machine = Create(host);
    machine->Init(&input);
    EXPECT_EQ(EntriesOf(Probe::Pending(*machine)), records);
    EXPECT_EQ(input.Consumed(), input.Size());
    EXPECT_EQ(Probe::Reading(*machine).end, BlockReading::End::Terminator);

    std::vector<Entry> song;
    Block songBlock;
    songBlock.Version().Pos(0);
    for (int i = 0; i < 5000; ++i) {
        // The builder adds to itself in place, so block and expected list grow in step; the
        // alternating mutes would expose a record shifted by one.
        songBlock.Record("Machine " + std::to_string(i), static_cast<std::uint8_t>(i % 2));
        song.emplace_back(Stored("Machine " + std::to_string(i)), i % 2);
    }
    BlockInputStream large(songBlock.Terminator().bytes);
    // A second machine, so that the pending list compared below holds nothing from the first
    // block.
    MachinePtr other = Create(host);
    other->Init(&large);
    EXPECT_EQ(EntriesOf(Probe::Pending(*other)), song);
    EXPECT_EQ(Probe::Reading(*other).records, song.size());
    EXPECT_EQ(large.Consumed(), large.Size());
}

}  // namespace
