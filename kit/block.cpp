/*
 * Appends bytes to one growing vector; each builder call returns the same Block, so the order of a
 * chain is the layout. Cut and Damage alter only what was appended before them. The free functions
 * read and write single words in place, in the processor's own byte order.
 */
#include "kit/block.h"

#include <cstring>

namespace kit {

Block& Block::Word(std::int32_t value) {
    const auto word = static_cast<std::uint32_t>(value);
    // Shifting an unsigned copy and keeping the low byte turns 1001 into 233, 3, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    return *this;
}

Block& Block::Record(const std::string& name, std::uint8_t mute) {
    return RecordDeclaring(static_cast<std::int32_t>(name.size() + 1), name + '\0', mute);
}

Block& Block::RecordDeclaring(std::int32_t count, const std::string& nameBytes, std::uint8_t mute) {
    Word(count);
    bytes.insert(bytes.end(), nameBytes.begin(), nameBytes.end());
    bytes.push_back(mute);
    return *this;
}

Block& Block::Raw(const std::vector<std::uint8_t>& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
}

Block& Block::RawRecord(const std::vector<std::uint8_t>& nameBytes, std::uint8_t mute) {
    Word(static_cast<std::int32_t>(nameBytes.size()));
    Raw(nameBytes);
    bytes.push_back(mute);
    return *this;
}

Block& Block::Cut(std::size_t size) {
    if (size < bytes.size()) bytes.resize(size);
    return *this;
}

Block& Block::Damage(std::mt19937& random) {
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
        // An empty block draws no position, and 0 still suits an insertion or a cut.
        const std::size_t at = bytes.empty() ? 0 : random() % bytes.size();
        switch (random() % 4) {
        case 0: if (!bytes.empty()) bytes[at] = static_cast<std::uint8_t>(random()); break;
        // A remainder of 0 wraps round in unsigned arithmetic, and the cast leaves 255.
        case 1: if (!bytes.empty()) bytes[at] = static_cast<std::uint8_t>(random() % 3 - 1); break;
        case 2:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
            break;
        case 3: bytes.resize(at); break;
        }
    }
    return *this;
}

std::int32_t PosOf(const std::vector<std::uint8_t>& block, std::int32_t otherwise) {
    return block.size() < 8 ? otherwise : WordAt(block.data() + 4);
}

std::int32_t WordAt(const void* address) {
    std::int32_t value;
    // Copying bytes allows an unaligned address, such as a word that follows a record of odd
    // length.
    std::memcpy(&value, address, sizeof value);
    return value;
}

void SetWordAt(void* address, std::int32_t value) { std::memcpy(address, &value, sizeof value); }

}  // namespace kit
