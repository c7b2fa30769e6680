// The entry at a position of a table: every face that the host and a machine hand
// each other (the machine's operations and extended face, the host's services, the
// byte streams) begins with the address of its table, which holds one address a
// position, counted from 0.
#pragma once

namespace kit {

inline const void* TableEntry(const void* object, int position) {
    const void* const* table = *static_cast<const void* const* const*>(object);
    return table[position];
}

}  // namespace kit
