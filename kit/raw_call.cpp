// The stack-checked call, in i686 assembly so that no compiler stands between the
// host's pushes and the callee's return.
#include "kit/raw_call.h"

#include <vector>

extern "C" void ContractThisCall(const void* function, const void* self, const std::uint32_t* arguments,
                                 std::int32_t count, kit::CallRecord* out);

// cdecl: (function, self, arguments, count, out). Locals below the saved registers:
// -16(%ebp) the stack pointer before the pushes, -20(%ebp) the result.
asm(R"(
    .text
    .globl _ContractThisCall
    .def _ContractThisCall; .scl 2; .type 32; .endef
_ContractThisCall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $12, %esp
    movl %esp, -16(%ebp)
    movl 20(%ebp), %ecx
    movl 16(%ebp), %edx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 1b
2:  movl 12(%ebp), %ecx
    movl 8(%ebp), %eax
    movl $0x0B0B0B0B, %ebx
    movl $0x05E505E5, %esi
    movl $0x0D1D1D1D, %edi
    call *%eax
    movl %eax, -20(%ebp)
    movl %esp, %eax
    subl -16(%ebp), %eax
    movl -16(%ebp), %esp
    movl 24(%ebp), %edx
    movl %eax, 4(%edx)
    movl -20(%ebp), %eax
    movl %eax, 0(%edx)
    xorl %ecx, %ecx
    cmpl $0x0B0B0B0B, %ebx
    je 3f
    orl $1, %ecx
3:  cmpl $0x05E505E5, %esi
    je 4f
    orl $2, %ecx
4:  cmpl $0x0D1D1D1D, %edi
    je 5f
    orl $4, %ecx
5:  movl %ecx, 8(%edx)
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

namespace kit {

CallRecord RawThisCall(const void* function, const void* self, std::initializer_list<std::uint32_t> arguments) {
    const std::vector<std::uint32_t> words(arguments);
    CallRecord record{};
    ContractThisCall(function, self, words.data(), static_cast<std::int32_t>(words.size()), &record);
    return record;
}

CallRecord RawPlainCall(const void* function) {
    CallRecord record{};
    ContractThisCall(function, nullptr, nullptr, 0, &record);
    return record;
}

}  // namespace kit
