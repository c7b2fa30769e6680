/*
 * Plays the engine to the machine under test from two lists that only grow: machines, whose
 * indices serve as handles, and the poisoned records, each tied to one such index. Edits made
 * between calls change the machines but not the records, so a record can outlast the name it was
 * found by. A listing writes names into the machine's sink, and from inside that write the machine
 * calls back to find a record, ask its mute state and set it. Each service overridden here except
 * SetPosition, which aborts, passes through Note, so the order of calls can be checked.
 */
#include "fuzz/rebuzz_fuzz_host.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "fuzz/fuzz_host.h"
#include "kit/hex.h"

namespace {

// Stands for no machine in WouldFind; 0 would not do, being the fuzzed machine's own index.
constexpr std::size_t kNone = SIZE_MAX;

// The host of the run, for the report of a poisoned access.
const ReBuzzFuzzHost* current = nullptr;

}  // namespace

std::string ShownName(const std::string& name) {
    constexpr std::size_t kShown = 40;
    if (name.size() <= kShown) return kit::Quoted(name);
    // Cut before quoting, so that no escape is split: a name of 41 bytes shows 40 and then its
    // size.
    return kit::Quoted(name.substr(0, kShown)) + "... (" + std::to_string(name.size()) + " bytes)";
}

// AddressSanitizer calls this as it reports an error, before the report: a record
// touched is named here in the words of the other checks.
extern "C" void __asan_on_error() {
    std::string name;
    std::size_t offset = 0;
    // For an address outside the records the sanitizer's own report speaks alone.
    if (!ReBuzzFuzzHost::RecordByteAt(__asan_get_report_address(), name, offset)) return;
    std::fprintf(stderr,
                 "keeper fuzz check failed: the machine touched byte %zu of %s's record on ReBuzz, whose records "
                 "(%zu bytes) hold no mute byte\n",
                 offset, name.c_str(), ReBuzzFuzzHost::kRecordSize);
    if (const std::string* story = FailureStory())
        std::fprintf(stderr, "what the run did, up to the failed check:\n%s", story->c_str());
}

bool ReBuzzFuzzHost::RecordByteAt(const void* address, std::string& machineName, std::size_t& offset) noexcept {
    if (!current) return false;
    const auto* byte = static_cast<const std::uint8_t*>(address);
    for (const Record& record : current->records_) {
        // The range covers the guarded bytes too, so a touch of byte 253 is reported with offset
        // 253, although the record proper ends at 104.
        if (byte < record.bytes || byte >= record.bytes + kGuardedSize) continue;
        offset = static_cast<std::size_t>(byte - record.bytes);
        // The machine's present name, not the one the record was found by; a deleted machine still
        // shows its last.
        machineName = ShownName(current->machines[record.machine].name);
        return true;
    }
    return false;
}

// ReBuzz's answer to the probe is -1.
ReBuzzFuzzHost::ReBuzzFuzzHost(const std::string& keeperName)
    : ServicesDouble(kVersion, reinterpret_cast<void*>(static_cast<std::intptr_t>(-1))) {
    Require(current == nullptr, "one ReBuzz host at a time");
    current = this;
    position = 0x5A5A5A5A;
    machines.push_back({keeperName, false, true, false});
    everNamed_.push_back(keeperName);
    // Has to be the first record made: FindMachine gives record 0 for the machine's own name.
    KeepOwnRecordAt(RecordPointer(NewRecord(kKeeper)));
}

void ReBuzzFuzzHost::Fault(const char* what) { FuzzFailure(what); }

ReBuzzFuzzHost::~ReBuzzFuzzHost() {
    for (const Record& record : records_) {
        // The poison was laid by hand over the whole block, so it is lifted before the block goes
        // back to the allocator.
        ASAN_UNPOISON_MEMORY_REGION(record.bytes, kGuardedSize);
        ::operator delete(record.bytes);
    }
    // Lets the next host be constructed, which the constructor refuses while current is set.
    current = nullptr;
}

// Makes a record that lasts as long as the host, whatever becomes of its machine. Its address
// stays put as records_ grows, since the vector holds only the pointer.
std::size_t ReBuzzFuzzHost::NewRecord(std::size_t machine) {
    auto* bytes = static_cast<std::uint8_t*>(::operator new(kGuardedSize));
    ASAN_POISON_MEMORY_REGION(bytes, kGuardedSize);
    records_.push_back({bytes, machine});
    return records_.size() - 1;
}

std::size_t ReBuzzFuzzHost::Add(const std::string& name, bool muted, bool findable) {
    Require(!Taken(name), "a new machine takes a name that no live machine has");
    machines.push_back({name, muted, findable, false});
    // Each name is kept once, so FreedNames gives no duplicates.
    if (std::find(everNamed_.begin(), everNamed_.end(), name) == everNamed_.end()) everNamed_.push_back(name);
    return machines.size() - 1;
}

