/*
 * Moves a block between memory and a file with C stdio in binary mode, so that Windows translates
 * no line ends, and tests paths; every function closes what it opens.
 */
#include "host_kit/block_file.h"

#include <sys/stat.h>

#include <cstdio>

namespace host_kit {

bool IsFolder(const std::string& path) {
    // Windows' C runtime finds no folder by a name with a separator at its end.
    std::string name = path;
    // "songs//" becomes "songs", but "/" and "C:\" keep their separator: "C:" alone would mean the
    // drive's current folder.
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    while (name.size() > 1 && separator(name.back()) && !(name.size() == 3 && name[1] == ':')) name.pop_back();
    struct stat status;
    return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool CanRead(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) std::fclose(file);
    return file != nullptr;
}

bool ReadBlockFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes.clear();
    std::uint8_t chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // fread gives 0 at the end and on an error alike; ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

bool WriteBlockFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes what stdio still buffers, so a full disk may show only here; fclose comes
    // first so that it runs after a short write too.
    return std::fclose(file) == 0 && written;
}

}  // namespace host_kit
