// A second reading of a saved block, for the fuzzer to hold the machine's reader and
// pending list against: what a block sets, what it leaves pending, how many of its
// bytes are read, and which entries a restore consumes. The block is read by the
// block checker's decoding, which its own fuzzing holds equal to the machine's reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class PendingList;

struct ModelEntry {
    std::string text;       // the stored name up to its first zero byte
    std::int32_t size = 0;  // n
    std::uint8_t mute = 0;
    std::size_t readBeforeName = 0;  // bytes of the block read once the count is in
};

struct BlockModel {
    std::int32_t version = 0;
    std::optional<std::int32_t> position;  // set when the version is 1001
    std::vector<ModelEntry> entries;
    std::size_t read = 0;  // bytes of the block that the reader takes in
    bool tooLong = false;  // the reading ended at a count above the name limit
};

// What a restore of this listing gives, listing by listing: the mute byte of the
// earliest entry of that name, which it consumes, or nothing.
std::vector<std::optional<std::uint8_t>> RestoreModel(std::vector<ModelEntry>& entries,
                                                      const std::vector<std::string>& listing);

// Read as a stream does that leaves unread variables as they were: missing bytes are 0.
BlockModel ReadBlockModel(std::span<const std::uint8_t> block);

// The run fails, saying what, unless the list holds exactly these entries, in order.
void RequirePending(const PendingList& pending, const std::vector<ModelEntry>& expected, const char* what);
