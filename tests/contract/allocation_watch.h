// Watches the memory that the loaded module takes and gives back, by routing its
// imports of the C runtime's malloc, realloc and free through this program: the way to see
// from outside that destroy frees what creation made, and to make creation fail.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace allocation_watch {

// Redirects the module's malloc, realloc (when it imports it) and free. False, with the reason, when
// the module does not import them as expected.
bool Install(HMODULE module, std::string& why);

// Forgets what was seen so far.
void Reset();

// While set, every malloc and realloc of the module fails.
void FailAllocations(bool fail);

// Blocks the module took since Reset and has not given back, and every block it gave back.
std::vector<void*> Outstanding();
std::vector<void*> Freed();
size_t SizeOf(const void* block);  // 0 when the block is not one the module holds from the watch
int AllocationAttempts();

// Gives a block back the way the module would, without it being seen.
void FreeAsHost(void* block);

}  // namespace allocation_watch
