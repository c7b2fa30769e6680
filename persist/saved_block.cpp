#include "persist/saved_block.h"

#include <bit>

#include "host/data_streams.h"
#include "persist/pending_list.h"

static_assert(std::endian::native == std::endian::little, "the block's words are little-endian as they lie in memory");

namespace {

// A word the stream leaves unwritten reads as 0, so data that ends early ends the block.
std::int32_t ReadWord(DataInput& input) noexcept {
    std::int32_t value = 0;
    input.Read(&value, sizeof value);
    return value;
}

}  // namespace

void WriteWord(DataOutput& output, std::int32_t value) noexcept { output.Write(&value, sizeof value); }

BlockReading ReadBlockStart(DataInput& input) noexcept {
    BlockReading reading;
    reading.version = ReadWord(input);
    if (reading.version < kOldestBlockVersion) {
        reading.end = BlockReading::End::OtherVersion;
    } else if (reading.version == kBlockVersion) {
        reading.position = ReadWord(input);
    }
    return reading;
}

void ReadBlockRecords(DataInput& input, PendingList& pending, BlockReading& reading) noexcept {
    if (reading.end == BlockReading::End::OtherVersion) return;
    for (std::int32_t n = ReadWord(input); n > 0; n = ReadWord(input)) {
        if (n > kNameSizeLimit) {
            reading.end = BlockReading::End::NameTooLong;
            return;
        }
        char* name = pending.NameBuffer(n);
        if (!name) {
            reading.end = BlockReading::End::NoMemory;
            return;
        }
        input.Read(name, n);
        std::uint8_t mute = 0;
        input.Read(&mute, sizeof mute);
        pending.Append(mute);
        ++reading.records;
    }
}
