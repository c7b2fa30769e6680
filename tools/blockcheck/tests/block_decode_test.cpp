// How the block checker decodes good and bad blocks: what it shows, and the offset
// and message for every way a reader would read a block otherwise than meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kit/block.h"
#include "tests/support/reader_account.h"
#include "tools/blockcheck/block_decode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kit::Block;
using blockcheck::DecodeBlock;
using blockcheck::DecodedBlock;

// Goes through the pointer and size form of DecodeBlock. An empty Bytes gives size 0, and its
// data() may then be null.
DecodedBlock Decode(const Bytes& bytes) { return DecodeBlock(bytes.data(), bytes.size()); }

// Builds the string from the iterator range, so zero bytes inside or at the end of a name are kept
// and can be compared.
std::string Name(const blockcheck::DecodedRecord& record) { return {record.name.begin(), record.name.end()}; }

// Four bytes of version, four of pos, a record of 4 count bytes, 5 name bytes and 1 mute byte,
// then four bytes of terminator: 4 + 4 + 10 + 4 = 22. Other tests here rely on these offsets, so
// changing the block moves their expected values too.
const Bytes kWorkedExample = Block().Version().Pos(16).Record("Kick", 1).Terminator().bytes;

TEST(DecodeBlock, ReadsTheWorkedExampleAsItsWriterMeantIt) {
    // Checked first and fatally, because the offsets below make sense just for this layout: the
    // record starts at 8 and the terminator at 8 + 10 = 18.
    ASSERT_EQ(kWorkedExample.size(), 22u);
    const DecodedBlock block = Decode(kWorkedExample);
    EXPECT_TRUE(block.Good());
    EXPECT_EQ(block.version, 1001);
    EXPECT_TRUE(block.hasPos);
    EXPECT_EQ(block.pos, 16);
    ASSERT_EQ(block.records.size(), 1u);
    EXPECT_EQ(block.records[0].offset, 8u);
    EXPECT_EQ(block.records[0].n, 5);
    // The length 5 is given because a string built from the bare literal would end at the zero and
    // hold four characters.
    EXPECT_EQ(Name(block.records[0]), std::string("Kick\0", 5));
    EXPECT_EQ(block.records[0].mute, 1);
    EXPECT_TRUE(block.hasEnd);
    EXPECT_EQ(block.endOffset, 18u);
}

// The names and mutes are parallel lists: entry i of both belongs to record i, so a new case needs
// them equally long. For a block without a pos, hasPos is false and pos is expected to stay 0.
struct GoodCase {
    const char* what;
    Bytes bytes;
    bool hasPos;
    std::int32_t pos;
    std::vector<std::string> names;  // as stored, zero bytes included
    std::vector<std::uint8_t> mutes;
};

