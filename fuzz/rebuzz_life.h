// The fuzzer's fourth kind of host: the machine loaded in ReBuzz (fuzz/rebuzz_fuzz_host.h)
// and its life there. The input is the block, as for the other kinds, and its bytes
// also make the song (its distinct runs between zero bytes are the machines' names),
// and, read from its end, the life: the import's dictionary of new names, then ticks,
// saves, renames, deletes, new machines of old names, mutes by the musician, moves
// of the position and ImportFinished, as the bytes mark them. Every save and the
// restore are held against a model of what they must do.
#pragma once

#include <cstdint>
#include <span>

// Finds ReBuzz's engine window for the machines of the ReBuzz kind. Called once,
// before any machine of the original host's shape looks for its own windows.
void PrepareReBuzzWindows();

// One load of the input as a song's block in ReBuzz, and the life that it scripts.
void RunInReBuzz(std::span<const std::uint8_t> input);
