// Text built into a buffer of fixed size, for what the machine shows the musician.
// It takes no memory and raises nothing: what does not fit is dropped, and a text
// that had to be cut ends in "...". The buffer always holds a zero-terminated text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class BoundedText {
public:
    template <std::size_t N>
    explicit BoundedText(char (&buffer)[N]) noexcept : BoundedText(buffer, N) {}
    BoundedText(char* buffer, std::size_t capacity) noexcept;
    BoundedText(const BoundedText&) = delete;
    BoundedText& operator=(const BoundedText&) = delete;

    BoundedText& Add(std::string_view text) noexcept;
    BoundedText& Add(char c) noexcept;
    BoundedText& Number(std::int64_t value) noexcept;
    // A name in quotes, whatever bytes it holds: printable ASCII as it is, quote and
    // backslash escaped, every other byte as \xNN. Beyond shownBytes bytes the rest
    // is only counted: "Bass"... (12 more bytes).
    BoundedText& Name(std::string_view bytes, std::size_t shownBytes) noexcept;
    // The same for a name of size bytes of which only the first are at hand.
    BoundedText& NameStart(std::string_view start, std::size_t size) noexcept;
    // Drops a line break at the end, so that a text made of whole lines ends with its last.
    void EndLines() noexcept;

    const char* Text() const noexcept { return buffer_; }
    std::string_view View() const noexcept { return {buffer_, length_}; }
    bool Cut() const noexcept { return cut_; }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    bool cut_ = false;
};
