// Saved blocks kept in files, as the programs that drive the DLL keep a song's block
// between two of their runs: the whole file read or written, and the checks of a
// path that a user gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host_kit {

// A folder's name may end in separators, as a user gives it.
bool IsFolder(const std::string& path);
bool CanRead(const std::string& path);

// The whole file; false when it cannot be opened or read.
bool ReadBlockFile(const std::string& path, std::vector<std::uint8_t>& bytes);
// Replaces the file; false when any of it cannot be written.
bool WriteBlockFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace host_kit
