#include "tests/contract/allocation_watch.h"

#include <algorithm>
#include <cstring>

namespace allocation_watch {
namespace {

using MallocFunction = void* (*)(size_t);
using FreeFunction = void (*)(void*);
using ReallocFunction = void* (*)(void*, size_t);

MallocFunction realMalloc = nullptr;
FreeFunction realFree = nullptr;
ReallocFunction realRealloc = nullptr;
bool failing = false;
int attempts = 0;
// outstanding and outstandingSizes run in parallel: the size of outstanding[2] is
// outstandingSizes[2], so both must change together.
std::vector<void*> outstanding;
std::vector<size_t> outstandingSizes;
std::vector<void*> freed;

void* WatchedMalloc(size_t size) {
    // Counted before the failing check, so refused requests are attempts too.
    ++attempts;
    if (failing) return nullptr;
    void* block = realMalloc(size);
    if (block) {
        outstanding.push_back(block);
        outstandingSizes.push_back(size);
    }
    return block;
}

void Forget(void* block) {
    const auto at = std::find(outstanding.begin(), outstanding.end(), block);
    if (at != outstanding.end()) {
        // The size goes first, because erasing from outstanding invalidates at, from which the
        // index is worked out.
        outstandingSizes.erase(outstandingSizes.begin() + (at - outstanding.begin()));
        outstanding.erase(at);
    }
}

void WatchedFree(void* block) {
    // Freeing null is legal and gives nothing back, so it goes unrecorded.
    if (block) {
        freed.push_back(block);
        Forget(block);
    }
    realFree(block);
}

// A block that grows is given back and taken anew, wherever it lands.
void* WatchedRealloc(void* block, size_t size) {
    ++attempts;
    // As with a real realloc that fails, the old block stays valid and stays listed.
    if (failing) return nullptr;
    void* moved = realRealloc(block, size);
    if (moved) {
        if (block) Forget(block);
        outstanding.push_back(moved);
        outstandingSizes.push_back(size);
    }
    return moved;
}

bool Patch(void** slot, void* replacement) {
    DWORD old = 0;
    // Import slots may lie in read-only pages, so the page is made writable for the store and then
    // gets its old protection back.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return false;
    *slot = replacement;
    VirtualProtect(slot, sizeof *slot, old, &old);
    return true;
}

}  // namespace

bool Install(HMODULE module, std::string& why) {
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        why = "the module has no import directory";
        return false;
    }
    bool patchedMalloc = false;
    bool patchedFree = false;
    for (auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        if (_stricmp(reinterpret_cast<const char*>(base + descriptor->Name), "msvcrt.dll") != 0) continue;
        // The two tables run in step: names still holds the import names, while the loader has
        // filled slots with the functions' addresses.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + descriptor->OriginalFirstThunk);
        auto* slots = reinterpret_cast<void**>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (names->u1.Ordinal & IMAGE_ORDINAL_FLAG32) continue;
            const char* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
            if (std::strcmp(name, "malloc") == 0) {
                // Saved before Patch, which overwrites the slot: read afterwards, it would give
                // the wrapper itself.
                realMalloc = reinterpret_cast<MallocFunction>(*slots);
                patchedMalloc = Patch(slots, reinterpret_cast<void*>(&WatchedMalloc));
            } else if (std::strcmp(name, "free") == 0) {
                realFree = reinterpret_cast<FreeFunction>(*slots);
                patchedFree = Patch(slots, reinterpret_cast<void*>(&WatchedFree));
            } else if (std::strcmp(name, "realloc") == 0) {
                realRealloc = reinterpret_cast<ReallocFunction>(*slots);
                if (!Patch(slots, reinterpret_cast<void*>(&WatchedRealloc))) {
                    why = "the module's realloc import cannot be redirected";
                    return false;
                }
            }
        }
    }
    if (!patchedMalloc || !patchedFree) {
        why = "the module does not import malloc and free from msvcrt.dll";
        return false;
    }
    return true;
}

// The failing switch keeps its setting.
void Reset() {
    attempts = 0;
    outstanding.clear();
    outstandingSizes.clear();
    freed.clear();
}

void FailAllocations(bool fail) { failing = fail; }

std::vector<void*> Outstanding() { return outstanding; }
std::vector<void*> Freed() { return freed; }

size_t SizeOf(const void* block) {
    const auto at = std::find(outstanding.begin(), outstanding.end(), block);
    return at == outstanding.end() ? 0 : outstandingSizes[at - outstanding.begin()];
}
int AllocationAttempts() { return attempts; }

// Bypasses WatchedFree, so the block stays in outstanding and does not enter freed.
void FreeAsHost(void* block) { realFree(block); }

}  // namespace allocation_watch
