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

#include "persist/saved_block.h"
#include "tools/blockcheck/block_decode.h"
#include "tools/tests/block_bytes.h"
#include "tools/tests/reader_account.h"

namespace {

using namespace block_bytes;
using reader_account::CheckerReading;
using reader_account::MachineReading;
using reader_account::Reading;

// Defaulted equality compares all five fields of the two readings, so a difference in the end
// reason or the byte count alone fails. A mismatch is a non-fatal EXPECT, which lets a loop over
// cuts go on and report each cut that disagrees.
void ExpectAgreement(const Bytes& bytes) {
    EXPECT_EQ(CheckerReading(bytes), MachineReading(bytes))
        << "block " << blockcheck::ShowBytes(bytes, 64) << (bytes.size() > 64 ? "..." : "") << " (" << bytes.size()
        << " bytes)";
}

void ExpectAgreementOnEveryCut(const Bytes& whole) {
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " of " + std::to_string(whole.size()) + " bytes");
        ExpectAgreement(Cut(whole, size));
    }
}

TEST(CheckerAgreesWithTheReader, OnEveryCutOfAValidBlock) {
    const struct {
        const char* what;
        Bytes block;
    } cases[] = {
        {"the worked example", W(1001) + W(16) + Rec("Kick", 1) + W(0)},
        {"several records, odd names, a negative pos",
         W(1001) + W(-300) + Rec("Kick", 1) + Rec("Bass line", 0) + RawRec({'X', 0xFF}, 7) + RawRec({'A', 0, 'B'}, 255) +
             RawRec({0}, 9) + W(0)},
        {"a pos whose every byte differs", W(1001) + W(0x7F8A0203) + Rec("Hat", 2) + W(0)},
        {"no machine listed", W(1001) + W(5) + W(0)},
        {"version 1000", W(1000) + Rec("Snare", 2) + Rec("Snare", 3) + W(0)},
        {"version 1002", W(1002) + Rec("Hat", 4) + W(0)},
        {"the largest version", W(INT_MAX) + Rec("Hat", 4) + W(0)},
        {"the empty block", W(0)},
        {"a name of 255 bytes: its count cut reads as 255", W(1000) + RawRec(Bytes(255, 'a'), 6) + W(0)},
        {"a name of 65535 bytes' count", W(1000) + W(65535)},
        {"a negative count ends the records", W(1001) + W(3) + Rec("Kick", 1) + W(-2)},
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
    name[100] = 0;
    const Bytes head = W(1001) + W(-1) + Rec("Kick", 1);
    const Bytes whole = head + RawRec(name, 5) + Rec("Snare", 2) + W(0);
    const std::size_t nameAt = head.size() + 4;
    std::vector<std::size_t> cuts;
    for (std::size_t size = 0; size <= nameAt + 2; ++size) cuts.push_back(size);
    for (const std::size_t size : {nameAt + 100, nameAt + 101, nameAt + name.size() / 2, nameAt + name.size() - 1})
        cuts.push_back(size);
    for (std::size_t size = nameAt + name.size(); size <= whole.size(); ++size) cuts.push_back(size);
    for (const std::size_t size : cuts) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " of " + std::to_string(whole.size()) + " bytes");
        ExpectAgreement(Cut(whole, size));
    }
}

TEST(CheckerAgreesWithTheReader, OnCountsAboveTheNameLimitAndEveryCutOfThem) {
    const struct {
        const char* what;
        Bytes block;
    } cases[] = {
        {"one above the limit, records around it", W(1001) + W(5) + Rec("Kick", 1) + W(kNameSizeLimit + 1) +
                                                        Rec("Snare", 2) + W(0)},
        {"one whose cuts read 1, 257 and then above the limit", W(1000) + W(0x00010101) + Bytes(8, 'x')},
        {"the largest count", W(1000) + Rec("Kick", 1) + W(INT_MAX)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectAgreementOnEveryCut(c.block);
    }
}

// The two reports that were wrong about a cut word, with what the machine does.
TEST(CheckerAgreesWithTheReader, OnAVersionAndACountCutAfterTwoBytes) {
    // The expected readings are written out, because agreement alone would also hold if both sides
    // were wrong in the same way. E9 03 reads as 1001, its missing pos as 0 and its missing count
    // as 0, which is a terminator, with 2 bytes taken. Version 1000 has no pos, so 05 00 is a
    // count of 5 with no name bytes left.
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

// At least one byte long, since a count of zero would end the records. About one byte in twelve is
// zero, so some texts stop short of their count.
Bytes RandomName(std::mt19937& random) {
    Bytes name(1 + random() % 12);
    for (std::uint8_t& byte : name) byte = random() % 4 == 0 ? std::uint8_t(random() % 3) : std::uint8_t('A' + random() % 26);
    return name;
}

TEST(CheckerAgreesWithTheReader, OnRandomValidBlocksCutAnywhere) {
    std::mt19937 random(1001);
    for (int round = 0; round < 40; ++round) {
        const bool withPos = random() % 4 != 0;
        Bytes block = withPos ? W(1001) + W(static_cast<std::int32_t>(random())) : W(1000);
        for (int records = static_cast<int>(random() % 5); records > 0; --records)
            block = block + RawRec(RandomName(random), static_cast<std::uint8_t>(random()));
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectAgreementOnEveryCut(block + W(0));
    }
}

// Bytes changed, put in and taken out anywhere: the counts and versions that come of
// it lead both along every path, and a good verdict means the reader took every byte.
TEST(CheckerAgreesWithTheReader, OnDamagedBlocks) {
    const Bytes seed = W(1001) + W(16) + Rec("Kick", 1) + Rec("Bass line", 0) + W(0);
    std::mt19937 random(1000);
    for (int round = 0; round < 20000; ++round) {
        const Bytes bytes = Damaged(seed, random);
        SCOPED_TRACE("round " + std::to_string(round));
        const Reading machine = MachineReading(bytes);
        ASSERT_EQ(CheckerReading(bytes), machine) << "block " << blockcheck::ShowBytes(bytes);
        if (blockcheck::DecodeBlock(bytes.data(), bytes.size()).Good()) {
            ASSERT_EQ(machine.readTo, bytes.size());
            ASSERT_EQ(machine.end, "a terminator");
        }
    }
}

}  // namespace
