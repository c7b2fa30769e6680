/*
 * Splits the fuzzer's bytes into the names of a song and plays the host for it, checking how its
 * services are called. The constructor builds the song and its listing; ListMachineNames writes
 * the names one by one and keeps the current one in listed_, the only name FindMachine accepts.
 * FuzzFailure prints the story last set, if there is one, and aborts.
 */
#include "fuzz/fuzz_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host_machine.h"

namespace {

const std::string* story = nullptr;

}  // namespace

// Only the pointer is kept, so the string must outlive its use here; null takes the story away
// again.
void SetFailureStory(const std::string* told) noexcept { story = told; }
const std::string* FailureStory() noexcept { return story; }

void RequireEveryCountPositive(const std::vector<std::int32_t>& counts, const char* what) noexcept {
    for (const std::int32_t count : counts) Require(count > 0, what);
}

void FuzzFailure(const char* what) noexcept {
    std::fprintf(stderr, "keeper fuzz check failed: %s\n", what);
    if (story) std::fprintf(stderr, "what the run did, up to the failed check:\n%s", story->c_str());
    std::abort();
}

FuzzHost::FuzzHost(HostKind hostKind, std::span<const std::uint8_t> data)
    : ServicesDouble(hostKind == HostKind::Services ? 2 : hostKind == HostKind::FixedPlace ? 1 : 0,
                     hostKind == HostKind::FixedPlace ? nullptr : this),
      kind(hostKind) {
    KeepOwnRecordAt(reinterpret_cast<HostMachine*>(ownRecord_.data()));
    position = 0x5A5A5A5A;  // set through the services on a host of version 2
    constexpr std::size_t kMostListed = 64;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= data.size() && listing.size() < kMostListed; ++i) {
        // The end of the data closes a name as a zero byte does: A 0 A 0 B lists A, A and B, and
        // empty data lists one empty name.
        if (i < data.size() && data[i] != 0) continue;
        std::string name(reinterpret_cast<const char*>(data.data()) + start, i - start);
        start = i + 1;
        // A repeated name is listed again but stays one machine, so A, A, B become the indices 0,
        // 0, 1.
        const auto [it, fresh] = byName_.try_emplace(name, song.size());
        if (fresh) {
            Machine machine{name, {}, name.size() % 4 != 3};  // some names the host cannot find
            // With at most 64 machines the xor gives each its own byte at either place: index 3
            // gets 0xA3 here and 0x53 below.
            machine.record[233] = static_cast<std::uint8_t>(0xA0 ^ song.size());
            machine.record[253] = static_cast<std::uint8_t>(0x50 ^ song.size());
            song.push_back(std::move(machine));
        }
        listing.push_back(it->second);
    }
    // The names come in about the order they are stored in; the old host lists them
    // the other way round, so that restores also leave stored order at once.
    if (kind == HostKind::FixedPlace) std::reverse(listing.begin(), listing.end());
}

std::uint8_t& FuzzHost::MuteOf(Machine& machine) noexcept { return machine.record[MuteByteOffset(version)]; }

void FuzzHost::ListMachineNames(DataOutput* sink) {
    Require(listed_ == nullptr, "ListMachineNames is not re-entered");
    ++listings;
    // Writes the sink must ignore, whatever the text at the buffer.
    sink->Write(nullptr, 5);
    if (!listing.empty()) {
        const std::string& first = song[listing.front()].name;
        sink->Write(first.c_str(), 0);
        sink->Write(first.c_str(), -1);
    }
    for (const std::size_t index : listing) {
        const std::string& name = song[index].name;
        listed_ = name.c_str();
        sink->Write(listed_, static_cast<std::int32_t>(name.size() + 1));
    }
    listed_ = nullptr;
}

HostMachine* FuzzHost::FindMachine(const char* name) {
    // The address is compared, not the text, so even an equal copy of the name fails the check.
    Require(listed_ != nullptr && name == listed_, "FindMachine is asked only for the name being listed");
    ++finds;
    Machine& machine = song[byName_.at(name)];
    return machine.findable ? reinterpret_cast<HostMachine*>(machine.record.data()) : nullptr;
}

void FuzzHost::SetPosition(std::int32_t value) {
    ++positionSets;
    ServicesDouble::SetPosition(value);
}
