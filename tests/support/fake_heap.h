// Test control of the machine's C heap (persist/heap.h; see fake_heap.cpp): it can
// be made to refuse requests from a chosen one on, as a host's heap does when it
// runs out.
#pragma once

#include <cstddef>

#include "persist/heap.h"

namespace fake_heap {
void Reset();                           // every request is granted again; the counts start at 0
void RefuseFrom(std::size_t request);   // request number `request` (counted from 0) and all after it fail
std::size_t Requests();                 // requests since Reset, granted or refused
std::size_t LargestRequest();           // in bytes, since Reset
std::size_t Held();                     // bytes held now in blocks the heap gave
}  // namespace fake_heap
