/*
 * Reserves a block in the program's own image so that a fixed address becomes writable memory,
 * tells whether the block landed there, and writes a pointer through that address.
 * StoreStatePointer makes no check itself, so ImageCoversStatePointer must hold first.
 */
#include "kit/old_host_memory.h"

#include <cstdio>
#include <cstring>

namespace kit {

namespace {

// Large enough that, whatever the size of the code before it, it spans the address.
alignas(4096) unsigned char g_imageCover[0x400000];

}  // namespace

bool ImageCoversStatePointer() {
    const auto first = reinterpret_cast<std::uintptr_t>(g_imageCover);
    // All four bytes must fit: a block from 00401000 ends before 00801000 and holds 004F01B0 to
    // 004F01B3, so this is true.
    return first <= kStatePointerAddress && kStatePointerAddress + 4 <= first + sizeof g_imageCover;
}

std::string StateCoverSpan() {
    const auto first = reinterpret_cast<std::uintptr_t>(g_imageCover);
    char text[128];
    std::snprintf(text, sizeof text, "the image cover spans %08X..%08X and %s %08X", static_cast<unsigned>(first),
                  static_cast<unsigned>(first + sizeof g_imageCover),
                  ImageCoversStatePointer() ? "covers" : "misses", static_cast<unsigned>(kStatePointerAddress));
    return text;
}

void StoreStatePointer(std::uintptr_t value) {
    const auto word = static_cast<std::uint32_t>(value);
    std::memcpy(reinterpret_cast<void*>(kStatePointerAddress), &word, sizeof word);
}

}  // namespace kit
