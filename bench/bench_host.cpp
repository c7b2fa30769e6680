#include "bench/bench_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/host_machine.h"

BenchHost::BenchHost(std::size_t machines)
    : names_(machines * kStride), sizes_(machines), records_(machines + 256) {
    for (std::size_t i = 0; i < machines; ++i) {
        char* name = &names_[i * kStride];
        const int length = std::snprintf(name, kStride, "Machine %05zu", i);
        sizes_[i] = length + 1;
        records_[i + MuteByteOffset(2)] = static_cast<std::uint8_t>(i & 1);
        byName_.emplace(std::string_view(name, static_cast<std::size_t>(length)), i);
    }
    ListIn(Order::Stored);
}

void BenchHost::ListIn(Order order) {
    listing_.resize(sizes_.size());
    for (std::size_t i = 0; i < listing_.size(); ++i)
        listing_[i] = order == Order::Stored ? i : listing_.size() - 1 - i;
}

void BenchHost::ListMachineNames(DataOutput* sink) {
    for (const std::size_t i : listing_) sink->Write(&names_[i * kStride], sizes_[i]);
}

HostMachine* BenchHost::FindMachine(const char* name) {
    const auto address = reinterpret_cast<std::uintptr_t>(name);
    const auto base = reinterpret_cast<std::uintptr_t>(names_.data());
    std::size_t index;
    if (address >= base && address - base < names_.size() && (address - base) % kStride == 0) {
        index = (address - base) / kStride;
    } else {
        const auto found = byName_.find(name);
        if (found == byName_.end()) return nullptr;
        index = found->second;
    }
    return reinterpret_cast<HostMachine*>(records_.data() + index);
}

void BenchInput::Read(void* buffer, std::int32_t count) {
    const std::size_t taken = std::min(block_.size() - offset_, static_cast<std::size_t>(count));
    std::memcpy(buffer, block_.data() + offset_, taken);
    offset_ += taken;
}

void BenchOutput::Write(const void* buffer, std::int32_t count) {
    std::memcpy(bytes_.data() + size_, buffer, static_cast<std::size_t>(count));
    size_ += static_cast<std::size_t>(count);
}
