// Words of the host's own memory at addresses that old hosts fix. An address is
// touched only when its pages are committed and allow the access, so a host that
// lacks the memory is never crashed by looking.
#pragma once

#include <cstdint>

using HostAddress = std::uint32_t;  // the host's 32-bit address space

bool ReadHostWord(HostAddress address, std::uint32_t& word) noexcept;
bool WriteHostWord(HostAddress address, std::uint32_t word) noexcept;