// Leaves records_ and firstFor_ as they are: a record keeps its machine, and the old name keeps
// its record. A rename to the name the machine already has fails the check, since Taken counts
// that machine too.
void ReBuzzFuzzHost::Rename(std::size_t machine, const std::string& name) {
    Require(!machines[machine].deleted && !Taken(name), "a rename gives a live machine a name that no live machine has");
    machines[machine].name = name;
    if (std::find(everNamed_.begin(), everNamed_.end(), name) == everNamed_.end()) everNamed_.push_back(name);
}

void ReBuzzFuzzHost::Delete(std::size_t machine) {
    Require(machine != kKeeper && !machines[machine].deleted, "a delete ends a live machine other than the fuzzed one");
    // Marked and not erased, because records hold machine indices that an erase would shift.
    machines[machine].deleted = true;
}

bool ReBuzzFuzzHost::Taken(const std::string& name) const {
    return std::any_of(machines.begin(), machines.end(),
                       [&](const Machine& machine) { return !machine.deleted && machine.name == name; });
}

std::vector<std::string> ReBuzzFuzzHost::FreedNames() const {
    std::vector<std::string> freed;
    for (const std::string& name : everNamed_)
        if (!Taken(name)) freed.push_back(name);
    return freed;
}

std::vector<std::size_t> ReBuzzFuzzHost::Listing() const {
    std::vector<std::size_t> listing;
    for (std::size_t i = 0; i < machines.size(); ++i)
        if (!machines[i].deleted) listing.push_back(i);
    return listing;
}

// Say machine 1 was found as "Kick" and then renamed, and a new machine 2 took "Kick": the holder
// is 2, yet the answer is machine 1, and Answers(1, "Kick") is false. Add and Rename keep live
// names unique, so at most one holder matches.
ReBuzzFuzzHost::Found ReBuzzFuzzHost::WouldFind(const std::string& name) const {
    // ReBuzz first asks whether a ready machine of that name, with its DLL, exists.
    std::size_t holder = kNone;
    for (std::size_t i = 0; i < machines.size(); ++i)
        if (!machines[i].deleted && machines[i].name == name) holder = i;
    // The present holder decides whether there is an answer at all, even when firstFor_ remembers
    // a record for the name.
    if (holder == kNone || !machines[holder].findable) return {};
    // Comes before the look in firstFor_, so that the fuzzed machine, renamed to a name once found
    // for another, still gets its own record.
    if (holder == kKeeper) return {true, kKeeper};
    const auto first = firstFor_.find(name);
    return {true, first == firstFor_.end() ? holder : records_[first->second].machine};
}

bool ReBuzzFuzzHost::Answers(std::size_t machine, const std::string& name) const {
    return !machines[machine].deleted && machines[machine].name == name;
}

// Any call but IsMachineMuted resets lastCall_, which is how MuteMachine can tell that nothing
// came between the two.
void ReBuzzFuzzHost::Note(Call call) {
    ++calls;
    lastCall_ = call;
}

// Compares pointers without reading through them, so a pointer the host never gave ends in the
// named failure and not in a stray read.
std::size_t ReBuzzFuzzHost::RecordIndex(HostMachine* record, const char* what) const {
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (RecordPointer(i) == record) return i;
    FuzzFailure(what);
}

HostMachine* ReBuzzFuzzHost::RecordPointer(std::size_t index) const {
    return reinterpret_cast<HostMachine*>(records_[index].bytes);
}

void* ReBuzzFuzzHost::ProbeExtendedServices(std::int32_t a, std::int32_t b) {
    Note(Call::Other);
    return ServicesDouble::ProbeExtendedServices(a, b);
}

void ReBuzzFuzzHost::RegisterExtension(MachineOpsExt* face) {
    Note(Call::Other);
    ServicesDouble::RegisterExtension(face);
}

HostMachine* ReBuzzFuzzHost::ThisMachine() {
    Note(Call::Other);
    return ServicesDouble::ThisMachine();
}

void ReBuzzFuzzHost::ApplyMachineSetting(HostMachine* machine, std::int32_t setting) {
    Note(Call::Other);
    ServicesDouble::ApplyMachineSetting(machine, setting);
}

void ReBuzzFuzzHost::ListMachineNames(DataOutput* sink) {
    Note(Call::Other);
    Require(listed_ == nullptr, "ListMachineNames is not re-entered");
    ++listings;
    // The engine writes each ready machine's name with its zero, one Write each.
    for (const std::size_t machine : Listing()) {
        const std::string& name = machines[machine].name;
        // Points into machines, so no machine may be added while a listing runs. It stays set
        // during the Write, when calls to FindMachine and MuteMachine are checked against it.
        listed_ = &name;
        sink->Write(name.c_str(), static_cast<std::int32_t>(name.size() + 1));
    }
    listed_ = nullptr;
}

