/*
 * Plays the host's side of the service table for a test. Each service overridden here logs its
 * call before anything else, and those that answer draw on the song, the probe answer, the version
 * or the position kept in the object. The setters change that same state, so a later getter sees
 * it. Calls to numbered slots never enter this log: the base class keeps them in
 * unexpectedPositions, and StrayCalls reads both lists.
 */
#include "kit/recording_host.h"

#include "kit/hex.h"

namespace kit {

// A pointer at or above 0x80000000 comes out negative, so compare a logged argument with another
// WordOf result, not with an unsigned address.
std::int32_t WordOf(const void* pointer) {
    return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

RecordingHost::RecordingHost(std::int32_t probe, std::int32_t hostVersion, RecordShape shape)
    : song(shape), probeAnswer(probe), version(hostVersion) {}

void RecordingHost::Log(int at, const char* name, std::vector<std::int32_t> args, std::string text) {
    calls.push_back({at, name, std::move(args), std::move(text), this});
}

int RecordingHost::Count(const std::string& name) const { return static_cast<int>(Named(name).size()); }

std::vector<ServiceCall> RecordingHost::Named(const std::string& name) const {
    std::vector<ServiceCall> found;
    for (const ServiceCall& call : calls) {
        if (call.name == name) found.push_back(call);
    }
    return found;
}

std::string RecordingHost::Positions() const {
    std::string text;
    for (const ServiceCall& call : calls) {
        if (!text.empty()) text += ' ';
        text += std::to_string(call.position);
        if (call.position == kFindMachine) text += ":" + call.text;
    }
    return text.empty() ? "(none)" : text;
}

std::string RecordingHost::CallsWithArguments() const {
    std::string text;
    for (const ServiceCall& call : calls) {
        if (!text.empty()) text += ' ';
        text += std::to_string(call.position) + '(';
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            if (i) text += ',';
            // The cast gives the bit pattern: an argument of -2 is passed on as 0xFFFFFFFE.
            text += Hex(static_cast<std::uint32_t>(call.args[i]));
        }
        text += ')';
    }
    return text.empty() ? "(none)" : text;
}

// Logged calls come first and numbered slots after them, each group in call order, so the text
// does not show how the two were interleaved.
std::string RecordingHost::StrayCalls() const {
    std::string text;
    const auto add = [&text](const std::string& call) { text += (text.empty() ? "" : " ") + call; };
    for (const ServiceCall& call : calls)
        if (!OriginalHostCalls(call.position)) add(call.name + " (" + std::to_string(call.position) + ")");
    for (int position : unexpectedPositions) add("position " + std::to_string(position));
    return text.empty() ? "(none)" : text;
}

void* RecordingHost::ProbeExtendedServices(std::int32_t a, std::int32_t b) {
    Log(kProbeExtendedServices, "ProbeExtendedServices", {a, b});
    // Widening through intptr_t keeps the sign, so a probe answer of -1 becomes a pointer with
    // every bit set, and 0 becomes null.
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(probeAnswer));
}

void RecordingHost::RegisterExtension(void* extension) {
    Log(kRegisterExtension, "RegisterExtension", {WordOf(extension)});
    registeredExtension = extension;
}

void* RecordingHost::ThisMachine() {
    Log(kThisMachine, "ThisMachine");
    return song.Own().Address();
}

void RecordingHost::ApplyMachineSetting(void* machine, std::int32_t setting) {
    Log(kApplyMachineSetting, "ApplyMachineSetting", {WordOf(machine), setting});
}

void RecordingHost::ListMachineNames(DataOutput* sink) {
    Log(kListMachineNames, "ListMachineNames", {WordOf(sink)});
    for (const SongMachine& machine : song) {
        // The length counts the closing zero: "Kick" goes out as 5 bytes in one Write. A machine
        // that is not listed is passed over.
        if (machine.listed) sink->Write(machine.name.c_str(), static_cast<std::int32_t>(machine.name.size() + 1));
    }
}

void* RecordingHost::FindMachine(const char* name) {
    Log(kFindMachine, "FindMachine", {WordOf(name)}, name ? name : "");
    SongMachine* machine = song.Find(name);
    // A machine may be in the song and still be hidden: findable false gives the same null as an
    // unknown name.
    return machine && machine->findable ? machine->Address() : nullptr;
}

const char* RecordingHost::GetMachineName(void* machine) {
    Log(kGetMachineName, "GetMachineName", {WordOf(machine)});
    const SongMachine* found = song.OfRecord(machine);
    // The pointer leads into the machine's own name, so it holds only while that name is left
    // unchanged.
    return found ? found->name.c_str() : nullptr;
}

std::int32_t RecordingHost::HostVersion() {
    Log(kHostVersion, "HostVersion");
    return version;
}

std::int32_t RecordingHost::GetPosition() {
    Log(kGetPosition, "GetPosition");
    return position;
}

void RecordingHost::SetPosition(std::int32_t value) {
    Log(kSetPosition, "SetPosition", {value});
    position = value;
}

void RecordingHost::MuteMachine(void* machine, bool mute) {
    Log(kMuteMachine, "MuteMachine", {WordOf(machine), mute ? 1 : 0});
    // A record that is not in the song is logged but changes nothing, and IsMachineMuted answers
    // false for it.
    if (SongMachine* found = song.OfRecord(machine)) found->muted = mute;
}

bool RecordingHost::IsMachineMuted(void* machine) {
    Log(kIsMachineMuted, "IsMachineMuted", {WordOf(machine)});
    const SongMachine* found = song.OfRecord(machine);
    return found && found->muted;
}

void RecordingHost::RemapLoadedMachineName(char* name, std::int32_t size) {
    // The log keeps a copy of the name as it came in; the buffer itself is left as it was.
    Log(kRemapLoadedMachineName, "RemapLoadedMachineName", {WordOf(name), size}, name ? name : "");
}

}  // namespace kit
