// One (name, mute byte) record read back from a saved block and not yet applied, as
// the pending list shows it: a view of bytes that the list owns.
#pragma once

#include <cstdint>
#include <string_view>

struct PendingEntry {
    const char* name;     // the n stored bytes, exactly as read
    std::int32_t size;    // n
    std::uint32_t length; // the name's text: its bytes up to the first zero, or all n
    std::uint8_t mute;

    // The name as compared with a listed one.
    std::string_view Text() const noexcept { return {name, length}; }
};
