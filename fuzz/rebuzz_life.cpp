#include "fuzz/rebuzz_life.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/block_model.h"
#include "fuzz/fuzz_host.h"
#include "fuzz/rebuzz_fuzz_host.h"
#include "kit/block.h"
#include "machine/about_text.h"
#include "machine/bounded_text.h"
#include "machine/host_windows.h"
#include "machine/keeper_machine.h"
#include "machine/machine_name.h"
#include "persist/song/renamed_names.h"
#include "tests/support/block_streams.h"
#include "tests/support/fake_heap.h"
#include "tests/support/keeper_machine_probe.h"

namespace {

constexpr std::size_t kMostNames = 64;
constexpr int kMostSteps = 48;
constexpr std::size_t kLongName = ReBuzzFuzzHost::kLongestNameCopied + 1;  // too long for GetMachineName

using Records = std::vector<std::pair<std::string, std::uint8_t>>;

// The windows of ReBuzz's engine process, which this program plays beside the
// original host's: the machines of the ReBuzz kind look for their windows here.
HostWindows& EngineWindows() {
    static HostWindows windows;
    return windows;
}

// The distinct runs of bytes between zero bytes, in order: ReBuzz lists no machine
// without a name, and gives each name to one machine at a time.
std::vector<std::string> NamesOf(std::span<const std::uint8_t> data) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= data.size() && names.size() < kMostNames; ++i) {
        if (i < data.size() && data[i] != 0) continue;
        std::string name(reinterpret_cast<const char*>(data.data()) + start, i - start);
        start = i + 1;
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

void Tell(std::string& story, const std::string& line) { story += "  " + line + "\n"; }

std::string Described(const ReBuzzFuzzHost& host, std::size_t machine) {
    return host.machines[machine].deleted ? "deleted" : "now named " + ShownName(host.machines[machine].name);
}

bool HasLongName(const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.size() >= kLongName; });
}

bool IsSubsequence(const Records& part, const Records& whole) {
    std::size_t at = 0;
    for (const auto& record : whole)
        if (at < part.size() && part[at] == record) ++at;
    return at == part.size();
}

// Whatever the song, the text fits its buffer and is printable ASCII in lines.
void RequireAboutIsPlain(const KeeperMachine& machine, const char* what) {
    char buffer[kAboutTextSize];
    BoundedText text(buffer);
    machine.WriteAbout(text);
    Require(!text.Cut(), what);
    for (const char c : text.View()) Require(c == '\n' || (c >= 0x20 && c < 0x7F), what);
}

class Life {
public:
    Life(ReBuzzFuzzHost& host, KeeperMachine& machine, FuzzedDataProvider& script, std::string& story,
         std::vector<std::string> pool, std::vector<ModelEntry> stored, std::map<std::string, std::string> newNames)
        : host_(host), machine_(machine), script_(script), story_(story), pool_(std::move(pool)),
          pending_(std::move(stored)), newNames_(std::move(newNames)) {}

    // One step, of the kind the next byte marks.
    void Step() {
        switch (script_.ConsumeIntegralInRange<int>(0, 10)) {
        case 0:
        case 1: Tick(); break;
        case 2:
        case 3: Save(); break;
        case 4:
        case 5: Rename(); break;
        case 6: Delete(); break;
        case 7: AddOfFreedName(); break;
        case 8: ToggleMute(); break;
        case 9: MovePosition(); break;
        case 10: ImportFinished(); break;
        }
    }

    // ReBuzz ticks every machine from its init on, while it reads the rest of the song too.
    void Tick() {
        Tell(story_, "tick");
        const std::size_t before = host_.calls;
        machine_.Tick();
        Require(host_.calls == before, "a tick on ReBuzz asks the host nothing: nothing is restored on a tick");
    }

