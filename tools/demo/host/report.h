// What the demo host prints: the tables of the song, of a saved block, of a round
// trip and of an About window, names escaped by the kit's printer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/message_box_watch.h"
#include "tools/demo/host/song.h"

namespace demo {

// One printf-style line (or part of one) on standard output.
void Say(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// Each machine with its mute state, then the position.
void ReportSong(const Song& song);
// Each mute byte that changed since before.
void ReportChanges(const Song& song, const Snapshot& before);
// The size of a block the machine wrote and what a reader makes of it.
void ReportSaved(const std::vector<std::uint8_t>& bytes);
// Each state when the block was saved, just before its load (when it was loaded)
// and now; returns whether every one is as saved.
bool ReportRoundTrip(const Song& song, const Snapshot& saved, const Snapshot* beforeLoad, const Snapshot& now);
// The box's title and owner, then its text line by line.
void ReportBox(const kit::SeenBox& box, bool ownedByHost);

}  // namespace demo
