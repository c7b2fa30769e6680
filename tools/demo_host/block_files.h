// The session's block files: where a file named in a session lives, and the
// reading and writing of a whole file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// A block file named in a session lives in the blocks folder, unless the name is
// absolute already; without a blocks folder it is taken as it stands.
std::string BlockPath(const std::string& blocksDir, const std::string& file);

bool IsFolder(const std::string& path);
bool CanRead(const std::string& path);
// The whole file; false when it cannot be opened or read.
bool ReadBlockFile(const std::string& path, std::vector<std::uint8_t>& bytes);
// Replaces the file; false when any of it cannot be written.
bool WriteBlockFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace demo