TEST(DecodeBlock, GoodBlocks) {
    const std::vector<GoodCase> cases = {
        {"no machine listed: 12 bytes", Block().Version().Pos(-7).Terminator().bytes, true, -7, {}, {}},
        {"version 1000 has no pos", Block().Version(1000).Record("Kick", 1).Terminator().bytes, false, 0,
         {std::string("Kick\0", 5)}, {1}},
        {"equal names stay two records in order",
         Block().Version().Pos(0).Record("A", 0).Record("A", 255).Terminator().bytes, true, 0,
         {std::string("A\0", 2), std::string("A\0", 2)}, {0, 255}},
        {"a name without its zero", Block().Version().Pos(1).RawRecord({'K', 'i', 'c', 'k'}, 0).Terminator().bytes,
         true, 1, {"Kick"}, {0}},
        {"a name whose bytes go on after a zero",
         Block().Version().Pos(1).RawRecord({'A', 0, 'B', 0}, 2).Terminator().bytes, true, 1,
         {std::string("A\0B\0", 4)}, {2}},
        {"a one-byte name that is only its zero", Block().Version().Pos(1).RawRecord({0}, 9).Terminator().bytes, true,
         1, {std::string("\0", 1)}, {9}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedBlock block = Decode(c.bytes);
        // On a failure this prints the first problem, and the test for an empty list keeps the
        // index valid when there is none.
        EXPECT_TRUE(block.Good()) << (block.problems.empty() ? "" : block.problems[0].message);
        EXPECT_EQ(block.hasPos, c.hasPos);
        EXPECT_EQ(block.pos, c.pos);
        // Fatal, since the loop below indexes the decoded records by the expected names and would
        // run past the end if fewer had been decoded.
        ASSERT_EQ(block.records.size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(Name(block.records[i]), c.names[i]);
            EXPECT_EQ(block.records[i].mute, c.mutes[i]);
        }
    }
}

// The offsets follow from the sizes of the parts. With version and pos filling bytes 0 to 7,
// record "A" takes 4 + 2 + 1 = 7 bytes and ends at 15; a count of 3 there puts the next name at 19
// to 21, so a missing mute byte is reported at 22.
struct BadCase {
    const char* what;
    Bytes bytes;
    std::vector<std::size_t> offsets;  // of every problem, in order
    const char* firstMessage;          // a part of the first problem's message
};

// Where two offsets are expected, the second is that of the bytes left over once the reader has
// stopped. In version 1002 the pos word 0 at offset 4 is taken as a terminator, so the real
// terminator at offset 8 becomes the leftover. A count of 65536 is still allowed, and that case
// therefore fails on the missing name at 8 and not on the count at 4.
TEST(DecodeBlock, BadBlocksNameTheOffsetOfEachProblem) {
    const std::vector<BadCase> cases = {
        {"no bytes at all", {}, {0}, "the file is empty, which is not the empty block"},
        {"version cut off", {0xE9, 0x03}, {0}, "version is cut off after 2 of its 4 bytes: a reader takes it as 1001"},
        {"version 999, records after it", Block().Version(999).Record("Kick", 1).Terminator().bytes, {0, 4},
         "below 1000"},
        {"version -1", Block().Version(-1).bytes, {0}, "version -1 is below 1000"},
        {"version 1002 takes the pos word as a count", Block().Version(1002).Pos(0).Terminator().bytes, {0, 8},
         "newer than 1001: a reader takes it as 1000 and reads the word at offset 4 as the first count"},
        {"the block ends before pos", Block().Version().bytes, {4}, "ends before pos"},
        {"pos cut off", Block().Version().Raw({1, 2, 3}).bytes, {4}, "pos is cut off after 3 of its 4 bytes"},
        {"no terminator after the pos", Block().Version().Pos(16).bytes, {8}, "the terminator is missing"},
        {"no terminator after a record", Block().Version().Pos(16).Record("Kick", 1).bytes, {18},
         "the terminator is missing"},
        {"terminator cut off", Block().Version().Pos(16).Record("Kick", 1).Raw({0, 0}).bytes, {18},
         "the count is cut off after 2 of its 4 bytes"},
        {"a negative count", Block().Version().Pos(16).Word(-1).bytes, {8},
         "count -1 is negative: a reader ends the records here"},
        {"a negative count with records after it",
         Block().Version().Pos(16).Word(-5).Record("Kick", 1).Terminator().bytes, {8, 12}, "count -5 is negative"},
        {"bytes after the terminator", Block{kWorkedExample}.Raw({0xAA, 0xBB}).bytes, {22},
         "2 bytes after the terminator, which a reader never reads"},
        {"a name cut off", Block().Version().Pos(16).Word(5).Raw({'K', 'i'}).bytes, {12},
         "record 1 declares 5 name bytes but only 2 remain"},
        {"the longest name with little after it", Block().Version(1000).Word(65536).Raw({'A'}).bytes, {8},
         "declares 65536 name bytes but only 1 remains:"},
        {"a count above the name limit", Block().Version().Pos(16).Record("Kick", 1).Word(65537).Raw({'A'}).bytes,
         {18, 22},
         "count 65537 is above 65536, the longest name a reader takes: the reader stops here, keeping the record "
         "before it"},
        {"the largest count", Block().Version(1000).Word(0x7FFFFFFF).bytes, {4}, "count 2147483647 is above 65536"},
        {"the mute byte missing", Block().Version().Pos(16).Record("A", 0).Word(3).Raw({'B', 'C', 0}).bytes, {22},
         "record 2 ends before its mute byte"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedBlock block = Decode(c.bytes);
        ASSERT_FALSE(block.Good());
        std::vector<std::size_t> offsets;
        for (const auto& problem : block.problems) offsets.push_back(problem.offset);
        // Compares the whole list, so an extra problem, a lost one or a changed order fails, while
        // the message check below looks at the first problem alone.
        EXPECT_EQ(offsets, c.offsets);
        EXPECT_NE(block.problems[0].message.find(c.firstMessage), std::string::npos) << block.problems[0].message;
    }
}

// The machine writes these four bytes alone while its host reports version 0: a
// good block, which a reader takes as version 0. Neither an empty file nor the
// four bytes with more after them are that block.
TEST(DecodeBlock, TheEmptyBlockOfAVersion0HostIsGood) {
    // A single zero word is the version and nothing else. It is the one block in these tests that
    // is good without a terminator, although its version lies below 1000.
    const DecodedBlock block = Decode(Block().Word(0).bytes);
    EXPECT_TRUE(block.Good());
    EXPECT_EQ(block.readTo, 4u);
    EXPECT_EQ(blockcheck::FormatReport("empty.blk", block),
              "empty.blk: 4 bytes\n"
              "  offset  field       value\n"
              "       0  version     0\n"
              "good: the empty block that the machine writes while its host reports version 0; a reader takes "
              "version 0 from it, sets no position and restores no mute state\n");

    // Eight zero bytes: the version 0 is not a problem in itself here, and the single one expected
    // is the four bytes that follow it, at offset 4.
    const DecodedBlock longer = Decode(Block().Word(0).Word(0).bytes);
    ASSERT_EQ(longer.problems.size(), 1u);
    EXPECT_EQ(longer.problems[0].offset, 4u);
    EXPECT_EQ(longer.problems[0].message, "4 bytes after the version, which a reader never reads");

    // With no bytes the report has its heading but no version row, although the problem says that
    // a reader takes the version as 0.
    EXPECT_EQ(blockcheck::FormatReport("lost.blk", Decode({})),
              "lost.blk: 0 bytes\n"
              "  offset  field       value\n"
              "problem at offset 0: the file is empty, which is not the empty block: that one is the 4 bytes 00 00 00 "
              "00, which the machine writes while its host reports version 0; a reader takes version as 0 and "
              "restores nothing\n"
              "bad: a reader would stop early or read this block otherwise than its writer meant\n");
}

// A source that hands out a block followed by any number of bytes, without holding
// them, and counts what the decoder asks of it.
class LongSource : public blockcheck::ByteSource {
public:
    // The size is taken from block_ and not from the parameter, which has been moved from by then.
    // This needs block_ to be declared before size_, as members are initialized in the order of
    // their declaration.
    LongSource(Bytes block, std::size_t after) : block_(std::move(block)), size_(block_.size() + after) {}
    std::size_t Read(std::uint8_t* to, std::size_t count) override {
        // Near the end this gives fewer bytes than asked for, and 0 once at_ has reached size_, so
        // a caller learns of the end from a short count.
        const std::size_t got = std::min(count, size_ - at_);
        for (std::size_t i = 0; i < got; ++i, ++at_) to[i] = at_ < block_.size() ? block_[at_] : 0xAA;
        read_ += got;
        return got;
    }
    // The length is known, so the rest is worked out and the position set to the end without
    // producing a byte. The count passed in is ignored, more is false because nothing remains, and
    // read_ is left alone so that it counts what came through Read.
    std::size_t SkipRest(std::size_t, bool& more) override {
        const std::size_t rest = size_ - at_;
        at_ = size_;
        more = false;
        return rest;
    }
    std::size_t BytesRead() const { return read_; }

private:
    // Keep this ahead of size_: the constructor computes size_ from it.
    Bytes block_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::size_t read_ = 0;
};

// The checker takes what the reader takes and only counts what lies after it, so
// that a huge file after a short block costs no memory.
TEST(DecodeBlock, TakesOnlyWhatTheReaderTakesAndCountsTheRest) {
    // One gibibyte, 1073741824 bytes. LongSource makes them up on request, so the test itself
    // needs no such memory either.
    const std::size_t huge = std::size_t{1} << 30;
    const struct {
        const char* what;
        Bytes block;
        const char* after;
    } cases[] = {
        {"after the terminator", kWorkedExample, "the terminator"},
        {"after a version below 1000", Block().Version(999).bytes, "the version"},
        {"after a count above the name limit", Block().Version(1000).Word(70000).bytes, "that count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LongSource source(c.block, huge);
        const DecodedBlock block = blockcheck::DecodeBlock(source);
        // Equality shows that Read was not asked for a single byte past the point where the reader
        // stops: 22, 4 and 8 bytes in the three cases. The rest may be counted through SkipRest,
        // which does not add to this number.
        EXPECT_EQ(source.BytesRead(), c.block.size());
        EXPECT_EQ(block.readTo, c.block.size());
        EXPECT_EQ(block.size, c.block.size() + huge);
        // Looks at the last problem because the version below 1000 and the count of 70000 are
        // problems of their own, reported ahead of the bytes left over.
        EXPECT_EQ(block.problems.back().message,
                  std::to_string(huge) + " bytes after " + c.after + ", which a reader never reads");
    }
}

// A source that never ends, as a device or a pipe may not: a head, then one pattern
// over and over. It cannot tell its length, so the checker must read to count.
class EndlessSource : public blockcheck::ByteSource {
public:
    // The pattern must not be empty, since Read takes a remainder by its size. SkipRest is not
    // overridden, so the base class version is what runs on this source.
    EndlessSource(Bytes head, Bytes pattern) : head_(std::move(head)), pattern_(std::move(pattern)) {}
    // Fills the whole request every time, so no short count ever signals an end. After a head of 8
    // bytes and with a pattern of 7, byte 15 is (15 - 8) % 7 = 0, the start of the pattern again.
    std::size_t Read(std::uint8_t* to, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i, ++read_)
            to[i] = read_ < head_.size() ? head_[read_] : pattern_[(read_ - head_.size()) % pattern_.size()];
        return count;
    }
    std::size_t BytesRead() const { return read_; }

private:
    Bytes head_;
    Bytes pattern_;
    std::size_t read_ = 0;
};

// On an endless source the checker takes what the reader takes, or its walk limit of
// records, then a bounded tail, and ends: it says the source went on.
TEST(DecodeBlock, EndsOnAnEndlessSource) {
    // The allowance of kTailLimit + 1 leaves room for one byte past the tail, which is what tells
    // "more than 65536" from exactly 65536. For records without end, 8 + 599185 * 7 = 4194303
    // falls one byte short of the walk limit; one more record ends at 4194310, within the 8 bytes
    // allowed past it.
    const struct {
        const char* what;
        Bytes head;
        Bytes pattern;
        std::size_t readTo;       // where the walk stops; 0: at the walk limit
        std::size_t mostRead;     // what the checker may read in all
        const char* lastProblem;  // the start of the last problem's message
    } cases[] = {
        {"zeros, as of /dev/zero: version 0, then no end", {}, {0}, 4, 4 + blockcheck::kTailLimit + 1,
         "more than 65536 bytes after the version, which a reader never reads (the checker takes no more of them)"},
        {"a count above the name limit, then no end", kit::Block().Word(1000).Word(70000).bytes, {0xAA}, 8, 8 + blockcheck::kTailLimit + 1,
         "more than 65536 bytes after that count, which a reader never reads"},
        {"records without end", kit::Block().Version().Pos(0).bytes, kit::Block().Record("A", 1).bytes, 0, blockcheck::kWalkLimit + 8,
         "the records go on past 4194304 bytes, more than any song's block holds: the checker reads no further"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, because a source keeps its position and its count of bytes
        // read.
        EndlessSource source(c.head, c.pattern);
        const DecodedBlock block = blockcheck::DecodeBlock(source);
        EXPECT_LE(source.BytesRead(), c.mostRead);
        if (c.readTo != 0) {
            EXPECT_EQ(block.readTo, c.readTo);
        } else {
            // The walk may finish the record that crosses the limit, so the stop is expected at
            // the limit or a little past it and not at one exact offset.
            EXPECT_GE(block.readTo, blockcheck::kWalkLimit);
        }
        EXPECT_FALSE(block.sizeKnown);
        EXPECT_FALSE(block.Good());
        ASSERT_FALSE(block.problems.empty());
        // Searching backwards from position 0 can match at the start alone, so this asks whether
        // the message begins with the expected text.
        EXPECT_EQ(block.problems.back().message.rfind(c.lastProblem, 0), 0u) << block.problems.back().message;
    }
    EndlessSource zeros({}, {0});
    // The size shown is the 4 bytes of the version plus the 65536 of the tail, 65540, with "more
    // than" because the true size is unknown.
    EXPECT_EQ(blockcheck::FormatReport("/dev/zero", blockcheck::DecodeBlock(zeros)).rfind("/dev/zero: more than 65540 bytes\n", 0), 0u);
}

// Aims at the places where a count of one needs other words than a larger count: bytes in the
// file, declared name bytes, missing name bytes, bytes left out of a long name, and records kept.
TEST(FormatReport, CountsReadAsEnglish) {
    EXPECT_EQ(blockcheck::FormatReport("one.blk", Decode({0x01})).rfind("one.blk: 1 byte\n", 0), 0u);
    const std::string report = blockcheck::FormatReport("two.blk", Decode(Block().Version(1000).Word(1).bytes));
    EXPECT_NE(report.find("record 1 declares 1 name byte but only 0 remain"), std::string::npos) << report;
    EXPECT_NE(report.find("(its one byte is not there; a reader takes it as a zero)"), std::string::npos) << report;
    const std::string cut =
        blockcheck::FormatReport("cut.blk", Decode(Block().Version(1000).Word(3).Raw({'A', 'B'}).bytes));
    EXPECT_NE(cut.find("a reader takes the other one as a zero"), std::string::npos) << cut;
    // One byte more than the 256 that a report shows of a name, so that exactly one is left out
    // and the singular is used.
    const Bytes name(257, 'x');
    const std::string longName =
        blockcheck::FormatReport("long.blk", Decode(Block().Version(1000).RawRecord(name, 0).Terminator().bytes));
    EXPECT_NE(longName.find("... (1 more byte) (no terminating zero)"), std::string::npos) << longName;
    EXPECT_NE(longName.find("(1 record)"), std::string::npos) << longName;
    const std::string records =
        blockcheck::FormatReport("two.blk",
                                 Decode(Block().Version(1000).Record("A", 0).Record("B", 1).Word(70000).bytes));
    EXPECT_NE(records.find("keeping the 2 records before it"), std::string::npos) << records;
}

// Every cut of a good block before its last byte is a block that a reader would
// read otherwise: each one is reported, at or before the cut, and what stands
// before the cut decodes as in the whole block.
TEST(DecodeBlock, EveryTruncationOfAGoodBlockIsReported) {
    // The parts start at 0, 4, 8, 18, 33 and 40, and the block is 44 bytes long, so the loop below
    // tries the 44 cuts from 0 to 43. The last name has no zero and holds the byte 0xFF, so the
    // cuts also pass through a name that is not plain text.
    const Bytes whole =
        Block().Version().Pos(-300).Record("Kick", 1).Record("Bass line", 0).RawRecord({'X', 0xFF}, 7).Terminator().bytes;
    const DecodedBlock full = Decode(whole);
    ASSERT_TRUE(full.Good());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
        const DecodedBlock block = Decode(Block{whole}.Cut(size).bytes);
        // One problem exactly: a cut takes bytes away and leaves none behind the stopping point,
        // and a value missing because of it must not be reported a second time.
        ASSERT_EQ(block.problems.size(), 1u);
        EXPECT_LE(block.problems[0].offset, size);
        EXPECT_FALSE(block.hasEnd);
        EXPECT_LE(block.records.size(), full.records.size());
        for (std::size_t i = 0; i < block.records.size(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i + 1));
            EXPECT_EQ(block.records[i].offset, full.records[i].offset);
            // Holds even when the cut falls inside a count, because the low byte comes first and
            // the counts here are below 256. Cut to 9 bytes, the first count has just its byte 5,
            // and with the missing bytes as 0 it is still 5. A name of 256 bytes or more in the
            // block would break this.
            EXPECT_EQ(block.records[i].n, full.records[i].n);
            const auto& cut = block.records[i].name;
            // Compares as many bytes as the cut block kept, so a shortened name passes if it is
            // the beginning of the full one.
            EXPECT_TRUE(std::equal(cut.begin(), cut.end(), full.records[i].name.begin()));
            // A mute byte that was cut off reads as 0, which would differ from the 1 of "Kick", so
            // it is compared just where it was present.
            if (block.records[i].hasMute) {
                EXPECT_EQ(block.records[i].mute, full.records[i].mute);
            }
        }
        // The pos fills bytes 4 to 7 and is whole from size 8 on. Cut to 5 bytes it has its low
        // byte 0xD4 alone, which reads as 212 and not as -300.
        if (size >= 8) {
            EXPECT_EQ(block.pos, -300);
        }
    }
}

// A good verdict must mean that the block is exactly what a writer writes for the
// decoded content, and every problem lies inside the block or at its end.
TEST(DecodeBlock, AGoodVerdictMeansTheWriterWroteExactlyThese) {
    const Bytes seed = Block().Version().Pos(16).Record("Kick", 1).Record("Bass line", 0).Terminator().bytes;
    // Started from a fixed number and not from the clock, so that repeated runs draw the same
    // numbers and a failing round can be met again.
    std::mt19937 random(1001);
    for (int round = 0; round < 20000; ++round) {
        // Damages a fresh copy of the seed in each round, so the damage does not pile up from one
        // round to the next.
        const Bytes bytes = Block{seed}.Damage(random).bytes;
        const DecodedBlock block = Decode(bytes);
        // An offset equal to the size is allowed: that is where something missing, such as the
        // terminator, is reported.
        for (const auto& problem : block.problems) ASSERT_LE(problem.offset, bytes.size());
        if (block.Good()) {
            // Damage can leave a good block, for instance with another mute value. Writing the
            // decoded content again must then give the same bytes, so a decoder that calls a block
            // good while overlooking some of its bytes fails here.
            ASSERT_EQ(reader_account::WrittenFor(block), bytes) << "round " << round;
        }
    }
}

// The quote and the backslash are escaped because reports put names in quotes. Control bytes, 0x7F
// and the bytes from 0x80 up become \x and two upper-case hex digits, so a name with a line break
// in it cannot break up a report row.
TEST(ShowBytes, ShowsEveryByteSafely) {
    const struct {
        Bytes bytes;
        const char* shown;
    } cases[] = {
        {{'K', 'i', 'c', 'k', ' ', '2'}, "Kick 2"},
        {{'"', '\\'}, "\\\"\\\\"},
        {{0, 0x1B, '\n', 0x7F, 0x80, 0xFF}, "\\x00\\x1B\\x0A\\x7F\\x80\\xFF"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(blockcheck::ShowBytes(c.bytes), c.shown);
    // The second argument caps how many bytes are shown. Nothing marks the omission here; the
    // "..." with the number left out is seen in the reports of FormatReport.
    EXPECT_EQ(blockcheck::ShowBytes(Bytes(10, 'a'), 3), "aaa");
}

// The record is filled by hand, without decoding a block. A name shorter than n stands for one cut
// off: with n 3 and one byte present, 3 - 1 = 2 are missing. Name bytes are counted from 0, so in
// "A", zero, "B", zero the text ends at byte 1.
TEST(DescribeTermination, TellsHowTheNameEnds) {
    const struct {
        Bytes name;
        std::int32_t n;
        const char* described;
    } cases[] = {
        {{'A', 0}, 2, "zero-terminated"},
        {{'A', 'B'}, 2, "no terminating zero"},
        {{'A', 0, 'B', 0}, 4, "its text ends at the zero at name byte 1; the bytes after it take no part in a match"},
        {{'A'}, 3, "cut off after 1 of its 3 bytes; a reader takes the other 2 as zeros"},
        {{}, 2, "none of its 2 bytes are there; a reader takes them all as zeros"},
    };
    for (const auto& c : cases) {
        blockcheck::DecodedRecord record;
        record.n = c.n;
        record.name = c.name;
        EXPECT_EQ(blockcheck::DescribeTermination(record), c.described);
    }
}

TEST(FormatReport, ListsEachFieldAtItsOffset) {
    // The whole text is compared, column spacing included. The n of 5 counts the stored zero,
    // while the name is shown without it and the words in brackets say that it was there.
    EXPECT_EQ(blockcheck::FormatReport("song.blk", Decode(kWorkedExample)),
              "song.blk: 22 bytes\n"
              "  offset  field       value\n"
              "       0  version     1001\n"
              "       4  pos         16\n"
              "       8  record 1    n 5  mute 1  name \"Kick\" (zero-terminated)\n"
              "      18  terminator  0\n"
              "good: a reader takes every byte as its writer meant (1 record)\n");
}

TEST(FormatReport, ShowsWhatWasReadAndThenTheProblems) {
    // The record takes 4 + 2 + 1 = 7 bytes from offset 8, which puts the count -1 at 15 and the
    // single byte left over at 19. The negative count still gets a terminator row, because a
    // reader ends the records there.
    const std::string report =
        blockcheck::FormatReport("odd.blk",
                                 Decode(Block().Version().Pos(2).RawRecord({'\x01', '"'}, 3).Word(-1).Raw({7}).bytes));
    EXPECT_NE(report.find("       8  record 1    n 2  mute 3  name \"\\x01\\\"\" (no terminating zero)\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("      15  terminator  -1 (negative count)\n"
                          "problem at offset 15: count -1 is negative: a reader ends the records here as at a "
                          "terminator\n"
                          "problem at offset 19: 1 byte after the terminator, which a reader never reads\n"
                          "bad: "),
              std::string::npos)
        << report;
}

TEST(FormatReport, KeepsTheLongestNameShort) {
    // 65536 is the longest name a reader takes, so this block is decoded whole and the shortening
    // is the work of the report alone.
    const Bytes name(65536, 'x');
    const std::string report =
        blockcheck::FormatReport("big.blk", Decode(Block().Version(1000).RawRecord(name, 0).Terminator().bytes));
    EXPECT_LT(report.size(), 1000u);
    // 65536 - 256 = 65280 bytes are left out. The words about the missing zero still go by the
    // complete name and not by the part shown.
    EXPECT_NE(report.find("... (65280 more bytes) (no terminating zero)"), std::string::npos) << report;
}

// A block that ends inside a value: the line shows the value as a reader takes it,
// the missing bytes as 0, and the problem says what the reader does with it.
TEST(FormatReport, ShowsWhatAReaderMakesOfACutValue) {
    // Values are stored low byte first, and missing high bytes count as 0: E9 03 gives 1001, E9
    // alone gives 233, 10 27 01 gives 10000 + 65536 = 75536, and 01 00 01 gives 65537. What a
    // reader does next depends on that value, so 233 stops it as a version below 1000 while 1001
    // lets it go on to the missing pos.
    const struct {
        const char* what;
        Bytes bytes;
        const char* lines;  // after the heading
    } cases[] = {
        {"a version cut after two bytes", {0xE9, 0x03},
         "       0  version     1001 (cut off)\n"
         "problem at offset 0: the version is cut off after 2 of its 4 bytes: a reader takes it as 1001 (the missing "
         "bytes as 0), sets the position 0 from the missing pos and keeps no record\n"},
        {"a version cut after one byte", {0xE9},
         "       0  version     233 (cut off)\n"
         "problem at offset 0: the version is cut off after 1 of its 4 bytes: a reader takes it as 233 (the missing "
         "bytes as 0), below 1000: it stops there, sets no position and keeps no record\n"},
        {"pos cut after three bytes", Block().Version().Raw({0x10, 0x27, 0x01}).bytes,
         "       0  version     1001\n"
         "       4  pos         75536 (cut off)\n"
         "problem at offset 4: pos is cut off after 3 of its 4 bytes: a reader sets the position 75536 (the missing "
         "bytes as 0) and keeps no record\n"},
        {"a count cut after two bytes", Block().Version(1000).Raw({0x05, 0x00}).bytes,
         "       0  version     1000\n"
         "       4  record 1    n 5 (cut off)  mute 0 (missing)  name \"\" (none of its 5 bytes are there; a reader "
         "takes them all as zeros)\n"
         "problem at offset 4: the count is cut off after 2 of its 4 bytes: a reader takes it as 5 (the missing bytes "
         "as 0) and keeps record 1 as 5 zero name bytes with mute 0, then ends the records at the end of the "
         "block\n"},
        {"a cut count above the name limit", Block().Version(1000).Record("A", 3).Raw({0x01, 0x00, 0x01}).bytes,
         "       0  version     1000\n"
         "       4  record 1    n 2  mute 3  name \"A\" (zero-terminated)\n"
         "      11  count       65537 (cut off; above the name limit)\n"
         "problem at offset 11: the count is cut off after 3 of its 4 bytes: a reader takes it as 65537 (the missing "
         "bytes as 0), above 65536, the longest name a reader takes: it stops there, keeping the record before "
         "it\n"},
        {"a terminator cut after two bytes", Block().Version(1000).Record("A", 3).Raw({0x00, 0x00}).bytes,
         "       0  version     1000\n"
         "       4  record 1    n 2  mute 3  name \"A\" (zero-terminated)\n"
         "      11  terminator  0 (cut off)\n"
         "problem at offset 11: the count is cut off after 2 of its 4 bytes: a reader takes it as 0 and ends the "
         "records there, keeping the record before it\n"},
        {"a name cut after two bytes", Block().Version(1000).Word(5).Raw({'K', 'i'}).bytes,
         "       0  version     1000\n"
         "       4  record 1    n 5  mute 0 (missing)  name \"Ki\" (cut off after 2 of its 5 bytes; a reader takes "
         "the other 3 as zeros)\n"
         "problem at offset 8: record 1 declares 5 name bytes but only 2 remain: the record is cut off; a reader "
         "keeps it with the missing name bytes as zeros and mute 0, then ends the records at the end of the block\n"},
        {"a missing mute byte", Block().Version(1000).Word(2).Raw({'A', 0}).bytes,
         "       0  version     1000\n"
         "       4  record 1    n 2  mute 0 (missing)  name \"A\" (zero-terminated)\n"
         "problem at offset 10: record 1 ends before its mute byte: the record is cut off; a reader keeps it with "
         "mute 0, then ends the records at the end of the block\n"},
    };
    // The heading and the verdict are the same for these cut blocks, so the cases list just the
    // rows and problems between them.
    const std::string heading = "  offset  field       value\n";
    const std::string verdict = "bad: a reader would stop early or read this block otherwise than its writer meant\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted chooses the singular for the block of one byte and the plural for the others.
        EXPECT_EQ(blockcheck::FormatReport("cut.blk", Decode(c.bytes)),
                  "cut.blk: " + blockcheck::Counted(c.bytes.size(), "byte", "bytes") + "\n" + heading + c.lines + verdict);
    }
}

TEST(FormatReport, ShowsACountAboveTheNameLimitAndWhatIsKeptBeforeIt) {
    // Version and "Kick" take 4 + 10 = 14 bytes, so the count stands at 14 and the two bytes after
    // it at 18. The row is called "count" and not "record 2", because a reader stops at that
    // number and keeps no record for it.
    EXPECT_EQ(blockcheck::FormatReport("long.blk",
                                       Decode(Block().Version(1000).Record("Kick", 1).Word(70000).Raw({'A', 'B'}).bytes)),
              "long.blk: 20 bytes\n"
              "  offset  field       value\n"
              "       0  version     1000\n"
              "       4  record 1    n 5  mute 1  name \"Kick\" (zero-terminated)\n"
              "      14  count       70000 (above the name limit)\n"
              "problem at offset 14: count 70000 is above 65536, the longest name a reader takes: the reader stops "
              "here, keeping the record before it\n"
              "problem at offset 18: 2 bytes after that count, which a reader never reads\n"
              "bad: a reader would stop early or read this block otherwise than its writer meant\n");
}

}  // namespace
