#include "persist/block/block_reader.h"

#include "host/data_streams.h"
#include "persist/block/block_format.h"
#include "persist/pending/pending_list.h"

// Every name the reader takes fits an entry: NameBuffer never refuses a count for its size.
static_assert(kNameSizeLimit <= EntryArena::kLongestName, "a stored name's length fits an entry's 24 bits");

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
