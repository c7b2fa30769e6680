// The text of the machine's About window: what this instance holds and what its
// load and its last save did, in the musician's words. It is made only of what the
// machine already knows and counts on the way; writing it asks the host nothing
// and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/bounded_text.h"
#include "persist/song/left_out_names.h"

class PendingList;
struct BlockReading;
struct HostProfile;

struct AboutFacts {
    enum class Start {
        NotYet,  // init has not run
        New,     // init without a block: added to the song since it was loaded
        Loaded,  // init with the song's block
    };
    Start start = Start::NotYet;
    bool restoreRan = false;
    const HostProfile& host;          // what init learnt of the host; its version unknown before init
    const BlockReading& reading;
    bool positionTook = false;        // init set the block's position, and the host's is it now
    const PendingList& pending;       // after the restore: the stored machines nothing matched
    std::size_t restored = 0;         // mute states the restore gave back
    std::size_t matchedNotFound = 0;  // stored machines matched, but not found by the host
    std::size_t notRenamed = 0;       // stored machines left out of the restore: no memory for their new names
    const LeftOut& restoreLeftOut;    // matched, but the host's record could not be used
    bool saved = false;               // a save has written a block in this instance's life
    std::size_t recorded = 0;         // records of the last save
    const LeftOut& saveLeftOut;       // of the last save: listed, but the host's record could not be used
};

// Enough for every line, with the most names shown at their longest.
constexpr std::size_t kAboutTextSize = 4096;
constexpr std::size_t kAboutNamesShown = LeftOutNames::kNamesKept;
constexpr std::size_t kAboutNameBytesShown = LeftOutNames::kBytesKept;

void WriteAboutText(const AboutFacts& facts, BoundedText& text) noexcept;
