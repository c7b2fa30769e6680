// The pending list's memory from the C runtime's heap.
#include <cstdlib>

#include "persist/heap.h"

void* ResizeHeapBlock(void* block, std::size_t size) noexcept { return std::realloc(block, size); }
void FreeHeapBlock(void* block) noexcept { std::free(block); }
