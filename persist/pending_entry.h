// One (name, mute byte) record read back from a saved block and not yet applied.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

struct PendingEntry {
    std::unique_ptr<char[]> name;  // the n stored bytes, exactly as read; null once consumed
    std::int32_t size = 0;         // n, so that no comparison reads past the buffer
    std::uint8_t mute = 0;

    // The name as compared with a listed one: its bytes up to the first zero, or all n
    // bytes when they hold no zero.
    std::string_view Text() const noexcept {
        const auto* end = static_cast<const char*>(std::memchr(name.get(), 0, size));
        return {name.get(), end ? static_cast<std::size_t>(end - name.get()) : static_cast<std::size_t>(size)};
    }
};
