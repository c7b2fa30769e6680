// The block checker against the machine's own reader: for a block cut anywhere, and
// for damaged blocks, the checker's account is what the machine does with the same
// bytes: the version it takes, the position it sets, the entries it keeps and where
// it stops reading.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kit/block.h"
#include "persist/block/block_format.h"
#include "persist/block/block_reader.h"
#include "tests/support/reader_account.h"
#include "tools/blockcheck/block_decode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kit::Block;
using reader_account::CheckerReading;
using reader_account::MachineReading;
using reader_account::Reading;

// Compares the two accounts as whole values, so a difference in any part of a reading fails. The
// check does not end the test, which lets the remaining cuts run; only the first 64 bytes of a
// long block are shown.
void ExpectAgreement(const Bytes& bytes) {
    EXPECT_EQ(CheckerReading(bytes), MachineReading(bytes))
        << "block " << blockcheck::ShowBytes(bytes, 64) << (bytes.size() > 64 ? "..." : "") << " (" << bytes.size()
        << " bytes)";
}

// Runs from no bytes at all up to and including the uncut block, so the 22 bytes of the worked
// example give 23 comparisons. Each cut is made on a fresh copy of the whole.
void ExpectAgreementOnEveryCut(const Bytes& whole) {
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " of " + std::to_string(whole.size()) + " bytes");
        ExpectAgreement(Block{whole}.Cut(size).bytes);
    }
}

TEST(CheckerAgreesWithTheReader, OnEveryCutOfAValidBlock) {
    // A case supplies bytes only: what is expected comes from the machine's reader. Words lie low
    // byte first and a cut one reads as if its lost bytes were 0, so 255 (FF 00 00 00) is still
    // 255 after one byte, while 65535 reads as 255 after one byte and in full after two.
    const struct {
        const char* what;
        Bytes block;
    } cases[] = {
        {"the worked example", Block().Version().Pos(16).Record("Kick", 1).Terminator().bytes},
        {"several records, odd names, a negative pos",
         Block()
             .Version()
             .Pos(-300)
             .Record("Kick", 1)
             .Record("Bass line", 0)
             .RawRecord({'X', 0xFF}, 7)
             .RawRecord({'A', 0, 'B'}, 255)
             .RawRecord({0}, 9)
             .Terminator()
             .bytes},
        {"a pos whose every byte differs", Block().Version().Pos(0x7F8A0203).Record("Hat", 2).Terminator().bytes},
        {"no machine listed", Block().Version().Pos(5).Terminator().bytes},
        {"version 1000", Block().Version(1000).Record("Snare", 2).Record("Snare", 3).Terminator().bytes},
        {"version 1002", Block().Version(1002).Record("Hat", 4).Terminator().bytes},
        {"the largest version", Block().Version(INT_MAX).Record("Hat", 4).Terminator().bytes},
        {"the empty block", Block().Word(0).bytes},
        {"a name of 255 bytes: its count cut reads as 255",
         Block().Version(1000).RawRecord(Bytes(255, 'a'), 6).Terminator().bytes},
        {"a name of 65535 bytes' count", Block().Version(1000).Word(65535).bytes},
        {"a negative count ends the records", Block().Version().Pos(3).Record("Kick", 1).Word(-2).bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectAgreementOnEveryCut(c.block);
    }
}

// A block holding the longest name the reader takes, cut inside every field; its
// count, cut, reads as 0, 0 and then 65536.
TEST(CheckerAgreesWithTheReader, OnTheLongestNameCutInEveryField) {
    Bytes name(kNameSizeLimit, 'n');
    // A zero inside the name; the cuts at 100 and 101 bytes into the name fall just before and
    // just after it.
    name[100] = 0;
    // The 4 steps over the long name's count, so this is the offset of the name's first byte.
    const std::size_t nameAt = Block().Version().Pos(-1).Record("Kick", 1).bytes.size() + 4;
    const Bytes whole =
        Block().Version().Pos(-1).Record("Kick", 1).RawRecord(name, 5).Record("Snare", 2).Terminator().bytes;
    // Every cut is tried up to the name's start and from its end onwards, but only a few inside
    // it. Trying them all would mean one comparison for each byte of the longest name, each on a
    // block nearly that long.
    std::vector<std::size_t> cuts;
    for (std::size_t size = 0; size <= nameAt + 2; ++size) cuts.push_back(size);
    for (const std::size_t size : {nameAt + 100, nameAt + 101, nameAt + name.size() / 2, nameAt + name.size() - 1})
        cuts.push_back(size);
    for (std::size_t size = nameAt + name.size(); size <= whole.size(); ++size) cuts.push_back(size);
    for (const std::size_t size : cuts) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " of " + std::to_string(whole.size()) + " bytes");
        ExpectAgreement(Block{whole}.Cut(size).bytes);
    }
}

