/*
 * Turns a block into plain strings and vectors through the block checker's decoding, and replays a
 * restore on them. ReadBlockModel gives the entries, RestoreModel consumes them name by name, and
 * RequirePending compares such entries with a real pending list.
 */
#include "fuzz/block_model.h"

#include <algorithm>

#include "fuzz/fuzz_host.h"
#include "persist/pending/pending_list.h"
#include "tools/blockcheck/block_decode.h"

BlockModel ReadBlockModel(std::span<const std::uint8_t> block) {
    const blockcheck::DecodedBlock decoded = blockcheck::DecodeBlock(block.data(), block.size());
    BlockModel model;
    model.version = decoded.version;
    if (decoded.readsPos) model.position = decoded.pos;
    for (const blockcheck::DecodedRecord& record : decoded.records) {
        ModelEntry entry;
        entry.size = record.n;
        // The bytes of a cut name that are not there read as zeros: its text ends where they start.
        entry.text = std::string(record.name.begin(), std::find(record.name.begin(), record.name.end(), std::uint8_t{0}));
        entry.mute = record.mute;
        // The name's own bytes are not counted: a record at offset 8 with 4 count bytes gives 12.
        entry.readBeforeName = record.offset + record.countBytes;
        model.entries.push_back(std::move(entry));
    }
    model.read = decoded.readTo;
    model.tooLong = decoded.end == blockcheck::ReadEnd::NameTooLong;
    return model;
}

std::vector<std::optional<std::uint8_t>> RestoreModel(std::vector<ModelEntry>& entries,
                                                      const std::vector<std::string>& listing) {
    std::vector<std::optional<std::uint8_t>> given;
    for (const std::string& name : listing) {
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const ModelEntry& e) { return e.text == name; });
        if (entry == entries.end()) {
            given.emplace_back();
            continue;
        }
        given.emplace_back(entry->mute);
        // Erasing from the caller's vector lets a repeated name reach the next entry: entries A=1,
        // A=0 and the listing A, A, A give 1, 0 and nothing.
        entries.erase(entry);
    }
    return given;
}

void RequirePending(const PendingList& pending, const std::vector<ModelEntry>& expected, const char* what) {
    // The sizes are compared before the walk, so that expected[i++] below stays within the vector.
    Require(pending.Size() == expected.size(), what);
    std::size_t i = 0;
    pending.ForEach([&](const PendingEntry& entry) {
        const ModelEntry& want = expected[i++];
        Require(entry.size == want.size && entry.mute == want.mute && entry.Text() == want.text, what);
    });
}
