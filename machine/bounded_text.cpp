/*
 * Appends text, numbers and quoted names to a caller's buffer, all through the one Add that takes
 * a character. That Add alone checks the room, keeps the terminating zero and marks the cut; after
 * a cut, later additions change nothing.
 */
#include "machine/bounded_text.h"

BoundedText::BoundedText(char* buffer, std::size_t capacity) noexcept : buffer_(buffer), capacity_(capacity) {
    if (capacity_ > 0) buffer_[0] = '\0';
}

BoundedText& BoundedText::Add(char c) noexcept {
    if (cut_ || capacity_ == 0) return *this;
    // One place stays free for the zero: a capacity of 8 holds 7 characters.
    if (length_ + 1 < capacity_) {
        buffer_[length_++] = c;
        buffer_[length_] = '\0';
        return *this;
    }
    cut_ = true;  // the musician sees that something is missing
    // The dots replace characters already there: "abcdefgh" in a buffer of 8 becomes "abcd...".
    for (std::size_t i = 1; i <= 3 && i <= length_; ++i) buffer_[length_ - i] = '.';
    return *this;
}

BoundedText& BoundedText::Add(std::string_view text) noexcept {
    for (const char c : text) Add(c);
    return *this;
}

BoundedText& BoundedText::Number(std::int64_t value) noexcept {
    // Through the unsigned value, so that the most negative number has its digits too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The largest unsigned 64-bit value has 20 digits; the sign is added separately.
    char digits[20];
    std::size_t count = 0;
    do {
        // Lowest digit first, so 305 is stored as 5, 0, 3 and added backwards.
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) Add('-');
    while (count > 0) Add(digits[--count]);
    return *this;
}

BoundedText& BoundedText::Name(std::string_view bytes, std::size_t shownBytes) noexcept {
    return NameStart(bytes.substr(0, shownBytes), bytes.size());
}

BoundedText& BoundedText::NameStart(std::string_view start, std::size_t size) noexcept {
    static constexpr char kHex[] = "0123456789ABCDEF";
    Add('"');
    for (const char c : start) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            Add('\\').Add(static_cast<char>(byte));
        } else if (byte >= 0x20 && byte < 0x7F) {
            Add(static_cast<char>(byte));
        } else {
            // Always two digits: byte 0x0A becomes \x0A.
            Add("\\x").Add(kHex[byte >> 4]).Add(kHex[byte & 15]);
        }
    }
    Add('"');
    if (start.size() < size) Add("... (").Number(static_cast<std::int64_t>(size - start.size())).Add(" more bytes)");
    return *this;
}

void BoundedText::EndLines() noexcept {
    if (!cut_ && length_ > 0 && buffer_[length_ - 1] == '\n') buffer_[--length_] = '\0';
}