    void Save();
    void ImportFinished();
    bool Finished() const { return importsFinished_ > 0; }

private:
    std::size_t Pick(std::size_t count) { return script_.ConsumeIntegralInRange<std::size_t>(0, count - 1); }
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        for (const std::size_t machine : host_.Listing()) names.push_back(host_.machines[machine].name);
        return names;
    }
    // The name, or the first of "name | 2", "name | 3" ... that no live machine has.
    std::string Unique(const std::string& name) const {
        std::string unique = name;
        for (int suffix = 2; host_.Taken(unique); ++suffix) unique = name + " | " + std::to_string(suffix);
        return unique;
    }

    void Rename();
    void Delete();
    void AddOfFreedName();
    void ToggleMute() {
        const std::vector<std::size_t> listing = host_.Listing();
        ReBuzzFuzzHost::Machine& machine = host_.machines[listing[Pick(listing.size())]];
        machine.muted = !machine.muted;
        Tell(story_, std::string(machine.muted ? "the musician mutes " : "the musician unmutes ") + ShownName(machine.name));
    }
    void MovePosition() {
        host_.position = script_.ConsumeBool() ? 0 : script_.ConsumeIntegral<std::int32_t>();
        Tell(story_, "the host's position moves to " + std::to_string(host_.position));
    }

    ReBuzzFuzzHost& host_;
    KeeperMachine& machine_;
    FuzzedDataProvider& script_;
    std::string& story_;
    const std::vector<std::string> pool_;
    // What the machine holds pending: the stored entries, then those the restore left,
    // under their new names.
    std::vector<ModelEntry> pending_;
    const std::map<std::string, std::string> newNames_;
    int importsFinished_ = 0;
};

// To a name that another machine had (as when two machines swap their names), to a
// name of the input, or one in sixteen times to a name made of it too long for
// GetMachineName.
void Life::Rename() {
    if (pool_.empty()) return;
    const std::vector<std::size_t> listing = host_.Listing();
    const std::size_t machine = listing[Pick(listing.size())];
    const std::vector<std::string> freed = host_.FreedNames();
    std::string name = !freed.empty() && script_.ConsumeBool() ? freed[Pick(freed.size())] : pool_[Pick(pool_.size())];
    if (Pick(16) == 0) {
        const std::size_t size = kLongName + Pick(64);
        while (name.size() < size) name += name;
        name.resize(size);
    }
    if (host_.machines[machine].name == name) return;
    const std::string old = host_.machines[machine].name;
    host_.Rename(machine, Unique(name));
    Tell(story_, "rename " + ShownName(old) + " to " + ShownName(host_.machines[machine].name));
}

void Life::Delete() {
    std::vector<std::size_t> others = host_.Listing();
    others.erase(std::remove(others.begin(), others.end(), ReBuzzFuzzHost::kKeeper), others.end());
    if (others.empty()) return;
    const std::size_t machine = others[Pick(others.size())];
    host_.Delete(machine);
    Tell(story_, "delete " + ShownName(host_.machines[machine].name));
}

// A new machine under a name that a renamed or deleted machine had, or else under a
// name of the input that is free.
void Life::AddOfFreedName() {
    std::vector<std::string> freed = host_.FreedNames();
    if (freed.empty())
        for (const std::string& name : pool_)
            if (!host_.Taken(name)) freed.push_back(name);
    if (freed.empty()) return;
    const std::string name = freed[Pick(freed.size())];
    const bool muted = script_.ConsumeBool();
    const bool findable = Pick(4) != 3;
    host_.Add(name, muted, findable);
    Tell(story_, "add a new machine " + ShownName(name) + (muted ? ", muted" : "") + (findable ? "" : ", its DLL missing"));
}

