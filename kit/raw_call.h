// Calls one position of a table the way a host built by another compiler does:
// arguments pushed right to left, the object in ECX, the callee popping its own
// arguments. Each call reports what a careful host would notice afterwards.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace kit {

struct CallRecord {
    std::uint32_t eax;        // the result word; a boolean result is AL alone
    std::int32_t espDelta;    // stack pointer after the call minus before the pushes: 0 when the callee popped exactly its arguments
    std::uint32_t clobbered;  // bit 0 EBX, bit 1 ESI, bit 2 EDI: callee-saved registers the callee did not give back
};

// Calls `function` with ECX = self and the 32-bit arguments given, and measures the stack.
CallRecord RawThisCall(const void* function, const void* self, std::initializer_list<std::uint32_t> arguments);

// Calls a function that takes no arguments (the exports): cdecl and stdcall agree there.
CallRecord RawPlainCall(const void* function);

}  // namespace kit
