#include "persist/block/block_writer.h"

#include "host/data_streams.h"
#include "persist/block/block_format.h"

void WriteBlockStart(DataOutput& output, std::int32_t position) noexcept {
    WriteWord(output, kBlockVersion);
    WriteWord(output, position);
}

void WriteBlockRecord(DataOutput& output, const char* name, std::int32_t count, std::uint8_t mute) noexcept {
    WriteWord(output, count);
    output.Write(name, count);
    output.Write(&mute, sizeof mute);
}

void WriteBlockEnd(DataOutput& output) noexcept { WriteWord(output, 0); }

void WriteEmptyBlock(DataOutput& output) noexcept { WriteWord(output, 0); }
