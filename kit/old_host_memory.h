// Hosts below version 2 publish their state through a pointer at a fixed address
// of their image; the host position lies 924 bytes past where it points. A program
// that acts as such a host links the kit's cover: 4 MiB of zeroed memory in its own
// image, which spans that address when the image lies low enough (its preferred
// base 0x400000, a fixed one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

constexpr std::uintptr_t kStatePointerAddress = 0x4F01B0;
constexpr std::size_t kPositionInState = 924;

// Whether this program's image covers the four bytes at kStatePointerAddress.
bool ImageCoversStatePointer();
// "the image cover spans 00440000..00840000 and misses 004F01B0", for messages.
std::string StateCoverSpan();
// Stores a word at the fixed address, as the host does; needs the cover.
void StoreStatePointer(std::uintptr_t value);

}  // namespace kit
