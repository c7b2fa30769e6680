// The host's byte streams over one machine's saved block, each one thiscall position
// (0), and the two that hosts hand out: a block to read at init, and the bytes a
// machine writes at save. The machine's name sink is a DataOutput too: the host writes
// each machine name into it through position 0.
//
// The two streams are the one pair of every program that hands a machine a block or
// takes one from it: over the kit's own declaration of the faces here (InputStream,
// OutputStream), for the programs that drive the built DLL, and over host/'s in the
// programs that build the machine in (tests/support/block_streams.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace kit {

class DataInput {
public:
    virtual void Read(void* buffer, std::int32_t count) = 0;  // 0

protected:
    ~DataInput() = default;
};

class DataOutput {
public:
    virtual void Write(const void* buffer, std::int32_t count) = 0;  // 0

protected:
    ~DataOutput() = default;
};

// What a stream does besides copying bytes. Checked, for the tests: it keeps its own
// copy of the block it reads and the count of every call, since a test holds the
// machine to one Read or Write a value, takes calls of no bytes or fewer and no buffer
// as nothing, ends a reader that never stops at the end of the block, and grows its
// room as a save writes. Bare, for the benchmarks: nothing more, since all of it would
// be timed with the machine. A bare stream reads a block that the caller keeps, writes
// into room reserved beforehand for the whole block, and is given what the machine
// gives a host's stream, a buffer and a count of 0 or more.
enum class Streaming { Checked, Bare };

// A block handed to init. Reading past its end leaves the rest of the buffer as it
// was, as the host does. Checked, a Read of no bytes or fewer, or into no buffer,
// copies nothing; and since a reader that kept reading at the end would never
// return, after kReadsAtTheEnd reads there the program ends with a message instead.
template <class Face, Streaming kStreaming = Streaming::Checked>
class BasicInputStream final : public Face {
public:
    static constexpr int kReadsAtTheEnd = 10000;
    using Block = std::conditional_t<kStreaming == Streaming::Checked, std::vector<std::uint8_t>,
                                     std::span<const std::uint8_t>>;

    explicit BasicInputStream(Block block) : bytes_(std::move(block)) {}

    void Read(void* buffer, std::int32_t count) override {
        const std::size_t left = bytes_.size() - at_;
        if constexpr (kStreaming == Streaming::Checked) {
            reads_.push_back(count);
            if (left == 0) AtTheEnd();
            if (count <= 0 || !buffer || left == 0) return;
        }
        const std::size_t n = std::min(static_cast<std::size_t>(count), left);
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
    }

    // The bytes read so far, of the block's Size().
    std::size_t Consumed() const { return at_; }
    std::size_t Size() const { return bytes_.size(); }
    // The count of every Read, in order.
    const std::vector<std::int32_t>& Reads() const { return reads_; }

private:
    void AtTheEnd() {
        if (++readsAtTheEnd_ <= kReadsAtTheEnd) return;
        std::fprintf(stderr, "input stream: %d reads at the end of the block: the reader does not stop there\n",
                     readsAtTheEnd_);
        std::abort();
    }

    Block bytes_;
    std::size_t at_ = 0;
    std::vector<std::int32_t> reads_;
    int readsAtTheEnd_ = 0;
};

// The bytes a machine writes as its saved block, with the count of every Write when
// checked, where a Write of no bytes or fewer, or from no buffer, adds nothing. The
// bytes go into room (grown by doubling when checked, reserved when bare) that is kept
// when the stream is cleared, so that a save written again and again into the same
// stream only copies its bytes.
template <class Face, Streaming kStreaming = Streaming::Checked>
class BasicOutputStream final : public Face {
public:
    void Write(const void* buffer, std::int32_t count) override {
        const auto n = static_cast<std::size_t>(count);
        if constexpr (kStreaming == Streaming::Checked) {
            writes_.push_back(count);
            if (count <= 0 || !buffer) return;
            if (n > room_.size() - size_) room_.resize(std::max(2 * room_.size(), size_ + n));
        }
        std::memcpy(room_.data() + size_, buffer, n);
        size_ += n;
    }

    // The bytes written, in order.
    std::vector<std::uint8_t> Bytes() const {
        return {room_.begin(), room_.begin() + static_cast<std::ptrdiff_t>(size_)};
    }
    std::size_t Size() const { return size_; }
    // The count of every Write, in order.
    const std::vector<std::int32_t>& Writes() const { return writes_; }
    // Room for this many bytes, made now: a bare stream's room for its whole block.
    void Reserve(std::size_t bytes) {
        if (room_.size() < bytes) room_.resize(bytes);
    }
    // Forgets what was written, and keeps the room.
    void Clear() {
        size_ = 0;
        writes_.clear();
    }

private:
    std::vector<std::uint8_t> room_;
    std::size_t size_ = 0;
    std::vector<std::int32_t> writes_;
};

using InputStream = BasicInputStream<DataInput>;
using OutputStream = BasicOutputStream<DataOutput>;

}  // namespace kit
