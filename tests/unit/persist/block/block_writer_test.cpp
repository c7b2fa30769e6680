// The one writer of the saved block: each value in one Write, in the form its reader
// takes, byte for byte the block that the tests' builder makes of the same values.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kit/block.h"
#include "persist/block/block_format.h"
#include "persist/block/block_reader.h"
#include "persist/block/block_writer.h"
#include "persist/pending/pending_list.h"
#include "persist/song/position_accessor.h"
#include "tests/unit/machine_fixture.h"

namespace {

struct WrittenRecord {
    std::string bytes;  // exactly the count's worth, zero included where there is one
    std::uint8_t mute;
};

struct WriterCase {
    const char* name;
    std::int32_t position;
    std::vector<WrittenRecord> records;
    Bytes expected;
    std::vector<std::int32_t> writeSizes;
};

BlockOutputStream Write(std::int32_t position, const std::vector<WrittenRecord>& records) {
    BlockOutputStream output;
    WriteBlockStart(output, position);
    for (const WrittenRecord& record : records)
        WriteBlockRecord(output, record.bytes.data(), static_cast<std::int32_t>(record.bytes.size()), record.mute);
    WriteBlockEnd(output);
    return output;
}

TEST(BlockWriter, AFullBlockIsItsStartItsRecordsAndItsEnd) {
    const WriterCase cases[] = {
        {"no records", 16, {}, kit::Block().Version().Pos(16).Terminator().bytes, {4, 4, 4}},
        {"two records",
         -7,
         {{Stored("Kick"), 1}, {Stored("Bass Line"), 0x80}},
         kit::Block().Version().Pos(-7).Record("Kick", 1).Record("Bass Line", 0x80).Terminator().bytes,
         {4, 4, 4, 5, 1, 4, 10, 1, 4}},
        {"a count that is not the text's length, written as it was given",
         INT_MIN,
         {{std::string("Hat\0xy", 6), 0xFF}},
         kit::Block().Version().Pos(INT_MIN).RecordDeclaring(6, std::string("Hat\0xy", 6), 0xFF).Terminator().bytes,
         {4, 4, 4, 6, 1, 4}},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BlockOutputStream output = Write(c.position, c.records);
        EXPECT_EQ(output.Bytes(), c.expected);
        EXPECT_EQ(output.Writes(), c.writeSizes) << "one Write per value";
    }
}

TEST(BlockWriter, TheEmptyBlockIsTheSingleWordZero) {
    BlockOutputStream output;
    WriteEmptyBlock(output);
    EXPECT_EQ(output.Bytes(), kit::Block().Word(0).bytes);
    EXPECT_EQ(output.Writes(), std::vector<std::int32_t>{4});
}

// What the writer writes, the reader beside it reads back: the position and every
// record in order, the block whole.
TEST(BlockWriter, TheReaderTakesBackWhatItWrote) {
    const std::vector<WrittenRecord> records = {{Stored("Kick"), 1}, {Stored("Snare"), 0}, {Stored("Kick"), 0x5A}};
    const BlockOutputStream output = Write(123456, records);

    PendingList pending;
    BlockInputStream input(output.Bytes());
    BlockReading reading = ReadBlockStart(input);
    ReadBlockRecords(input, pending, reading);
    EXPECT_EQ(reading.end, BlockReading::End::Terminator);
    EXPECT_EQ(reading.version, kBlockVersion);
    EXPECT_EQ(reading.position, 123456);
    EXPECT_EQ(EntriesOf(pending), (std::vector<Entry>{{Stored("Kick"), 1}, {Stored("Snare"), 0}, {Stored("Kick"), 0x5A}}));
    EXPECT_EQ(input.Consumed(), output.Size()) << "read to its end";
}

}  // namespace
