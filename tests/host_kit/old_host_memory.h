// Hosts below version 2 publish their state through a pointer at a fixed address
// of their image; the host position lies 924 bytes past where it points.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host_kit {

constexpr std::uintptr_t kStatePointerAddress = 0x4F01B0;
constexpr std::size_t kPositionInState = 924;

}  // namespace host_kit
