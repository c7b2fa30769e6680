/*
 * Keeps a song in memory and answers the two questions asked of it: which names are listed, and
 * where a name's record lies. The constructor fills names, sizes and records for one machine more
 * than the song has, and ListIn decides which of them are listed. ListMachineNames hands out
 * pointers into the name buffer itself, so that FindMachine can turn them back into an index.
 */
#include "bench/bench_host.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr std::uint8_t kForgotten = 0xA5;  // a mute byte no song of the benchmarks holds

// The same shuffle on every computer: the draw is written out instead of left to the
// standard library's distributions, whose results may differ between libraries.
void Shuffle(std::vector<std::size_t>& listing) {
    std::mt19937 random(20240611);
    for (std::size_t i = listing.size(); i > 1; --i) std::swap(listing[i - 1], listing[random() % i]);
}

}  // namespace

BenchHost::BenchHost(std::size_t machines)
    : ServicesDouble(kVersion, this),
      machines_(machines), names_((machines + 1) * kStride), sizes_(machines + 1), records_(machines + 1 + 256) {
    for (std::size_t i = 0; i <= machines; ++i) {
        char* name = &names_[i * kStride];
        // The text is 13 characters up to index 99999, 14 with its zero, within the stride of 16.
        const int length = std::snprintf(name, kStride, "Machine %05zu", i);
        sizes_[i] = length + 1;
        records_[MuteByteIndex(i)] = SongMuteByte(i);
        // The keys are views into names_, so that buffer must not be resized afterwards.
        byName_.emplace(std::string_view(name, static_cast<std::size_t>(length)), i);
    }
    ListIn(Order::Stored);
    KeepOwnRecordAt(reinterpret_cast<HostMachine*>(ownRecord_.data()));
}

void BenchHost::ListIn(Order order) {
    listing_.resize(machines_);
    for (std::size_t i = 0; i < machines_; ++i) listing_[i] = order == Order::Reversed ? machines_ - 1 - i : i;
    // For 8 machines the middle is 4: OneMissing lists 0 1 2 3 5 6 7, OneUnmatched 0 1 2 3 8 4 5 6
    // 7.
    const auto middle = listing_.begin() + static_cast<std::ptrdiff_t>(machines_ / 2);
    switch (order) {
        case Order::Stored:
        case Order::Reversed: break;
        case Order::Shuffled: Shuffle(listing_); break;
        case Order::OneMissing: listing_.erase(middle); break;
        case Order::OneUnmatched: listing_.insert(middle, machines_); break;
    }
}

void BenchHost::ForgetMuteBytes() noexcept {
    for (std::size_t i = 0; i <= machines_; ++i) records_[MuteByteIndex(i)] = kForgotten;
}

std::size_t BenchHost::MachinesWithSongMuteByte() const noexcept {
    std::size_t count = 0;
    for (std::size_t i = 0; i <= machines_; ++i)
        count += records_[MuteByteIndex(i)] == SongMuteByte(i);
    return count;
}

void BenchHost::ListMachineNames(DataOutput* sink) {
    for (const std::size_t i : listing_) sink->Write(&names_[i * kStride], sizes_[i]);
}

HostMachine* BenchHost::FindMachine(const char* name) {
    const auto address = reinterpret_cast<std::uintptr_t>(name);
    const auto base = reinterpret_cast<std::uintptr_t>(names_.data());
    std::size_t index;
    // A pointer into names_ at a multiple of the stride needs no lookup; any other is searched by
    // its text, and an unknown name gives null.
    if (address >= base && address - base < names_.size() && (address - base) % kStride == 0) {
        index = (address - base) / kStride;
    } else {
        const auto found = byName_.find(name);
        if (found == byName_.end()) return nullptr;
        index = found->second;
    }
    return reinterpret_cast<HostMachine*>(records_.data() + index);
}

template class kit::BasicInputStream<DataInput, kit::Streaming::Bare>;
template class kit::BasicOutputStream<DataOutput, kit::Streaming::Bare>;
