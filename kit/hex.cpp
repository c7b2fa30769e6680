/*
 * Turns words and raw bytes into text for messages, reading the bytes as unsigned so that values
 * from 0x80 up keep their two digits. The overloads for vectors and strings pass a pointer and a
 * length to the raw-byte forms, so null bytes inside a string are shown too.
 */
#include "kit/hex.h"

#include <algorithm>
#include <cstdio>

namespace kit {

std::string Hex(std::uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
    return text;
}

std::string HexBytes(const void* bytes, std::size_t count) {
    if (count == 0) return "(none)";
    std::string text;
    text.reserve(count * 3);
    const auto* byte = static_cast<const std::uint8_t*>(bytes);
    char digits[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, i + 1 < count ? "%02X " : "%02X", byte[i]);
        text += digits;
    }
    return text;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) { return HexBytes(bytes.data(), bytes.size()); }

std::string Escaped(const void* bytes, std::size_t count, std::size_t limit) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* byte = static_cast<const std::uint8_t*>(bytes);
    std::string shown;
    // The limit counts bytes read, not characters shown: one newline under a limit of 1 still
    // gives the four characters \x0A.
    const std::size_t shownCount = std::min(count, limit);
    for (std::size_t i = 0; i < shownCount; ++i) {
        const std::uint8_t b = byte[i];
        if (b == '"' || b == '\\') {
            shown += '\\';
            shown += static_cast<char>(b);
        } else if (b >= 0x20 && b < 0x7F) {
            shown += static_cast<char>(b);
        } else {
            shown += "\\x";
            // For 0x1B the high half is 1 and the low half 11, which gives "1B".
            shown += kDigits[b >> 4];
            shown += kDigits[b & 15];
        }
    }
    return shown;
}

std::string Escaped(const std::string& text, std::size_t limit) { return Escaped(text.data(), text.size(), limit); }

std::string Quoted(const std::string& text) { return '"' + Escaped(text) + '"'; }

}  // namespace kit
