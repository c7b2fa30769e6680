/*
 * Prints the host's tables and lines on standard output, and judges a round trip while printing
 * it. The tables size their first column from the names as escaped, then pad each cell to line up.
 * Snapshots hold mute states by place and not by name, so they can be compared only with the same
 * song, its machines in the same order.
 */
#include "tools/demo/host/report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "kit/hex.h"
#include "tools/blockcheck/block_decode.h"
#include "tools/demo/host/session.h"

namespace demo {

namespace {

// Holds the longest heading, "before load" with 11 characters, and a gap of two.
constexpr std::size_t kStateColumn = 13;

// A text that fills or exceeds the width still gets one space, so two cells never run together;
// the rest of that row then shifts right.
std::string Pad(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// Starts from 8, the length of "position", the longest fixed label. Names are measured as escaped,
// because that is how they are printed: with "Kick" as the longest the column is 10 wide.
std::size_t NameWidth(const Song& song) {
    std::size_t width = 8;
    for (const SongMachine& machine : song.Machines()) width = std::max(width, kit::Escaped(machine.name).size());
    return width + 2;
}

}  // namespace

// Adds no line end; the caller's format carries it.
void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void ReportSong(const Song& song) {
    const std::size_t width = NameWidth(song);
    Say("  %s%s\n", Pad("machine", width).c_str(), "mute");
    for (const SongMachine& machine : song.Machines())
        Say("  %s%s%s\n", Pad(kit::Escaped(machine.name), width).c_str(), MuteWord(song.MuteOf(machine)).c_str(),
            song.IsUnderTest(machine) ? "  (machine under test)" : "");
    Say("  %s%d\n", Pad("position", width).c_str(), song.Position());
}

// Walks the song and the snapshot side by side by index. A changed position is not reported here.
void ReportChanges(const Song& song, const Snapshot& before) {
    std::size_t i = 0;
    for (const SongMachine& machine : song.Machines()) {
        const std::uint8_t now = song.MuteOf(machine);
        if (now != before.mutes[i])
            Say("  %s %s -> %s\n", kit::Quoted(machine.name).c_str(), MuteWord(before.mutes[i]).c_str(),
                MuteWord(now).c_str());
        ++i;
    }
}

// For a 22-byte block with version 1001, position 16 and one record, the summary is "version 1001,
// pos 16, 1 record". The number of records is given only when the block's end was found, since a
// cut block has no final count.
void ReportSaved(const std::vector<std::uint8_t>& bytes) {
    const blockcheck::DecodedBlock block = blockcheck::DecodeBlock(bytes.data(), bytes.size());
    std::string summary = "version " + std::to_string(block.version);
    if (block.hasPos) summary += ", pos " + std::to_string(block.pos);
    if (block.hasEnd) {
        const std::size_t records = block.records.size();
        summary += ", " + std::to_string(records) + (records == 1 ? " record" : " records");
    }
    if (!block.Good()) summary += "; a reader would restore nothing or read it otherwise";
    Say("  the machine wrote %zu bytes: %s\n", bytes.size(), summary.c_str());
}

bool ReportRoundTrip(const Song& song, const Snapshot& saved, const Snapshot* beforeLoad, const Snapshot& now) {
    const std::size_t width = NameWidth(song);
    // Inside this helper beforeLoad is the cell's text and hides the snapshot pointer of the same
    // name.
    auto row = [&](const std::string& name, const std::string& atSave, const std::string& beforeLoad,
                   const std::string& afterLoad, const char* verdict) {
        Say("  %s%s%s%s%s\n", Pad(name, width).c_str(), Pad(atSave, kStateColumn).c_str(),
            Pad(beforeLoad, kStateColumn).c_str(), Pad(afterLoad, kStateColumn).c_str(), verdict);
    };
    row("machine", "saved", "before load", "after load", "round trip");
    int lost = 0;
    std::size_t i = 0;
    for (const SongMachine& machine : song.Machines()) {
        // Only the saved and the present state decide; the state before the load is shown for the
        // reader and may be absent, as "-".
        const bool held = now.mutes[i] == saved.mutes[i];
        lost += held ? 0 : 1;
        row(kit::Escaped(machine.name), MuteWord(saved.mutes[i]),
            beforeLoad ? MuteWord(beforeLoad->mutes[i]) : "-", MuteWord(now.mutes[i]), held ? "held" : "LOST");
        ++i;
    }
    const bool positionHeld = now.position == saved.position;
    row("position", std::to_string(saved.position), beforeLoad ? std::to_string(beforeLoad->position) : "-",
        std::to_string(now.position), positionHeld ? "held" : "LOST");
    if (lost == 0 && positionHeld) {
        Say("  round trip held: all %zu mute states and the position are as they were saved\n", song.Size());
        return true;
    }
    Say("  round trip FAILED: %d mute state(s)%s not as saved\n", lost, positionHeld ? "" : " and the position");
    return false;
}

void ReportBox(const kit::SeenBox& box, bool ownedByHost) {
    Say("  the machine's About window \"%s\", %s:\n", box.title.c_str(),
        ownedByHost ? "in front of the host's main window" : "NOT owned by the host's main window");
    // The test is <= so that an empty text still prints one bare row and a closing line break
    // prints an empty last one. "a\n\nb" gives three rows, the middle one bare.
    std::size_t start = 0;
    while (start <= box.text.size()) {
        std::size_t end = box.text.find('\n', start);
        if (end == std::string::npos) end = box.text.size();
        const std::string line = box.text.substr(start, end - start);
        Say("  |%s%s\n", line.empty() ? "" : " ", line.c_str());
        start = end + 1;
    }
}

}  // namespace demo
