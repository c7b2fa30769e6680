// Fuzzes the saved block: any bytes are handed to init as a song's block, the
// names drawn from the same bytes are listed through the restore (on the second
// tick) and two saves, and the machine is destroyed. Each input meets the three
// kinds of host, and every step is held against a plain reading of the block. The
// About window's text is built at each stage, and stays plain and whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include <windows.h>

#include "fuzz/block_model.h"
#include "fuzz/fuzz_host.h"
#include "machine/about_text.h"
#include "machine/bounded_text.h"
#include "machine/keeper_machine.h"
#include "module/entry_points.h"
#include "persist/position_accessor.h"
#include "tests/support/fake_host_memory.h"

// Allocations above 64 MiB fail here as they may in a host, so that a huge stored
// count takes the reader's path for no memory left instead of ending the run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=64"; }

namespace {

// Where the fixed-memory hosts keep their position record.
constexpr HostAddress kPositionRecord = 0x00120000;
constexpr std::int32_t kFixedPositionAtStart = 0x01234567;
// A name buffer this small is always allocated; a larger one may be refused.
constexpr std::int32_t kAlwaysAllocated = 1 << 20;

HWND machineView = nullptr;

std::int32_t FixedPosition() {
    return static_cast<std::int32_t>(fake_host_memory::At(kPositionRecord + PositionAccessor::kPositionOffset)->value);
}

std::int32_t HostPosition(const FuzzHost& host) {
    return host.kind == HostKind::Services ? host.position : FixedPosition();
}

void AppendWord(std::vector<std::uint8_t>& bytes, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
}

// The block a save must write from the host's state as it stands.
std::vector<std::uint8_t> ExpectedSave(FuzzHost& host) {
    std::vector<std::uint8_t> bytes;
    if (host.version == 0) {
        AppendWord(bytes, 0);
        return bytes;
    }
    AppendWord(bytes, 1001);
    AppendWord(bytes, HostPosition(host));
    for (const std::size_t index : host.listing) {
        FuzzHost::Machine& machine = host.song[index];
        if (!machine.findable) continue;
        AppendWord(bytes, static_cast<std::int32_t>(machine.name.size() + 1));
        bytes.insert(bytes.end(), machine.name.begin(), machine.name.end());
        bytes.push_back(0);
        bytes.push_back(host.MuteOf(machine));
    }
    AppendWord(bytes, 0);
    return bytes;
}

void RequirePending(const KeeperMachine& machine, const std::vector<ModelEntry>& expected, const char* what) {
    Require(machine.Pending().Size() == expected.size(), what);
    std::size_t i = 0;
    machine.Pending().ForEach([&](const PendingEntry& entry) {
        const ModelEntry& want = expected[i++];
        Require(entry.size == want.size && entry.mute == want.mute && entry.Text() == want.text, what);
    });
}

// Whatever names the song stored, the text fits its buffer, is printable ASCII in
// lines, and, after the restore, lists the unmatched names up to ten, then a count.
void RequireAboutIsPlain(const KeeperMachine& machine, const char* what) {
    char buffer[kAboutTextSize];
    BoundedText text(buffer);
    machine.WriteAbout(text);
    Require(!text.Cut(), what);
    for (const char c : text.View()) Require(c == '\n' || (c >= 0x20 && c < 0x7F), what);
    std::size_t names = 0;
    for (std::size_t at = text.View().find("\n  \""); at != std::string_view::npos;
         at = text.View().find("\n  \"", at + 1))
        ++names;
    const std::size_t pending = machine.Pending().Size();
    const bool restored = machine.TickCounter() > 0;
    Require(names == (restored ? std::min(pending, kAboutNamesShown) : 0), what);
    Require((text.View().find("\n  and ") != std::string_view::npos) == (restored && pending > kAboutNamesShown), what);
}

void Save(MachineOps& ops, FuzzHost& host, const KeeperMachine& machine, const std::vector<ModelEntry>& pending) {
    const int listingsBefore = host.listings;
    const std::size_t findsBefore = host.finds;
    FuzzOutput output;
    ops.Save(&output);
    Require(output.bytes == ExpectedSave(host), "a save writes the host's current state");
    Require(host.listings == listingsBefore + (host.version != 0), "a full save lists the machines once");
    Require(host.finds == findsBefore + (host.version != 0 ? host.listing.size() : 0),
            "a save looks up every listed name once");
    RequirePending(machine, pending, "a save leaves the pending entries alone");
}

void Run(HostKind kind, std::span<const std::uint8_t> block) {
    fake_host_memory::Reset();
    fake_host_memory::Place(PositionAccessor::kPositionRecordPointer, kPositionRecord);
    fake_host_memory::Place(kPositionRecord + PositionAccessor::kPositionOffset,
                            static_cast<std::uint32_t>(kFixedPositionAtStart));

    FuzzHost host(kind, block);
    const std::int32_t positionAtStart = HostPosition(host);
    MachineOps* ops = CreateMachine();
    Require(ops != nullptr, "a machine is created");
    ops->services = &host;
    const auto& machine = *static_cast<const KeeperMachine*>(ops);

    FuzzInput input(block);
    ops->Init(&input);
    BlockModel model = ReadBlockModel(block);
    // A refused name buffer ends the reading before that record's name.
    if (machine.Pending().Size() + 1 == model.entries.size() && model.entries.back().size > kAlwaysAllocated) {
        model.read = model.entries.back().readBeforeName;
        model.entries.pop_back();
    }
    Require(machine.HostVersionField() == host.version, "init learns the host version");
    RequirePending(machine, model.entries, "init keeps every stored record in stored order");
    Require(input.Consumed() == model.read, "init reads the block up to its terminator and no further");
    Require(HostPosition(host) == model.position.value_or(positionAtStart), "init sets the stored position");
    Require(host.positionSets == (kind == HostKind::Services && model.position), "init sets the position once");
    RequireAboutIsPlain(machine, "the About text after the load is plain and whole");

    ops->Tick();
    Require(host.listings == 0, "the first tick lists nothing");
    Save(*ops, host, machine, model.entries);

    // The second tick restores: each listed name consumes the front-most entry of that
    // name and, when the host finds the machine, hands it the stored mute byte.
    std::vector<std::uint8_t> mutes;
    for (FuzzHost::Machine& machineOfSong : host.song) mutes.push_back(host.MuteOf(machineOfSong));
    std::size_t matches = 0;
    for (const std::size_t index : host.listing) {
        const FuzzHost::Machine& listed = host.song[index];
        for (auto entry = model.entries.begin(); entry != model.entries.end(); ++entry) {
            if (entry->text != listed.name) continue;
            if (listed.findable) mutes[index] = entry->mute;
            model.entries.erase(entry);
            ++matches;
            break;
        }
    }
    const int listingsBefore = host.listings;
    const std::size_t findsBefore = host.finds;
    const int repaintsBefore = machineView->repaints;
    ops->Tick();
    Require(host.listings == listingsBefore + 1, "the second tick lists the machines once");
    Require(machineView->repaints == repaintsBefore + 1, "the second tick repaints the machine view");
    RequirePending(machine, model.entries, "the restore consumes exactly the matched entries");
    Require(host.finds == findsBefore + matches, "the restore looks up a name only when it matches an entry");
    for (std::size_t i = 0; i < host.song.size(); ++i)
        Require(host.MuteOf(host.song[i]) == mutes[i], "the restore writes the matched mute bytes and no other");
    RequireAboutIsPlain(machine, "the About text after the restore is plain and whole");

    ops->Tick();
    Require(host.listings == listingsBefore + 1, "the third tick lists nothing");
    Save(*ops, host, machine, model.entries);

    ops->Destroy(1);
}

}  // namespace

// The reader zero-fills a buffer of every stored count, and random words are mostly
// huge: unchecked, most runs would spend their time filling megabytes. So the
// mutator shrinks all but one in 16 of the counts above 64 KiB that it produces.
// The target itself still takes any bytes.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    std::minstd_rand random(seed);
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4 && at + i < size; ++i) value |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
        return static_cast<std::int32_t>(value);
    };
    const std::int32_t version = word(0);
    if (version < 1000) return size;
    std::size_t at = version == 1001 ? 8 : 4;
    for (std::int32_t n = word(at); n > 0 && at + 4 <= size; n = word(at)) {
        if (n > (1 << 16) && random() % 16 != 0) {
            n = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) % (size - at + 8) + 1);
            for (std::size_t i = 0; i < 4; ++i) data[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(n) >> (8 * i));
        }
        at += 4 + static_cast<std::size_t>(n) + 1;
    }
    return size;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const HWND mainWindow = fake_desktop::Create("My song - Buzz - [Machines]");
    machineView = fake_desktop::Create("view", fake_desktop::Create("Machines", mainWindow));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> block(data, size);
    for (const HostKind kind : {HostKind::Services, HostKind::FixedPlace, HostKind::Unversioned}) Run(kind, block);
    return 0;
}
