// Bytes and words as messages show them: "0x0000001A", "E9 03 00 00".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host_kit {

std::string Hex(std::uint32_t word);
// Two digits per byte, spaced; "(none)" for no bytes.
std::string HexBytes(const std::vector<std::uint8_t>& bytes);
std::string HexBytes(const void* bytes, std::size_t count);

}  // namespace host_kit
