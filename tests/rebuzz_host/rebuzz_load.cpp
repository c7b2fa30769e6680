/*
 * Drives a machine through a song load step by step, judging it by the host's call log; Init comes
 * first, then ReadTheRest, then ImportFinished, with one tick count running through them.
 */
#include "tests/rebuzz_host/rebuzz_load.h"

#include "kit/expect.h"

namespace rebuzz {

using namespace kit;

void ReBuzzLoad::Init(const std::vector<std::uint8_t>& block) {
    input_ = InputStream(block);
    keeper_.Init(&input_);
}

void ReBuzzLoad::Ticks(int count) {
    for (int i = 0; i < count; ++i) {
        // Counting from here keeps calls logged during Init or ImportFinished from being charged
        // to a tick.
        const std::size_t before = host_.calls.size();
        keeper_.Tick();
        ++ticks_;
        std::string made;
        for (std::size_t at = before; at < host_.calls.size(); ++at) made += host_.calls[at].name + " ";
        Expect("service calls made by tick " + std::to_string(ticks_), "(none)", made.empty() ? "(none)" : made);
    }
}

void ReBuzzLoad::ReadTheRest(const std::vector<std::pair<SongMachine*, bool>>& hostMuteStates) {
    Ticks(3);
    // Set directly, since going through MuteMachine would log a call and fail ImportFinished's
    // first check.
    for (const auto& [machine, muted] : hostMuteStates) machine->muted = muted;
    Ticks(2);
}

void ReBuzzLoad::ImportFinished() {
    Expect("MuteMachine calls before ImportFinished", 0, host_.Count("MuteMachine"));
    // With no face registered, the closing two ticks are skipped as well.
    if (!ExpectHolds("the face given to RegisterExtension", host_.registeredExtension != nullptr,
                     "one, to call ImportFinished on", "none"))
        return;
    keeper_.ImportFinished(host_.registeredExtension);
    Ticks(2);
}

}  // namespace rebuzz
