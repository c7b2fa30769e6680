// A host for the fuzzer: a song whose machine names are drawn from the fuzz input,
// and services that check how the machine calls them (the rules of every double,
// tests/support/services_double.h, and those of its listing). Every check failure
// aborts, so that libFuzzer keeps the input that caused it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/data_streams.h"
#include "tests/support/services_double.h"

[[noreturn]] void FuzzFailure(const char* what) noexcept;
[[noreturn]] inline void FuzzFailure(const std::string& what) noexcept { FuzzFailure(what.c_str()); }
inline void Require(bool holds, const char* what) noexcept {
    if (!holds) FuzzFailure(what);
}
// The counts of a stream's calls (BlockInputStream::Reads, BlockOutputStream::writes):
// every read asks for a byte or more, every write gives one or more.
void RequireEveryCountPositive(const std::vector<std::int32_t>& counts, const char* what) noexcept;
// What the run has done so far, one step a line, printed after a failed check so
// that a failing input reads as the story it tells; null while there is none.
void SetFailureStory(const std::string* story) noexcept;
const std::string* FailureStory() noexcept;

// The three kinds of host of the original host's shape a block may meet, each run
// on every input; ReBuzz's, the fourth, is fuzz/rebuzz_fuzz_host.h.
enum class HostKind {
    Services,    // version 2: position through the services, mute byte 233
    FixedPlace,  // no extended services, so version 1: position in fixed memory, mute byte 253
    Unversioned, // reports version 0: the position in fixed memory, save writes the empty block
};

class FuzzHost final : public ServicesDouble {
public:
    struct Machine {
        std::string name;
        std::array<std::uint8_t, 256> record{};  // the mute byte at 233 or 253
        bool findable = true;
    };

    // Every run of bytes between zero bytes of data becomes one listed name, in
    // order (the old host's listing reversed), repeats included; the song holds each
    // distinct name once.
    FuzzHost(HostKind kind, std::span<const std::uint8_t> data);

    HostKind kind;
    std::vector<Machine> song;
    std::vector<std::size_t> listing;  // indices into song
    int listings = 0;
    int positionSets = 0;
    std::size_t finds = 0;  // FindMachine calls

    std::uint8_t& MuteOf(Machine& machine) noexcept;

    void ListMachineNames(DataOutput* sink) override;
    HostMachine* FindMachine(const char* name) override;
    void SetPosition(std::int32_t value) override;  // counted

protected:
    void Fault(const char* what) override { FuzzFailure(what); }

private:
    std::unordered_map<std::string, std::size_t> byName_;
    std::array<std::uint8_t, 256> ownRecord_{};
    const char* listed_ = nullptr;  // the name being written into the sink, while listing
};
