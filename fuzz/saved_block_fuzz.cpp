// Fuzzes the saved block: any bytes are handed to init as a song's block, the
// names drawn from the same bytes are listed through the restore (on the second
// tick) and two saves, and the machine is destroyed. Each input meets the three
// kinds of host of the original host's shape, and every step is held against a
// plain reading of the block. The About window's text is built at each stage, and
// stays plain and whole. Then it meets ReBuzz, in a life of its own that the same
// bytes script (fuzz/rebuzz_life.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include <windows.h>

#include "fuzz/block_model.h"
#include "fuzz/fuzz_host.h"
#include "fuzz/rebuzz_life.h"
#include "kit/block.h"
#include "machine/about_text.h"
#include "machine/bounded_text.h"
#include "machine/keeper_machine.h"
#include "module/entry_points.h"
#include "persist/block/block_format.h"
#include "persist/block/block_reader.h"
#include "persist/song/position_accessor.h"
#include "tests/support/block_streams.h"
#include "tests/support/fake_heap.h"
#include "tests/support/fake_host_memory.h"
#include "tests/support/keeper_machine_probe.h"

// No request of the machine comes near 64 MiB: one that did would end the run.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=64"; }

namespace {

// Where the fixed-memory hosts keep their position record.
constexpr HostAddress kPositionRecord = 0x00120000;
constexpr std::int32_t kFixedPositionAtStart = 0x01234567;
constexpr std::size_t kNoRefusal = SIZE_MAX;

HWND machineView = nullptr;

std::int32_t FixedPosition() {
    return static_cast<std::int32_t>(fake_host_memory::At(kPositionRecord + PositionAccessor::kPositionOffset)->value);
}

std::int32_t HostPosition(const FuzzHost& host) {
    return host.kind == HostKind::Services ? host.position : FixedPosition();
}

std::vector<std::string> ListedNames(const FuzzHost& host) {
    std::vector<std::string> names;
    for (const std::size_t index : host.listing) names.push_back(host.song[index].name);
    return names;
}

// The block a save must write: each found machine's byte as the host holds it, or,
// listing by listing, the byte that the restore still to come is going to give.
std::vector<std::uint8_t> ExpectedSave(FuzzHost& host, const std::vector<std::optional<std::uint8_t>>& toCome) {
    kit::Block block;
    if (host.version == 0) return block.Word(0).bytes;
    block.Version().Pos(HostPosition(host));
    for (std::size_t i = 0; i < host.listing.size(); ++i) {
        FuzzHost::Machine& machine = host.song[host.listing[i]];
        if (!machine.findable) continue;
        block.Record(machine.name, i < toCome.size() && toCome[i] ? *toCome[i] : host.MuteOf(machine));
    }
    return block.Terminator().bytes;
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
    const std::size_t pending = KeeperMachineProbe::Pending(machine).Size();
    const bool restored = KeeperMachineProbe::TickCounter(machine) > 0;
    Require(names == (restored ? std::min(pending, kAboutNamesShown) : 0), what);
    Require((text.View().find("\n  and ") != std::string_view::npos) == (restored && pending > kAboutNamesShown), what);
}

std::vector<std::uint8_t> Save(MachineOps& ops, FuzzHost& host, const KeeperMachine& machine,
                               const std::vector<ModelEntry>& pending,
                               const std::vector<std::optional<std::uint8_t>>& toCome) {
    const int listingsBefore = host.listings;
    const std::size_t findsBefore = host.finds;
    BlockOutputStream output;
    ops.Save(&output);
    RequireEveryCountPositive(output.Writes(), "every write gives at least one byte");
    Require(output.Bytes() == ExpectedSave(host, toCome), "a save writes the host's state, or what the restore will give");
    Require(host.listings == listingsBefore + (host.version != 0), "a full save lists the machines once");
    Require(host.finds == findsBefore + (host.version != 0 ? host.listing.size() : 0),
            "a save looks up every listed name once");
    RequirePending(KeeperMachineProbe::Pending(machine), pending, "a save leaves the pending entries alone");
    return output.Bytes();
}

// One song load of the block and its life: init, two early saves, the restore, a
// save after it. With refuseFrom set, the heap refuses that request and all after.
void Run(HostKind kind, std::span<const std::uint8_t> block, std::size_t refuseFrom = kNoRefusal) {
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

    fake_heap::Reset();
    fake_heap::RefuseFrom(refuseFrom);
    BlockInputStream input({block.begin(), block.end()});
    ops->Init(&input);
    RequireEveryCountPositive(input.Reads(), "every read asks for at least one byte");
    BlockModel model = ReadBlockModel(block);
    const bool refusedInInit = fake_heap::Requests() > refuseFrom;
    const PendingList& pending = KeeperMachineProbe::Pending(machine);
    const BlockReading& reading = KeeperMachineProbe::Reading(machine);
    if (refusedInInit) {
        // A refused request ends the reading before the name of the record it was for.
        Require(pending.Size() < model.entries.size(), "a refused request ends the reading");
        Require(reading.end == BlockReading::End::NoMemory, "the reading says it ran out of memory");
        model.read = model.entries[pending.Size()].readBeforeName;
        model.entries.resize(pending.Size());
    } else {
        const BlockReading::End end = model.version < kOldestBlockVersion ? BlockReading::End::OtherVersion
                                      : model.tooLong                   ? BlockReading::End::NameTooLong
                                                                        : BlockReading::End::Terminator;
        Require(reading.end == end, "the reading says how it ended; a count above the name limit is damage");
    }
    Require(reading.records == model.entries.size(), "the reading counts the records it kept");
    // The list holds the names read, at most one of them cut by the end of the block,
    // and its tables: a damaged count can never claim more.
    Require(fake_heap::Held() <= 16 * block.size() + 2 * static_cast<std::size_t>(kNameSizeLimit) + 4096,
            "the memory a block takes is bounded by its size and the name limit");
    Require(KeeperMachineProbe::HostVersionField(machine) == host.version, "init learns the host version");
    RequirePending(KeeperMachineProbe::Pending(machine), model.entries, "init keeps every stored record in stored order");
    Require(input.Consumed() == model.read, "init reads the block up to its terminator and no further");
    Require(HostPosition(host) == model.position.value_or(positionAtStart), "init sets the stored position");
    Require(host.positionSets == (kind == HostKind::Services && model.position), "init sets the position once");
    RequireAboutIsPlain(machine, "the About text after the load is plain and whole");

    // What the restore is going to give, listing by listing.
    const std::vector<std::string> listed = ListedNames(host);
    std::vector<ModelEntry> left = model.entries;
    const std::vector<std::optional<std::uint8_t>> toCome = RestoreModel(left, listed);

    const std::vector<std::uint8_t> early = Save(*ops, host, machine, model.entries, toCome);
    ops->Tick();
    Require(host.listings == (host.version != 0 ? 1 : 0), "the first tick lists nothing");
    Require(Save(*ops, host, machine, model.entries, toCome) == early, "two early saves are the same");

    // The second tick restores: each listed name consumes the earliest entry of that
    // name and, when the host finds the machine, hands it the stored mute byte.
    std::vector<std::uint8_t> mutes;
    for (FuzzHost::Machine& machineOfSong : host.song) mutes.push_back(host.MuteOf(machineOfSong));
    std::size_t matches = 0;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!toCome[i]) continue;
        ++matches;
        if (host.song[host.listing[i]].findable) mutes[host.listing[i]] = *toCome[i];
    }
    const int listingsBefore = host.listings;
    const std::size_t findsBefore = host.finds;
    const int repaintsBefore = machineView->repaints;
    ops->Tick();
    Require(host.listings == listingsBefore + 1, "the second tick lists the machines once");
    Require(machineView->repaints == repaintsBefore + 1, "the second tick repaints the machine view");
    RequirePending(KeeperMachineProbe::Pending(machine), left, "the restore consumes exactly the matched entries");
    Require(host.finds == findsBefore + matches, "the restore looks up a name only when it matches an entry");
    for (std::size_t i = 0; i < host.song.size(); ++i)
        Require(host.MuteOf(host.song[i]) == mutes[i], "the restore writes the matched mute bytes and no other");
    RequireAboutIsPlain(machine, "the About text after the restore is plain and whole");

    ops->Tick();
    Require(host.listings == listingsBefore + 1, "the third tick lists nothing");
    const std::vector<std::uint8_t> after = Save(*ops, host, machine, left, {});
    // With each machine listed once, the early save held exactly what the song now holds.
    if (host.listing.size() == host.song.size()) Require(after == early, "the early save held what the restore applied");

    ops->Destroy(1);
    Require(fake_heap::Held() == 0, "destroy releases everything the list held");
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
    PrepareReBuzzWindows();
    const HWND mainWindow = fake_desktop::Create("My song - Buzz - [Machines]");
    machineView = fake_desktop::Create("view", fake_desktop::Create("Machines", mainWindow));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> block(data, size);
    fake_heap::Reset();
    for (const HostKind kind : {HostKind::Services, HostKind::FixedPlace, HostKind::Unversioned}) Run(kind, block);
    RunInReBuzz(block);
    // Then the heap runs out at every request that the first run made, one run each.
    fake_heap::Reset();
    Run(HostKind::Services, block);
    const std::size_t requests = fake_heap::Requests();
    for (std::size_t refused = 0; refused < requests; ++refused) Run(HostKind::Services, block, refused);
    return 0;
}
