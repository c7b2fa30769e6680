#include "bench/plain_list.h"

#include <cstdlib>
#include <cstring>

#include "host/host_machine.h"
#include "host/host_services.h"

namespace {

constexpr std::int32_t kCurrentVersion = 1001;
constexpr std::int32_t kOldestVersion = 1000;
constexpr std::int32_t kLongestName = 64 * 1024;

std::int32_t ReadWord(DataInput& input) noexcept {
    std::int32_t value = 0;
    input.Read(&value, sizeof value);
    return value;
}

// The stored name is its bytes up to the first zero, or all n of them when they hold
// none; the listed name is zero-terminated. Neither is read past its end: strncmp
// stops at a zero of either, and the listed name's byte n is read only when its first
// n bytes equal the stored name's and hold no zero.
bool SameName(const char* stored, std::int32_t size, const char* listed) noexcept {
    const auto n = static_cast<std::size_t>(size);
    return std::strncmp(stored, listed, n) == 0 && (std::memchr(stored, 0, n) || listed[n] == 0);
}

}  // namespace

void PlainList::Load(HostServices& host, DataInput& input) noexcept {
    host_ = &host;
    // The calls that init makes of the host before it reads, so that both sides pay them.
    host.ApplyMachineSetting(host.ThisMachine(), 0);
    host.RegisterExtension(&face_);
    hostVersion_ = host.ProbeExtendedServices(-2, -2) ? host.HostVersion() : 1;
    const std::int32_t version = ReadWord(input);
    if (version < kOldestVersion) return;
    if (version == kCurrentVersion) host.SetPosition(ReadWord(input));
    for (std::int32_t n = ReadWord(input); n > 0 && n <= kLongestName; n = ReadWord(input)) {
        auto* name = static_cast<char*>(std::calloc(static_cast<std::size_t>(n), 1));
        if (!name) return;
        input.Read(name, n);
        std::uint8_t mute = 0;
        input.Read(&mute, sizeof mute);
        auto* entry = static_cast<Entry*>(std::malloc(sizeof(Entry)));
        if (!entry) {
            std::free(name);
            return;
        }
        *entry = {nullptr, name, n, mute};
        *end_ = entry;
        end_ = &entry->next;
    }
}

void PlainList::Restore() noexcept {
    if (host_) host_->ListMachineNames(&sink_);
}

void PlainList::Sink::Write(const void* buffer, std::int32_t count) noexcept {
    if (buffer && count > 0) list_.Take(static_cast<const char*>(buffer));
}

void PlainList::Take(const char* listedName) noexcept {
    for (Entry** link = &front_; *link; link = &(*link)->next) {
        Entry* entry = *link;
        if (!SameName(entry->name, entry->size, listedName)) continue;
        if (HostMachine* machine = host_->FindMachine(listedName))
            MuteByteAt(machine, MuteByteOffset(hostVersion_)) = entry->mute;
        *link = entry->next;
        if (end_ == &entry->next) end_ = link;
        std::free(entry->name);
        std::free(entry);
        return;
    }
}

void PlainList::Destroy() noexcept {
    while (front_) {
        Entry* entry = front_;
        front_ = entry->next;
        std::free(entry->name);
        std::free(entry);
    }
    end_ = &front_;
}

std::size_t PlainList::Size() const noexcept {
    std::size_t size = 0;
    for (const Entry* entry = front_; entry; entry = entry->next) ++size;
    return size;
}
