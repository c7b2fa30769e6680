// The text of the machine's About window: what this instance holds and what its
// load and its last save did, in the musician's words. It is made only of what the
// machine already knows and counts on the way; writing it asks the host nothing
// and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/bounded_text.h"

class PendingList;
struct BlockReading;

struct AboutFacts {
    enum class Start {
        NotYet,  // init has not run
        New,     // init without a block: added to the song since it was loaded
        Loaded,  // init with the song's block
    };
    Start start = Start::NotYet;
    bool restoreRan = false;
    std::int32_t hostVersion = 0;
    bool restoreAtLoadEnd = false;    // the host says when its load has ended; the restore runs then
    bool positionLeftToHost = false;  // the host sets its own position after a load
    const BlockReading& reading;
    const PendingList& pending;       // after the restore: the stored machines nothing matched
    std::size_t restored = 0;         // mute states the restore gave back
    std::size_t matchedNotFound = 0;  // stored machines matched, but not found by the host
    bool saved = false;               // a save has written a block in this instance's life
    std::size_t recorded = 0;         // records of the last save
};

// Enough for every line, with the most names shown at their longest.
constexpr std::size_t kAboutTextSize = 4096;
constexpr std::size_t kAboutNamesShown = 10;
constexpr std::size_t kAboutNameBytesShown = 40;

void WriteAboutText(const AboutFacts& facts, BoundedText& text) noexcept;
