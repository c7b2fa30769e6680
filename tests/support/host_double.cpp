/*
 * Simulates a host on top of one vector, song: each service call is logged as text first, then
 * answered from song or passed on to the base class. A machine handle given out is the address of
 * the record bytes inside its song entry, and OfRecord turns it back into the entry by comparing
 * addresses. Deleted entries stay in song, so their handles are still recognized and the indices
 * in remembered stay right.
 */
#include "tests/support/host_double.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "host/host_machine.h"

std::string PointerText(const void* pointer) {
    std::ostringstream text;
    text << pointer;
    return text.str();
}

std::array<std::uint8_t, 256> HostDouble::ReBuzzRecordPattern() {
    std::array<std::uint8_t, 256> pattern{};
    // The remainder runs from 0 to 0x4F, so the bytes run from 0xA0 to 0xEF and start over: index
    // 79 gives 0xEF, index 80 gives 0xA0.
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(0xA0 + i % 0x50);
    return pattern;
}

HostDouble::HostDouble(std::int32_t hostVersion, HostShape hostShape)
    : ServicesDouble(hostVersion, reinterpret_cast<void*>(1)), shape(hostShape) {
    if (shape == HostShape::ReBuzz) ownRecord = ReBuzzRecordPattern();
    // ownRecord is constructed only after the base, so its address is handed over here and not in
    // the initializer list.
    KeepOwnRecordAt(reinterpret_cast<HostMachine*>(ownRecord.data()));
}

// The reference, like a record handle, holds only until song reallocates, which a later Add can
// cause.
HostDouble::Machine& HostDouble::Add(const std::string& name, std::uint8_t mute) {
    song.push_back({name, {}, true});
    if (shape == HostShape::ReBuzz) {
        song.back().record = ReBuzzRecordPattern();
        song.back().muted = mute != 0;
    } else {
        // Stored as given, so 0x80 stays 0x80; the ReBuzz branch keeps only zero or nonzero.
        song.back().record[MuteByteOffset(version)] = mute;
    }
    return song.back();
}

// Matches deleted machines too; callers that need a living one check the flag themselves.
HostDouble::Machine* HostDouble::OfRecord(HostMachine* record) {
    for (Machine& machine : song)
        if (reinterpret_cast<HostMachine*>(machine.record.data()) == record) return &machine;
    return nullptr;
}

std::string HostDouble::NameOfRecord(HostMachine* record) {
    const Machine* machine = OfRecord(record);
    if (!machine) return "unknown record " + PointerText(record);
    return machine->deleted ? "deleted " + machine->name : machine->name;
}

HostDouble::Machine* HostDouble::Named(const std::string& name) {
    for (Machine& machine : song)
        if (!machine.deleted && machine.name == name) return &machine;
    return nullptr;
}

// The name must belong to a machine still in the song. remembered is left as it is, so the old
// name goes on leading to this record.
void HostDouble::Rename(const std::string& from, const std::string& to) { Named(from)->name = to; }

void HostDouble::Delete(const std::string& name) { Named(name)->deleted = true; }

// Under the ReBuzz shape this is a mere pattern byte; the state is in muted.
std::uint8_t& HostDouble::MuteOf(const std::string& name) { return Named(name)->record[MuteByteOffset(version)]; }

std::vector<std::string> HostDouble::CallsNamed(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.compare(0, name.size() + 1, name + "(") == 0) found.push_back(call);
    return found;
}

void* HostDouble::ProbeExtendedServices(std::int32_t a, std::int32_t b) {
    calls.push_back("ProbeExtendedServices(" + std::to_string(a) + ", " + std::to_string(b) + ")");
    return ServicesDouble::ProbeExtendedServices(a, b);
}

void HostDouble::RegisterExtension(MachineOpsExt* extension) {
    calls.push_back("RegisterExtension(" + PointerText(extension) + ")");
    ServicesDouble::RegisterExtension(extension);
}

HostMachine* HostDouble::ThisMachine() {
    calls.push_back("ThisMachine()");
    return ServicesDouble::ThisMachine();
}

