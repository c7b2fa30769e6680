// The block checker on any bytes: it decodes and reports without reading outside
// the bytes or failing, a block it calls good is exactly what a writer would have
// written for what it decoded, and its account of the block is what the machine's
// own reader does with the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "tests/support/reader_account.h"
#include "tools/blockcheck/block_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const blockcheck::DecodedBlock block = blockcheck::DecodeBlock(data, size);
    const std::string report = blockcheck::FormatReport("fuzz.blk", block);
    if (report.empty()) std::abort();
    if (block.Good() && reader_account::WrittenFor(block) != bytes) std::abort();

    const reader_account::Reading told = reader_account::CheckerReading(bytes);
    const reader_account::Reading done = reader_account::MachineReading(bytes);
    if (!(told == done)) {
        std::cerr << "the block checker tells: " << told << "\nthe machine's reader does: " << done << "\n" << report;
        std::abort();
    }
    return 0;
}
