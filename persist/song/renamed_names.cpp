#include "persist/song/renamed_names.h"

#include <algorithm>
#include <cstring>

#include "host/host_services.h"
#include "persist/heap.h"
#include "persist/pending/pending_list.h"

std::size_t CopyRenamed(HostServices& services, const PendingList& stored, PendingList& renamed) noexcept {
    // From the heap: a buffer this size has no place on the stack of a host's thread.
    auto* name = static_cast<char*>(ResizeHeapBlock(nullptr, kRenamedNameSize));
    if (!name) return stored.Size();
    std::size_t left = 0;
    stored.ForEach([&](const PendingEntry& entry) {
        if (left > 0) {
            ++left;
            return;
        }
        const std::size_t length = std::min<std::size_t>(entry.Text().size(), kRenamedNameSize - 1);
        std::memcpy(name, entry.name, length);
        name[length] = '\0';
        services.RemapLoadedMachineName(name, kRenamedNameSize);
        name[kRenamedNameSize - 1] = '\0';  // whatever the host wrote, the text ends in the buffer
        const std::size_t size = std::strlen(name) + 1;
        char* place = renamed.NameBuffer(static_cast<std::int32_t>(size));
        if (!place) {
            left = 1;
            return;
        }
        std::memcpy(place, name, size);
        renamed.Append(entry.mute);
    });
    FreeHeapBlock(name);
    return left;
}
