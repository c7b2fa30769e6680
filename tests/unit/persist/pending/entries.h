// What the tests of the pending list and of its parts share: entries appended as the
// block's reader appends them, and the plain walk from the first entry that every way
// of finding an entry must agree with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Appends an entry of exactly these name bytes as the reader does: into the buffer
// that NameBuffer gives, then Append. The list and its arena take entries alike.
template <typename List>
void Append(List& list, const std::string& nameBytes, std::uint8_t mute = 0) {
    char* name = list.NameBuffer(static_cast<std::int32_t>(nameBytes.size()));
    ASSERT_NE(name, nullptr) << "no buffer for " << nameBytes.size() << " name bytes";
    std::memcpy(name, nameBytes.data(), nameBytes.size());
    list.Append(mute);
}

// An entry of the name as the machine stores it: its text and the zero after it.
template <typename List>
void AppendName(List& list, const std::string& text, std::uint8_t mute = 0) {
    Append(list, text + '\0', mute);
}

// Entries as a plain list holds them: each name's text and its mute byte, in stored order.
using StoredEntries = std::vector<std::pair<std::string, std::uint8_t>>;

// A plain walk from the first entry: the earliest entry of the name, taken out.
inline std::optional<std::uint8_t> TakeEarliest(StoredEntries& entries, const std::string& name) {
    const auto earliest = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
    if (earliest == entries.end()) return std::nullopt;
    const std::uint8_t mute = earliest->second;
    entries.erase(earliest);
    return mute;
}
