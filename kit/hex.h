// Bytes, words and names as messages and reports show them: "0x0000001A",
// "E9 03 00 00", and a name of any bytes escaped so that it prints safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

std::string Hex(std::uint32_t word);
// Two digits per byte, spaced; "(none)" for no bytes.
std::string HexBytes(const std::vector<std::uint8_t>& bytes);
std::string HexBytes(const void* bytes, std::size_t count);

// Printable ASCII as it is, '"' and '\' escaped with a backslash, every other byte
// as \xNN; at most `limit` of the bytes are shown.
std::string Escaped(const void* bytes, std::size_t count, std::size_t limit = SIZE_MAX);
std::string Escaped(const std::string& text, std::size_t limit = SIZE_MAX);
// The escaped text in double quotes.
std::string Quoted(const std::string& text);

}  // namespace kit
