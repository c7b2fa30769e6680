// The decoder's walk over its source: forward only, a piece at a time, taking
// nothing that the walk does not ask for, and the bytes in memory as a source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/blockcheck/block_decode.h"

namespace blockcheck {

// A source over bytes in memory.
class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    std::size_t Read(std::uint8_t* to, std::size_t count) override;
    std::size_t SkipRest(std::size_t limit, bool& more) override;

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// One 32-bit word as the reader takes it: least significant byte first, bytes
// past the end of the block left at 0.
struct Word {
    std::int32_t value = 0;
    std::size_t present = 0;  // 0 to 4
};

class Cursor {
public:
    explicit Cursor(ByteSource& source) : source_(source) {}

    std::size_t At() const { return at_; }

    Word ReadWord();
    // Appends up to `count` bytes to `to`, a piece at a time: what it takes is what
    // the block holds, whatever the count says.
    std::size_t ReadInto(std::vector<std::uint8_t>& to, std::size_t count);
    bool ReadByte(std::uint8_t& byte) { return Take(&byte, 1) == 1; }

    // The bytes after the walk, counted, not kept; `more` when the count stopped at
    // kTailLimit with bytes still to come.
    std::size_t CountRest(bool& more);

private:
    std::size_t Take(std::uint8_t* to, std::size_t count);

    ByteSource& source_;
    std::size_t at_ = 0;
    bool ended_ = false;
};

}  // namespace blockcheck
