// One (name, mute byte) record read back from a saved block and not yet applied.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

// Name buffers come from the C runtime's heap: asking for one never raises an
// exception, whatever size a damaged block claims.
struct FreeNameBuffer {
    void operator()(char* buffer) const noexcept { std::free(buffer); }
};
using NameBuffer = std::unique_ptr<char[], FreeNameBuffer>;

// Zero-filled, so a short read leaves defined bytes; null when no memory is left.
inline NameBuffer NewNameBuffer(std::int32_t size) noexcept {
    return NameBuffer(static_cast<char*>(std::calloc(static_cast<std::size_t>(size), 1)));
}

struct PendingEntry {
    NameBuffer name;        // the n stored bytes, exactly as read; null once consumed
    std::int32_t size = 0;  // n, so that no comparison reads past the buffer
    std::uint8_t mute = 0;

    // The name as compared with a listed one: its bytes up to the first zero, or all n
    // bytes when they hold no zero.
    std::string_view Text() const noexcept {
        const auto* end = static_cast<const char*>(std::memchr(name.get(), 0, size));
        return {name.get(), end ? static_cast<std::size_t>(end - name.get()) : static_cast<std::size_t>(size)};
    }
};
