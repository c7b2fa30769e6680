/*
 * Places a session's block file in the blocks folder, unless its name starts with a slash or
 * backslash or has a colon second.
 */
#include "tools/demo/host/block_files.h"

namespace demo {

std::string BlockPath(const std::string& blocksDir, const std::string& file) {
    const bool absolute = !file.empty() && (file[0] == '/' || file[0] == '\\' || (file.size() > 1 && file[1] == ':'));
    return absolute || blocksDir.empty() ? file : blocksDir + "/" + file;
}

}  // namespace demo
