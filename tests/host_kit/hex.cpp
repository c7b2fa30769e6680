/*
 * Formats words and byte runs as uppercase hexadecimal text for messages.
 */
#include "host_kit/hex.h"

#include <cstdio>

namespace host_kit {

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
    // Holds the longest piece written for one byte: two digits, a space and the terminating null.
    // The last byte gets no space.
    char digits[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, i + 1 < count ? "%02X " : "%02X", byte[i]);
        text += digits;
    }
    return text;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) { return HexBytes(bytes.data(), bytes.size()); }

}  // namespace host_kit
