// The pending entries under the names that the host gives their machines now. A host
// that imports a song renames the machines whose names the song it joins already
// has ("Kick" comes in as "Kick | 2") and tells a machine the new name of each old
// one; a machine's stored states then go to the machines that came in with it, never
// to the namesakes that were there before.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persist/block/block_format.h"

class HostServices;
class PendingList;

// Room for any name the host may give back: a stored name at its longest and the
// suffix a host adds to make it unique, with room to spare. A longer name is cut by
// the host, and then matches no machine.
constexpr std::int32_t kRenamedNameSize = kNameSizeLimit + 1024;

// Appends the entries of stored, front to back, to renamed, each under the name that
// RemapLoadedMachineName gives for its stored name (the text before its first zero).
// When no memory is left for an entry, it and every entry after it are left out:
// returns how many were.
std::size_t CopyRenamed(HostServices& services, const PendingList& stored, PendingList& renamed) noexcept;