// A save records, in listing order, each listed machine that the host finds and that
// answers to the listed name: with the state the restore is going to give it, while
// that is still to come, else with its state. A record that the host gives for a name
// but whose machine has another name now, or is deleted, records nothing. In a listing
// that holds a name too long for GetMachineName, records may be left out.
void Life::Save() {
    Tell(story_, Finished() ? "save" : "save, the restore still to come");
    const std::vector<std::string> names = ListedNames();
    std::vector<ModelEntry> rehearsal = pending_;
    const std::vector<std::optional<std::uint8_t>> toCome =
        Finished() ? std::vector<std::optional<std::uint8_t>>(names.size()) : RestoreModel(rehearsal, names);
    Records expected;
    std::map<std::string, std::string> stale;  // listed name, what its record's machine is now
    for (std::size_t i = 0; i < names.size(); ++i) {
        const ReBuzzFuzzHost::Found found = host_.WouldFind(names[i]);
        if (!found.any) continue;
        if (!host_.Answers(found.machine, names[i])) {
            stale.emplace(names[i], Described(host_, found.machine));
            continue;
        }
        const bool muted = host_.machines[found.machine].muted;
        expected.emplace_back(names[i], toCome[i] ? *toCome[i] : static_cast<std::uint8_t>(muted));
    }

    BlockOutputStream output;
    machine_.Save(&output);
    RequireEveryCountPositive(output.Writes(), "every write gives at least one byte");
    const BlockModel saved = ReadBlockModel(output.Bytes());
    Records written;
    kit::Block block;
    block.Version().Pos(host_.position);
    for (const ModelEntry& entry : saved.entries) {
        written.emplace_back(entry.text, entry.mute);
        block.Record(entry.text, entry.mute);
    }
    Require(output.Bytes() == block.Terminator().bytes,
            "a save on ReBuzz writes a whole block: version 1001, the host's position, each name with its zero, the terminator");
    for (const auto& [name, mute] : written) {
        const auto found = stale.find(name);
        if (found != stale.end())
            FuzzFailure("a save records under the name " + ShownName(name) +
                        " the state of a machine that does not now answer to it (" + found->second +
                        "): the host's record for that name is the one it first gave");
    }
    Require(written == expected || (HasLongName(names) && IsSubsequence(written, expected)),
            "a save on ReBuzz records each listed machine that the host finds, with its state or the one the restore is "
            "going to give");
    RequirePending(KeeperMachineProbe::Pending(machine_), pending_, "a save leaves the pending entries alone");
}

// The first ImportFinished restores: each stored name, renamed as the engine's
// dictionary says, takes back its state on the machine that answers to the new name,
// through IsMachineMuted and, where the state differs, MuteMachine. A later one asks
// the host nothing.
void Life::ImportFinished() {
    Require(host_.registered == KeeperMachineProbe::ExtendedFace(machine_), "ImportFinished is called on the face the machine registered");
    const std::size_t callsBefore = host_.calls;
    Tell(story_, Finished() ? "ImportFinished, of a later import" : "ImportFinished: the restore");
    if (Finished()) {
        host_.newNames.clear();  // a later import's dictionary, of machines that are not ours
        host_.inImportFinished = true;
        host_.registered->ImportFinished();
        host_.inImportFinished = false;
        ++importsFinished_;
        Require(host_.calls == callsBefore, "the restore runs once in the machine's life: a later ImportFinished asks the host nothing");
        return;
    }

    // What the restore is going to give: the entries renamed by the engine's rule,
    // then taken by the listing.
    std::vector<std::string> given;
    std::vector<ModelEntry> renamed;
    for (const ModelEntry& entry : pending_) {
        std::string name = entry.text.substr(0, kRenamedNameSize - 1);
        given.push_back(name);
        const auto newName = newNames_.find(name);
        if (newName != newNames_.end()) name = newName->second.substr(0, kRenamedNameSize - 1);
        renamed.push_back({name, static_cast<std::int32_t>(name.size() + 1), entry.mute, 0});
    }
    const std::vector<std::string> names = ListedNames();
    const std::vector<std::optional<std::uint8_t>> toGive = RestoreModel(renamed, names);
    std::vector<bool> before, expected;
    for (const ReBuzzFuzzHost::Machine& machine : host_.machines) before.push_back(machine.muted);
    expected = before;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!toGive[i]) continue;
        const ReBuzzFuzzHost::Found found = host_.WouldFind(names[i]);
        if (found.any && host_.Answers(found.machine, names[i])) expected[found.machine] = *toGive[i] != 0;
    }

    host_.newNames = newNames_;  // the import's dictionary goes to the engine first
    host_.inImportFinished = true;
    host_.registered->ImportFinished();
    host_.inImportFinished = false;
    ++importsFinished_;

    Require(host_.remapped == given, "the restore asks RemapLoadedMachineName the new name of each stored one, once, in stored order");
    for (std::size_t i = 0; i < host_.machines.size(); ++i) {
        const bool muted = host_.machines[i].muted;
        if (muted == expected[i]) continue;
        Require(HasLongName(names) && muted == before[i],
                "the restore gives each stored state to the machine that answers to its new name, and to no other");
    }
    pending_ = std::move(renamed);
    RequirePending(KeeperMachineProbe::Pending(machine_), pending_, "the restore consumes exactly the matched entries, under their new names");
}

}  // namespace