TEST(CheckerAgreesWithTheReader, OnCountsAboveTheNameLimitAndEveryCutOfThem) {
    // The second case is stored as 01 01 01 00, so its cuts read 1, then 1 + 256 = 257, then
    // 65793, which is above the limit. The largest count is FF FF FF 7F and reads 255, 65535 and
    // 16777215 on the way.
    const struct {
        const char* what;
        Bytes block;
    } cases[] = {
        {"one above the limit, records around it",
         Block().Version().Pos(5).Record("Kick", 1).Word(kNameSizeLimit + 1).Record("Snare", 2).Terminator().bytes},
        {"one whose cuts read 1, 257 and then above the limit",
         Block().Version(1000).Word(0x00010101).Raw(Bytes(8, 'x')).bytes},
        {"the largest count", Block().Version(1000).Record("Kick", 1).Word(INT_MAX).bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectAgreementOnEveryCut(c.block);
    }
}

// The two reports that were wrong about a cut word, with what the machine does.
TEST(CheckerAgreesWithTheReader, OnAVersionAndACountCutAfterTwoBytes) {
    // Written out by hand, because agreement alone would also hold if both sides were wrong in the
    // same way. E9 03 reads as version 1001, the missing position as 0 and the missing count as a
    // terminator, with reading stopped at 2. In the second, version 1000 sets no position, and the
    // count 05 00 reads as 5, giving an entry with an empty name and value 0.
    const struct {
        Bytes block;
        Reading reading;
    } cases[] = {
        {{0xE9, 0x03}, {1001, {"SetPosition(0)"}, {}, "a terminator", 2}},
        {{0xE8, 0x03, 0x00, 0x00, 0x05, 0x00}, {1000, {}, {{5, "", 0}}, "a terminator", 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(blockcheck::ShowBytes(c.block));
        EXPECT_EQ(MachineReading(c.block), c.reading);
        EXPECT_EQ(CheckerReading(c.block), c.reading);
    }
}

// Gives 1 to 12 bytes, about a quarter of them 0, 1 or 2 and the rest capital letters. The length
// is never 0, since a count of 0 would read as the terminator.
Bytes RandomName(std::mt19937& random) {
    Bytes name(1 + random() % 12);
    for (std::uint8_t& byte : name) byte = random() % 4 == 0 ? std::uint8_t(random() % 3) : std::uint8_t('A' + random() % 26);
    return name;
}

TEST(CheckerAgreesWithTheReader, OnRandomValidBlocksCutAnywhere) {
    // A fixed seed, so a failing round number leads to the same block on the next run.
    std::mt19937 random(1001);
    for (int round = 0; round < 40; ++round) {
        const bool withPos = random() % 4 != 0;
        Block block;
        if (withPos) {
            block.Version().Pos(static_cast<std::int32_t>(random()));
        } else {
            block.Version(1000);
        }
        for (int records = static_cast<int>(random() % 5); records > 0; --records) {
            // Drawn in a statement of its own: as two arguments of one call, the name and the
            // value could be drawn in either order, and the blocks would differ between compilers.
            const Bytes name = RandomName(random);
            block.RawRecord(name, static_cast<std::uint8_t>(random()));
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectAgreementOnEveryCut(block.Terminator().bytes);
    }
}

// Bytes changed, put in and taken out anywhere: the counts and versions that come of
// it lead both along every path, and a good verdict means the reader took every byte.
TEST(CheckerAgreesWithTheReader, OnDamagedBlocks) {
    const Bytes seed = Block().Version().Pos(16).Record("Kick", 1).Record("Bass line", 0).Terminator().bytes;
    std::mt19937 random(1000);
    for (int round = 0; round < 20000; ++round) {
        // Damage starts from the intact seed in each round and does not pile up.
        const Bytes bytes = Block{seed}.Damage(random).bytes;
        SCOPED_TRACE("round " + std::to_string(round));
        const Reading machine = MachineReading(bytes);
        // Ends the test at the first difference, where a check that goes on could print thousands
        // of them.
        ASSERT_EQ(CheckerReading(bytes), machine) << "block " << blockcheck::ShowBytes(bytes);
        // Goes one way only: a good verdict demands that the reader took every byte and met a
        // terminator, but nothing is asked of the checker when it says bad.
        if (blockcheck::DecodeBlock(bytes.data(), bytes.size()).Good()) {
            ASSERT_EQ(machine.readTo, bytes.size());
            ASSERT_EQ(machine.end, "a terminator");
        }
    }
}

}  // namespace
