// Where a virtual member stands in its class's table, read from a pointer to it. Both
// the native and the Windows programs are built by g++, whose pointer to a virtual
// member holds 1 plus the member's byte offset into the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The member's position, counted from 0; -1 for a member that is not a virtual of the table.
template <typename Member>
std::ptrdiff_t PositionOf(Member member) {
    struct Representation {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(Member) == sizeof(Representation));
    Representation fields;
    std::memcpy(&fields, &member, sizeof fields);
    if (fields.pointer % sizeof(void*) != 1 || fields.adjustment != 0) return -1;
    return static_cast<std::ptrdiff_t>((fields.pointer - 1) / sizeof(void*));
}
