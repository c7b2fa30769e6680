// The machine's C heap, for test programs: the C heap, counted, and refused on
// demand. The size of each block is kept in front of it, so what is held is known.
#include "tests/support/fake_heap.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);  // the block's size, before it
std::size_t requests = 0;
std::size_t refuseFrom = SIZE_MAX;
std::size_t largest = 0;
std::size_t held = 0;

std::size_t& SizeOf(void* base) { return *static_cast<std::size_t*>(base); }

}  // namespace

namespace fake_heap {
void Reset() {
    requests = 0;
    refuseFrom = SIZE_MAX;
    largest = 0;
}
void RefuseFrom(std::size_t request) { refuseFrom = request; }
std::size_t Requests() { return requests; }
std::size_t LargestRequest() { return largest; }
std::size_t Held() { return held; }
}  // namespace fake_heap

void* ResizeHeapBlock(void* block, std::size_t size) noexcept {
    const std::size_t request = requests++;
    if (size > largest) largest = size;
    if (request >= refuseFrom || size > SIZE_MAX - kHeader) return nullptr;
    void* base = block ? static_cast<char*>(block) - kHeader : nullptr;
    const std::size_t before = base ? SizeOf(base) : 0;
    void* moved = std::realloc(base, size + kHeader);
    if (!moved) return nullptr;
    SizeOf(moved) = size;
    held = held - before + size;
    return static_cast<char*>(moved) + kHeader;
}

void FreeHeapBlock(void* block) noexcept {
    if (!block) return;
    void* base = static_cast<char*>(block) - kHeader;
    held -= SizeOf(base);
    std::free(base);
}