HostMachine* ReBuzzFuzzHost::FindMachine(const char* name) {
    Note(Call::Other);
    Require(listed_ != nullptr && *listed_ == name, "FindMachine is asked only for the name being listed");
    const Found found = WouldFind(name);
    if (!found.any) return nullptr;
    if (found.machine == kKeeper) return RecordPointer(0);  // its own name: never remembered
    const auto first = firstFor_.find(name);
    if (first != firstFor_.end()) return RecordPointer(first->second);
    // A machine found under a second name gets a second record, so two records can lead to one
    // machine.
    const std::size_t made = NewRecord(found.machine);
    firstFor_.emplace(name, made);
    return RecordPointer(made);
}

const char* ReBuzzFuzzHost::GetMachineName(HostMachine* record) {
    Note(Call::Other);
    const Machine& machine = machines[records_[RecordIndex(record, "GetMachineName is asked of a record that the host gave")].machine];
    const std::string name = machine.deleted ? std::string() : machine.name;
    if (name.size() > kLongestNameCopied)
        FuzzFailure("GetMachineName is asked of a record whose machine's name, " + ShownName(name) +
                    ", is longer than 255 bytes: ReBuzz's copy of it overruns its 256-byte buffer");
    // One buffer for each distinct name, kept until the host ends: after a rename the record leads
    // to another buffer, and a text handed out earlier stays as it was.
    std::unique_ptr<char[]>& copy = copiedNames_[name];
    if (!copy) {
        copy.reset(new char[kLongestNameCopied + 1]);
        std::memcpy(copy.get(), name.c_str(), name.size() + 1);
    }
    return copy.get();
}

std::int32_t ReBuzzFuzzHost::HostVersion() {
    Note(Call::Other);
    return ServicesDouble::HostVersion();
}

std::int32_t ReBuzzFuzzHost::GetPosition() {
    Note(Call::Other);
    return ServicesDouble::GetPosition();
}

void ReBuzzFuzzHost::SetPosition(std::int32_t) {
    Fault("SetSongPosition on ReBuzz: the machine never sets the position there");
}

void ReBuzzFuzzHost::MuteMachine(HostMachine* record, bool mute) {
    // Worked out before Note overwrites lastCall_. Records are compared, not machines, so asking
    // through another record of the same machine does not count.
    const bool askedFirst = lastCall_ == Call::IsMachineMuted && RecordPointer(lastAsked_) == record;
    Note(Call::Other);
    const std::size_t machine = records_[RecordIndex(record, "MuteMachine is given a record that the host gave")].machine;
    Require(inImportFinished, "MuteMachine only inside ImportFinished: nothing is restored before it, nor on a tick");
    Require(askedFirst, "MuteMachine right after IsMachineMuted of the same record");
    Require(mute != lastAnswer_, "MuteMachine only where the state differs from what IsMachineMuted answered");
    Require(listed_ != nullptr, "MuteMachine inside the restore's listing");
    // This also stops a mute of a deleted machine: its record answers false, so a mute of true
    // passes the check of the difference above.
    if (!Answers(machine, *listed_))
        FuzzFailure("the restore mutes or unmutes, through the name " + ShownName(*listed_) +
                    ", a machine that does not now answer to it (" +
                    (machines[machine].deleted ? std::string("deleted")
                                               : "now " + ShownName(machines[machine].name)) +
                    ")");
    machines[machine].muted = mute;
}

bool ReBuzzFuzzHost::IsMachineMuted(HostMachine* record) {
    const std::size_t index = RecordIndex(record, "IsMachineMuted is given a record that the host gave");
    Note(Call::IsMachineMuted);
    const Machine& machine = machines[records_[index].machine];
    lastAsked_ = index;
    // Kept for a MuteMachine that may follow, which has to ask for the opposite.
    lastAnswer_ = !machine.deleted && machine.muted;
    return lastAnswer_;
}

void ReBuzzFuzzHost::RemapLoadedMachineName(char* name, std::int32_t size) {
    Note(Call::Other);
    Require(inImportFinished, "RemapLoadedMachineName only inside ImportFinished");
    const std::size_t length = std::strlen(name);
    Require(size > 0 && static_cast<std::size_t>(size) > length, "RemapLoadedMachineName's size leaves room for the name and its zero");
    // Logged before the buffer is overwritten in place; the logged copy is also the key looked up.
    remapped.emplace_back(name, length);
    const auto renamed = newNames.find(remapped.back());
    if (renamed == newNames.end()) return;
    // One byte is held back for the zero: with a size of 8, the 8 bytes of "Kick | 2" are cut to
    // 7, and the zero goes to name[7].
    const std::size_t copied = std::min(renamed->second.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(name, renamed->second.data(), copied);
    name[copied] = '\0';
}
