// A host for the benchmarks, cheap enough that the figures measure the machine: the
// song's names lie at a fixed stride, so FindMachine of a listed name is one
// subtraction; the machine records overlap, one byte apart, so that the mute bytes
// of a large song share cache lines instead of costing a miss each (the machine
// touches nothing else of a record). The rest of its services are every double's
// (tests/support/services_double.h), whose checks cost a comparison a call. Its
// streams are the kit's pair, bare: they copy bytes and nothing more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/data_streams.h"
#include "host/host_machine.h"
#include "kit/streams.h"
#include "tests/support/services_double.h"

class BenchHost final : public ServicesDouble {
public:
    // The orders in which ListMachineNames gives the song's names. The last two are the
    // song's own order with one change in the middle: one machine of the song left out
    // of the listing, or one machine added since the save, which matches no stored name.
    enum class Order { Stored, Reversed, Shuffled, OneMissing, OneUnmatched };

    // A song of this many machines, and the added one, listed only in OneUnmatched.
    explicit BenchHost(std::size_t machines);

    void ListIn(Order order);  // the song's own order at first

    // Sets every machine's mute byte to a value no song gives it, so that a restore
    // shows by what it wrote; then counts the machines whose byte is the song's again.
    void ForgetMuteBytes() noexcept;
    std::size_t MachinesWithSongMuteByte() const noexcept;

    void ListMachineNames(DataOutput* sink) override;
    HostMachine* FindMachine(const char* name) override;

private:
    static constexpr std::int32_t kVersion = 2;
    static constexpr std::size_t kStride = 16;  // bytes per name, its zero included

    std::size_t MuteByteIndex(std::size_t machine) const noexcept {
        return machine + static_cast<std::size_t>(MuteByteOffset(kVersion));
    }
    static std::uint8_t SongMuteByte(std::size_t machine) noexcept { return machine & 1; }

    std::size_t machines_;
    std::vector<char> names_;  // machine i's name at i * kStride
    std::vector<std::int32_t> sizes_;
    std::vector<std::uint8_t> records_;  // machine i's record starts at byte i
    std::vector<std::size_t> listing_;
    std::unordered_map<std::string_view, std::size_t> byName_;  // for names the host did not list
    std::array<std::uint8_t, 256> ownRecord_{};
};

// The streams of the benchmarks: the kit's pair, bare, built once (bench_host.cpp).
using BenchInput = kit::BasicInputStream<DataInput, kit::Streaming::Bare>;
using BenchOutput = kit::BasicOutputStream<DataOutput, kit::Streaming::Bare>;
extern template class kit::BasicInputStream<DataInput, kit::Streaming::Bare>;
extern template class kit::BasicOutputStream<DataOutput, kit::Streaming::Bare>;
