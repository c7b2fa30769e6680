// Where the session's block files live. Reading and writing them whole is the
// kit's (kit/block_file.h).
#pragma once

#include <string>

namespace demo {

// A block file named in a session lives in the blocks folder, unless the name is
// absolute already; without a blocks folder it is taken as it stands, in the
// current folder.
std::string BlockPath(const std::string& blocksDir, const std::string& file);

}  // namespace demo
