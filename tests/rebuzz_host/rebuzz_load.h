// ReBuzz's load of a song, as it runs, for our machine: the song's machines are made
// and given Init first, ours last (it is a control machine) with its block; the audio
// ticks every machine from the moment its Init returned while the rest of the file
// is read (connections, patterns, sequences, then the host's own record of mute
// states, which it applies itself); at the end the host hands the engine the
// dictionary of new names and calls ImportFinished on the UI thread. An open, an
// import and a clone all end so. Each step checks what ReBuzz relies on at that
// moment: no tick calls the host, no MuteMachine comes before ImportFinished.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kit/streams.h"
#include "tests/rebuzz_host/driven_machine.h"
#include "tests/rebuzz_host/rebuzz_host.h"

namespace rebuzz {

class ReBuzzLoad {
public:
    ReBuzzLoad(ReBuzzHost& host, DrivenMachine& keeper) : host_(host), keeper_(keeper) {}

    // Our machine's Init with its block (the dictionary stands as host.newNames holds it).
    void Init(const std::vector<std::uint8_t>& block);
    // Ticks of the audio, each of which must call nothing of the host.
    void Ticks(int count);
    // The rest of the file: ticks, the host's own mute states applied, more ticks.
    void ReadTheRest(const std::vector<std::pair<kit::SongMachine*, bool>>& hostMuteStates = {});
    // ImportFinished at position 45 of the face the machine registered, then the ticks
    // that follow; until it, MuteMachine was never called.
    void ImportFinished();

private:
    ReBuzzHost& host_;
    DrivenMachine& keeper_;
    kit::InputStream input_{{}};
    int ticks_ = 0;
};

}  // namespace rebuzz
