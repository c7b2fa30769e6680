#include "persist/renamed_names.h"

#include <algorithm>
#include <cstring>

#include "host/host_services.h"
#include "persist/pending_list.h"

std::size_t CopyRenamed(HostServices& services, const PendingList& stored, PendingList& renamed) noexcept {
    char name[kRenamedNameSize];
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
        char* place = renamed.NameSpace(static_cast<std::int32_t>(size));
        if (!place) {
            left = 1;
            return;
        }
        std::memcpy(place, name, size);
        renamed.Append(entry.mute);
    });
    return left;
}