void PrepareReBuzzWindows() {
    const HWND engine = fake_desktop::Create(" - Buzz -");
    engine->className = "ReBuzzEngine64Class";
    EngineWindows().Lookup();
    Require(EngineWindows().MainWindowIsReBuzzEngine(), "the ReBuzz kind's machines find ReBuzz's engine window");
    // The engine is a process of its own: the original host's machines, which take only
    // their own process's windows, pass its window by from now on.
    engine->processId = fake_desktop::kOtherProcess;
}

void RunInReBuzz(std::span<const std::uint8_t> input) {
    fake_heap::Reset();
    std::string story = "in ReBuzz:\n";
    SetFailureStory(&story);
    ReBuzzFuzzHost host(kMachineName);
    FuzzedDataProvider script(input.data(), input.size());
    const std::vector<std::string> pool = NamesOf(input);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const std::string& name = pool[i];
        if (!host.Taken(name)) host.Add(name, ((name.front() ^ i) & 1) != 0, name.size() % 4 != 3);
    }
    std::string song = "the song: " + ShownName(kMachineName) + " (this machine)";
    for (const ReBuzzFuzzHost::Machine& machine : host.machines)
        if (&machine != &host.machines.front())
            song += ", " + ShownName(machine.name) + (machine.muted ? " muted" : "") + (machine.findable ? "" : " (DLL missing)");
    Tell(story, song);
    const BlockModel model = ReadBlockModel(input);

    // An import brings some stored machines in renamed: under a name of the input, or
    // as "Kick | 2" beside the open song's "Kick".
    std::map<std::string, std::string> newNames;
    for (int count = script.ConsumeIntegralInRange<int>(0, 3); count > 0 && !model.entries.empty(); --count) {
        const std::string& old = model.entries[script.ConsumeIntegralInRange<std::size_t>(0, model.entries.size() - 1)].text;
        if (old.empty()) continue;
        std::string renamed = old + " | 2";
        if (script.ConsumeBool() && !pool.empty()) {
            renamed = pool[script.ConsumeIntegralInRange<std::size_t>(0, pool.size() - 1)];
        } else if (!host.Taken(renamed)) {
            host.Add(renamed, script.ConsumeBool(), true);
        }
        newNames[old] = renamed;
        Tell(story, "the import brings " + ShownName(old) + " in as " + ShownName(renamed));
    }

    auto* machine = new (std::nothrow) KeeperMachine(EngineWindows());
    Require(machine != nullptr, "a machine is created");
    machine->services = &host;
    BlockInputStream block({input.begin(), input.end()});
    Tell(story, "init with the input as the block: " + std::to_string(model.entries.size()) + " stored records");
    machine->Init(&block);
    RequireEveryCountPositive(block.Reads(), "every read asks for at least one byte");
    Require(KeeperMachineProbe::Profile(*machine).restore == HostProfile::Restore::OnImportFinished && KeeperMachineProbe::MuteAccessUsed(*machine) == MuteAccess::Way::HostCalls,
            "the machine takes the host for ReBuzz, by its engine's window, and reaches mute states through its calls");
    Require(KeeperMachineProbe::HostVersionField(*machine) == ReBuzzFuzzHost::kVersion, "init learns ReBuzz's version");
    Require(KeeperMachineProbe::Reading(*machine).records == model.entries.size(), "the reading counts the records it kept");
    Require(block.Consumed() == model.read, "init reads the block up to its terminator and no further");
    RequirePending(KeeperMachineProbe::Pending(*machine), model.entries, "init keeps every stored record in stored order");
    RequireAboutIsPlain(*machine, "the About text after the load is plain and whole");

    Life life(host, *machine, script, story, pool, model.entries, std::move(newNames));
    life.Save();
    for (int step = 0; step < kMostSteps && script.remaining_bytes() > 0; ++step) life.Step();
    if (!life.Finished()) life.ImportFinished();
    life.Tick();
    life.Save();
    RequireAboutIsPlain(*machine, "the About text after the restore is plain and whole");

    Tell(story, "destroy");
    machine->Destroy(1);
    Require(fake_heap::Held() == 0, "destroy releases everything the list held");
    SetFailureStory(nullptr);
}
