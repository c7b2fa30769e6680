// Saved blocks kept in files, as the programs that drive the DLL keep a song's block
// between two of their runs: the whole file read (as a block file, through the
// bounded reader) or written, and the checks of a path that a user gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/bounded_file.h"

namespace kit {

// A reader is followed through 4 MiB of a block's records, more than any song's
// block holds, and 64 KiB past where it stops are looked at: a block file holds no more.
constexpr FileKind kBlockFile{"block file", 4 * 1024 * 1024 + 64 * 1024};

// A folder's name may end in separators, as a user gives it.
bool IsFolder(const std::string& path);
// Anything at all there: a file, a folder, a device.
bool Exists(const std::string& path);

// The whole file; false, with one line naming the path and the fault, when it is
// no block file that can be read.
bool ReadBlockFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);
// Replaces the file; false, with one line naming the path and the fault, when any of
// it cannot be written.
bool WriteBlockFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace kit