void HostDouble::ApplyMachineSetting(HostMachine* machine, std::int32_t setting) {
    calls.push_back("ApplyMachineSetting(" + PointerText(machine) + ", " + std::to_string(setting) + ")");
    ServicesDouble::ApplyMachineSetting(machine, setting);
}

void HostDouble::ListMachineNames(DataOutput* sink) {
    calls.push_back("ListMachineNames(" + PointerText(sink) + ")");
    sinks.push_back(sink);
    if (lister) {
        lister(*sink);
        return;
    }
    std::vector<std::string> names = listing;
    if (names.empty())
        for (const Machine& machine : song)
            if (!machine.deleted) names.push_back(machine.name);
    // The count includes the terminating zero: "Kick" goes out as 5 bytes.
    for (const std::string& name : names) sink->Write(name.c_str(), static_cast<std::int32_t>(name.size() + 1));
}

HostMachine* HostDouble::FindMachine(const char* name) {
    calls.push_back(std::string("FindMachine(") + name + ")");
    for (std::size_t i = 0; i < song.size(); ++i) {
        const Machine& machine = song[i];
        if (machine.deleted || !machine.findable || machine.name != name) continue;
        std::size_t given = i;
        // try_emplace leaves an existing entry alone. If Kick at index 0 was found, then renamed
        // Bass, and a new Kick added at 1, the loop stops at 1 but record 0 is given, whose name
        // is now Bass.
        if (shape == HostShape::ReBuzz) given = remembered.try_emplace(name, i).first->second;
        return reinterpret_cast<HostMachine*>(song[given].record.data());
    }
    return nullptr;
}

std::int32_t HostDouble::HostVersion() {
    calls.push_back("HostVersion()");
    return ServicesDouble::HostVersion();
}

std::int32_t HostDouble::GetPosition() {
    calls.push_back("GetPosition()");
    return ServicesDouble::GetPosition();
}

void HostDouble::SetPosition(std::int32_t value) {
    calls.push_back("SetPosition(" + std::to_string(value) + ")");
    ServicesDouble::SetPosition(value);
}

void HostDouble::MuteMachine(HostMachine* machine, bool mute) {
    calls.push_back("MuteMachine(" + NameOfRecord(machine) + ", " + (mute ? "true" : "false") + ")");
    Machine* found = OfRecord(machine);
    if (!found || found->deleted) return;
    if (shape == HostShape::ReBuzz) {
        found->muted = mute;
    } else {
        // Overwrites the whole byte, so muting a machine that holds 0x80 leaves 1.
        found->record[MuteByteOffset(version)] = mute ? 1 : 0;
    }
}

bool HostDouble::IsMachineMuted(HostMachine* machine) {
    calls.push_back("IsMachineMuted(" + NameOfRecord(machine) + ")");
    Machine* found = OfRecord(machine);
    // A deleted machine answers false even if its muted flag is still set.
    if (!found || found->deleted) return false;
    if (shape == HostShape::ReBuzz) return found->muted;
    return found->record[MuteByteOffset(version)] != 0;
}

const char* HostDouble::GetMachineName(HostMachine* machine) {
    calls.push_back("GetMachineName(" + NameOfRecord(machine) + ")");
    Machine* found = OfRecord(machine);
    return found && !found->deleted ? found->name.c_str() : "";
}

void HostDouble::RemapLoadedMachineName(char* name, std::int32_t size) {
    calls.push_back(std::string("RemapLoadedMachineName(") + name + ", " + std::to_string(size) + ")");
    if (remapper) {
        remapper(name, size);
        return;
    }
    const auto renamed = renames.find(name);
    // A size of 0 must stop here, since size - 1 would become a huge unsigned length below.
    if (renamed == renames.end() || size <= 0) return;
    // Leaves room for the zero: "Kick | 2" with size 6 copies 5 characters, "Kick ", and ends at
    // index 5.
    const std::size_t length = std::min(renamed->second.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(name, renamed->second.data(), length);
    name[length] = '\0';
}
