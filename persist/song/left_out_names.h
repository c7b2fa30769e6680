// The names that a listing left out, kept as the About window shows them: the first
// few, the first bytes of each with its whole size, and how many in all. Fixed
// room: keeping a name takes no memory and cannot fail.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

class LeftOutNames {
public:
    static constexpr std::size_t kNamesKept = 10;
    static constexpr std::size_t kBytesKept = 40;

    void Clear() noexcept { count_ = 0; }
    void Add(std::string_view name) noexcept {
        if (count_ < kNamesKept) {
            Kept& kept = kept_[count_];
            kept.size = name.size();
            kept.length = name.size() < kBytesKept ? name.size() : kBytesKept;
            std::memcpy(kept.bytes, name.data(), kept.length);
        }
        ++count_;
    }

    std::size_t Count() const noexcept { return count_; }
    // Visits the kept names in the order they were left out: their first bytes and whole size.
    template <typename Visit>
    void ForEach(Visit visit) const {
        const std::size_t kept = count_ < kNamesKept ? count_ : kNamesKept;
        for (std::size_t i = 0; i < kept; ++i) visit(std::string_view(kept_[i].bytes, kept_[i].length), kept_[i].size);
    }

private:
    struct Kept {
        char bytes[kBytesKept];
        std::size_t length;
        std::size_t size;
    };
    Kept kept_[kNamesKept];
    std::size_t count_ = 0;
};

// What one listing left out: the names whose records the host gave but that could
// not be used, and why.
struct LeftOut {
    // Cleared at the start of each listing: only a count and a flag, not the kept names.
    void Clear(bool uncheckedListing) noexcept {
        names.Clear();
        unchecked = uncheckedListing;
    }

    LeftOutNames names;
    // true: the listing held a name too long to ask the host about, so no record
    // could be checked; false: each was the record of a machine that carries
    // another name now, or none.
    bool unchecked = false;
};
