/*
 * Copies bytes between a caller's buffer and a stream, noting the count of every call first, even
 * of those that copy nothing.
 */
#include "kit/streams.h"

#include <algorithm>
#include <cstring>

namespace kit {

void InputStream::Read(void* buffer, std::int32_t count) {
    reads_.push_back(count);
    if (!buffer || count <= 0 || at_ >= bytes_.size()) return;
    // With 10 bytes and at_ at 8, a count of 4 copies 2.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
}

void OutputStream::Write(const void* buffer, std::int32_t count) {
    writes.push_back(count);
    if (!buffer || count <= 0) return;
    const auto* first = static_cast<const std::uint8_t*>(buffer);
    bytes.insert(bytes.end(), first, first + count);
}

}  // namespace kit
