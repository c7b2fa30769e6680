// The host's byte streams over one machine's saved block, each one thiscall position
// (0), and the two that the host programs hand out: a block to read at init, and
// the bytes a machine writes at save. The machine's name sink is a DataOutput too:
// the host writes each machine name into it through position 0.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A block handed to init. Reading past its end leaves the rest of the buffer as it was.
class InputStream final : public DataInput {
public:
    explicit InputStream(std::vector<std::uint8_t> block) : bytes_(std::move(block)) {}
    void Read(void* buffer, std::int32_t count) override;

    std::size_t Consumed() const { return at_; }
    // The count of every Read, in order.
    const std::vector<std::int32_t>& Reads() const { return reads_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::vector<std::int32_t> reads_;
};

// The bytes a machine writes as its saved block, with the count of every Write.
class OutputStream final : public DataOutput {
public:
    void Write(const void* buffer, std::int32_t count) override;

    std::vector<std::uint8_t> bytes;
    std::vector<std::int32_t> writes;
};

}  // namespace kit
