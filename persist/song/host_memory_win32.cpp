// Host memory checked with VirtualQuery before every access.
#include "persist/song/host_memory.h"

#include <windows.h>

namespace {

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

bool ByteAllows(std::uintptr_t address, DWORD access) noexcept {
    // Zero-filled, and read only when the whole answer came back: a loader that fills
    // in part of it leaves the state 0, which allows nothing.
    MEMORY_BASIC_INFORMATION info = {};
    if (VirtualQuery(reinterpret_cast<const void*>(address), &info, sizeof info) != sizeof info) return false;
    return info.State == MEM_COMMIT && (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) == 0 &&
           (info.Protect & access) != 0;
}

// A word may straddle two regions: both its first and its last byte must allow it.
bool WordAllows(HostAddress address, DWORD access) noexcept {
    const std::uintptr_t first = address;
    const std::uintptr_t last = first + sizeof(std::uint32_t) - 1;
    return last > first && ByteAllows(first, access) && ByteAllows(last, access);
}

}  // namespace

bool ReadHostWord(HostAddress address, std::uint32_t& word) noexcept {
    if (!WordAllows(address, kReadable)) return false;
    word = *reinterpret_cast<const volatile std::uint32_t*>(static_cast<std::uintptr_t>(address));
    return true;
}

bool WriteHostWord(HostAddress address, std::uint32_t word) noexcept {
    if (!WordAllows(address, kWritable)) return false;
    *reinterpret_cast<volatile std::uint32_t*>(static_cast<std::uintptr_t>(address)) = word;
    return true;
}
