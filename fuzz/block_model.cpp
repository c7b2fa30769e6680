#include "fuzz/block_model.h"

#include <algorithm>

namespace {

// A stored name longer than this is damage: the reading ends at its count.
constexpr std::int32_t kLongestName = 64 * 1024;

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> block) : block_(block) {}

    std::size_t Offset() const noexcept { return offset_; }

    // Little-endian; the bytes past the end stay 0.
    std::int32_t Word() noexcept {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32 && offset_ < block_.size(); shift += 8)
            value |= static_cast<std::uint32_t>(block_[offset_++]) << shift;
        return static_cast<std::int32_t>(value);
    }

    std::uint8_t Byte() noexcept { return offset_ < block_.size() ? block_[offset_++] : 0; }

    // n bytes up to the first zero; bytes past the end are zero, so a name cut off by
    // the end of the block ends there.
    std::string Text(std::int32_t n) noexcept {
        const std::size_t taken = std::min(block_.size() - offset_, static_cast<std::size_t>(n));
        const auto first = block_.begin() + static_cast<std::ptrdiff_t>(offset_);
        const auto zero = std::find(first, first + static_cast<std::ptrdiff_t>(taken), std::uint8_t{0});
        offset_ += taken;
        return std::string(first, zero);
    }

private:
    std::span<const std::uint8_t> block_;
    std::size_t offset_ = 0;
};

}  // namespace

BlockModel ReadBlockModel(std::span<const std::uint8_t> block) {
    BlockModel model;
    Cursor cursor(block);
    const std::int32_t version = cursor.Word();
    if (version >= 1000) {
        if (version == 1001) model.position = cursor.Word();
        for (std::int32_t n = cursor.Word(); n > 0 && n <= kLongestName; n = cursor.Word()) {
            ModelEntry entry;
            entry.size = n;
            entry.readBeforeName = cursor.Offset();
            entry.text = cursor.Text(n);
            entry.mute = cursor.Byte();
            model.entries.push_back(std::move(entry));
        }
    }
    model.read = cursor.Offset();
    return model;
}
