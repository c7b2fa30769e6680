// The C heap, as the pending list and the renamed names take it: blocks that grow in
// place or move, and null when no memory is left. Each program links one provider:
// the C runtime's own in the DLL, one that can be run out at a chosen request in the
// tests.
#pragma once

#include <cstddef>

// The block resized to size bytes (a new one from null), or null with the block
// untouched when the memory cannot be had. size is never 0.
void* ResizeHeapBlock(void* block, std::size_t size) noexcept;
void FreeHeapBlock(void* block) noexcept;
