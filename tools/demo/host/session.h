// A song session as a person writes it: the song's machines with their mute
// states, the host version, and a script of steps. The whole file is checked
// before any step runs, so a faulty session does nothing at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/bounded_file.h"

namespace demo {

// A session is a script that a person writes: a few hundred lines at most.
constexpr kit::FileKind kSessionFile{"session file", 4 * 1024 * 1024};

constexpr std::uint8_t kUnmuted = 0;
constexpr std::uint8_t kMuted = 1;

struct MachineDecl {
    std::string name;
    std::uint8_t mute = kUnmuted;  // the byte the host keeps in the machine's record
    int line = 0;
};

enum class StepKind {
    Position,         // position N: the host position becomes N
    Mute,             // mute NAME on|off|byte N
    Save,             // save FILE: the machine saves its block into FILE
    Load,             // load FILE: a fresh machine replaces the current one and reads FILE
    Tick,             // tick [COUNT]
    List,             // list: the table of machines and the position
    Verify,           // verify FILE: states now against the states when FILE was saved
    ExpectMute,       // expect NAME muted|unmuted|byte N
    ExpectPosition,   // expect position N
    ExpectRepainted,  // expect repainted: the last tick step repainted the machine view
    Rename,           // rename OLD NEW: the musician renames a machine of the song
    About,            // about: the musician picks "&About..." from the machine's menu
};

struct Step {
    StepKind kind = StepKind::List;
    int line = 0;
    std::string text;         // the machine name or the block file
    std::string newName;      // rename: the name the machine gets
    std::int32_t value = 0;   // position, tick count
    std::uint8_t mute = 0;
};

struct Session {
    std::string fileName;
    std::int32_t hostVersion = 2;
    std::vector<MachineDecl> machines;
    std::vector<Step> steps;
};

// Whether a block file that no earlier step saves can be loaded already: "" when it
// can, else why not, in one line that names it.
using BlockReadable = std::function<std::string(const std::string& file)>;

// On failure returns false and sets error to one line, "file:line: message".
bool ParseSession(const std::string& fileName, const std::string& text, const BlockReadable& blockReadable,
                  Session& session, std::string& error);

// Reads and parses a session file; a file that cannot be read is an error too, its
// line naming the file.
bool LoadSession(const std::string& path, const BlockReadable& blockReadable, Session& session, std::string& error);

// How a mute byte reads in tables and in sessions: "muted", "unmuted" or "byte N".
std::string MuteWord(std::uint8_t mute);

}  // namespace demo
