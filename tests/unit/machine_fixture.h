// What the machine tests share: machines that end as the host ends them, a clean
// host memory and desktop for every test, and readable views of a machine's state
// and of the host's calls.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kit/block.h"
#include "machine/host_windows.h"
#include "machine/keeper_machine.h"
#include "persist/pending/pending_list.h"
#include "tests/support/block_streams.h"
#include "tests/support/fake_host_memory.h"
#include "tests/support/host_double.h"
#include "tests/support/keeper_machine_probe.h"

using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;
using Probe = KeeperMachineProbe;

// Runs of calls, one after another.
template <typename... More>
Calls Join(Calls calls, const More&... more) {
    (calls.insert(calls.end(), more.begin(), more.end()), ...);
    return calls;
}

// Ends a machine through its destroy position, freeing it, as the host does.
struct DestroyMachine {
    void operator()(KeeperMachine* machine) const noexcept { machine->Destroy(1); }
};
using MachinePtr = std::unique_ptr<KeeperMachine, DestroyMachine>;

// A pending entry as a test compares it: all n stored bytes and the mute byte.
using Entry = std::pair<std::string, int>;

inline std::vector<Entry> EntriesOf(const PendingList& list) {
    std::vector<Entry> entries;
    list.ForEach([&](const PendingEntry& entry) {
        entries.emplace_back(std::string(entry.name, static_cast<std::size_t>(entry.size)), entry.mute);
    });
    return entries;
}

// Zero-terminated names as the machine stores them: the text and its zero byte.
inline std::string Stored(const std::string& text) { return text + std::string(1, '\0'); }

// The block of a save that recorded these (stored name, mute byte) records, each
// name exactly as its stored bytes stand.
inline Bytes FullBlock(std::int32_t position, const std::vector<Entry>& records) {
    kit::Block block;
    block.Version().Pos(position);
    for (const auto& [name, mute] : records)
        block.RecordDeclaring(static_cast<std::int32_t>(name.size()), name, static_cast<std::uint8_t>(mute));
    return block.Terminator().bytes;
}

// A block as a full save writes it: the position, then one record per (name, mute
// byte), each name with its zero.
inline Bytes BlockOf(std::int32_t position, const std::vector<std::pair<std::string, int>>& records) {
    kit::Block block;
    block.Version().Pos(position);
    for (const auto& [name, mute] : records) block.Record(name, static_cast<std::uint8_t>(mute));
    return block.Terminator().bytes;
}

// The calls of init on a host that offers the extended services, in their order,
// before it reads the block.
inline std::vector<std::string> InitCalls(const HostDouble& host, KeeperMachine& machine) {
    return {
        "ThisMachine()",
        "ApplyMachineSetting(" + PointerText(host.ownRecord.data()) + ", 0)",
        "RegisterExtension(" + PointerText(Probe::ExtendedFace(machine)) + ")",
        "ProbeExtendedServices(-2, -2)",
        "HostVersion()",
    };
}

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatform(); }
    void TearDown() override { ResetPlatform(); }

    // Constructed with this test's own window handles, or with the given ones (a
    // process of its own), the services filled in; not yet initialised.
    MachinePtr Create(HostDouble& host) { return Create(host, windows); }
    static MachinePtr Create(HostDouble& host, HostWindows& processWindows) {
        MachinePtr machine(new (std::nothrow) KeeperMachine(processWindows));
        if (!machine) std::abort();  // a test machine is a few hundred bytes
        machine->services = &host;
        return machine;
    }

    // A new machine: init without a block.
    MachinePtr Fresh(HostDouble& host) { return Fresh(host, windows); }
    static MachinePtr Fresh(HostDouble& host, HostWindows& processWindows) {
        MachinePtr machine = Create(host, processWindows);
        machine->Init(nullptr);
        return machine;
    }

    // A machine of a loaded song: init with this block.
    MachinePtr Loaded(HostDouble& host, const Bytes& block) { return Loaded(host, block, windows); }
    static MachinePtr Loaded(HostDouble& host, const Bytes& block, HostWindows& processWindows) {
        MachinePtr machine = Create(host, processWindows);
        BlockInputStream input(block);
        machine->Init(&input);
        return machine;
    }

    static Bytes Saved(KeeperMachine& machine) {
        BlockOutputStream output;
        machine.Save(&output);
        return output.Bytes();
    }

    // The host's calls made since the given count.
    static Calls CallsSince(const HostDouble& host, std::size_t count) {
        return {host.calls.begin() + static_cast<std::ptrdiff_t>(count), host.calls.end()};
    }

    // The host's calls by name alone, for runs compared with each other: the calls
    // that pass a pointer pass each run's own objects.
    static Calls CallNames(const HostDouble& host) {
        Calls names;
        for (const std::string& call : host.calls) names.push_back(call.substr(0, call.find('(')));
        return names;
    }

    HostWindows windows;

private:
    static void ResetPlatform() {
        fake_host_memory::Reset();
#ifndef _WIN32
        fake_desktop::Reset();
#endif
    }
};
