// Arrays of plain elements on the C heap (persist/heap.h), grown by doubling: the
// pending list's arena and tables. Nothing here raises.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persist/heap.h"

// Grows a block of elements to hold at least needed of them, doubling from least;
// false, with the block untouched, when the memory cannot be had or the size cannot
// be expressed.
template <typename T>
bool ReserveHeapArray(T*& block, std::size_t& capacity, std::size_t needed, std::size_t least) noexcept {
    if (needed <= capacity) return true;
    std::size_t grown = capacity < least ? least : capacity;
    while (grown < needed) {
        if (grown > SIZE_MAX / 2) return false;
        grown *= 2;
    }
    if (grown > SIZE_MAX / sizeof(T)) return false;
    void* moved = ResizeHeapBlock(block, grown * sizeof(T));
    if (!moved) return false;
    block = static_cast<T*>(moved);
    capacity = grown;
    return true;
}

template <typename T>
void ReleaseHeapArray(T*& block, std::size_t& capacity) noexcept {
    FreeHeapBlock(block);
    block = nullptr;
    capacity = 0;
}
