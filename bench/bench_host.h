// A host for the benchmarks, cheap enough that the figures measure the machine: the
// song's names lie at a fixed stride, so FindMachine of a listed name is one
// subtraction; the machine records overlap, one byte apart, so that the mute bytes
// of a large song share cache lines instead of costing a miss each (the machine
// touches nothing else of a record); the streams copy into buffers allocated once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/data_streams.h"
#include "host/host_services.h"

class BenchHost final : public HostServices {
public:
    enum class Order { Stored, Reversed };

    explicit BenchHost(std::size_t machines);

    // The order in which ListMachineNames gives the names; the song's own order at first.
    void ListIn(Order order);

    void* ProbeExtendedServices(std::int32_t, std::int32_t) override { return this; }
    void RegisterExtension(MachineOpsExt*) override {}
    HostMachine* ThisMachine() override { return reinterpret_cast<HostMachine*>(ownRecord_.data()); }
    void ApplyMachineSetting(HostMachine*, std::int32_t) override {}
    void ListMachineNames(DataOutput* sink) override;
    HostMachine* FindMachine(const char* name) override;
    std::int32_t HostVersion() override { return 2; }
    std::int32_t GetPosition() override { return position_; }
    void SetPosition(std::int32_t position) override { position_ = position; }

private:
    static constexpr std::size_t kStride = 16;  // bytes per name, its zero included

    std::vector<char> names_;  // machine i's name at i * kStride
    std::vector<std::int32_t> sizes_;
    std::vector<std::uint8_t> records_;  // machine i's record starts at byte i
    std::vector<std::size_t> listing_;
    std::unordered_map<std::string_view, std::size_t> byName_;  // for names the host did not list
    std::array<std::uint8_t, 256> ownRecord_{};
    std::int32_t position_ = 0;
};

class BenchInput final : public DataInput {
public:
    explicit BenchInput(std::span<const std::uint8_t> block) : block_(block) {}
    void Read(void* buffer, std::int32_t count) override;

private:
    std::span<const std::uint8_t> block_;
    std::size_t offset_ = 0;
};

class BenchOutput final : public DataOutput {
public:
    explicit BenchOutput(std::size_t capacity) : bytes_(capacity) {}
    void Write(const void* buffer, std::int32_t count) override;
    void Clear() noexcept { size_ = 0; }
    std::span<const std::uint8_t> Bytes() const noexcept { return {bytes_.data(), size_}; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t size_ = 0;
};
