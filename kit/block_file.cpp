/*
 * Moves a block's bytes between memory and a file, and answers whether a path exists or is a
 * folder. Reading is left whole to ReadBoundedFile with the block file's limit, while writing
 * opens, fills and closes the file here. Both path checks go through StatusOf, which has a form
 * for each platform; the writer asks IsFolder only once an open has failed, to give the plainer
 * reason.
 */
#include "kit/block_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include "kit/device_names.h"
#include "kit/windows_text.h"
#endif

namespace kit {

namespace {

// Windows' C runtime finds no folder by a name with a separator at its end.
std::string WithoutEndSeparators(const std::string& path) {
    // "songs//" becomes "songs", but "/" keeps its one character and "C:\" its three, since "C:"
    // alone means the current folder of that drive.
    std::string name = path;
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    while (name.size() > 1 && separator(name.back()) && !(name.size() == 3 && name[1] == ':')) name.pop_back();
    return name;
}

#ifdef _WIN32
using Status = struct _stat64;
bool StatusOf(const std::string& path, Status& status) {
    std::wstring wide;
    return WideText(WithoutEndSeparators(path), wide) && _wstat64(wide.c_str(), &status) == 0;
}
#else
using Status = struct stat;
bool StatusOf(const std::string& path, Status& status) { return stat(WithoutEndSeparators(path).c_str(), &status) == 0; }
#endif

}  // namespace

bool IsFolder(const std::string& path) {
    Status status;
    return StatusOf(path, status) && S_ISDIR(status.st_mode);
}

bool Exists(const std::string& path) {
    Status status;
    return StatusOf(path, status);
}

bool ReadBlockFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    return ReadBoundedFile(path, kBlockFile, bytes, error);
}

bool WriteBlockFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const auto cannot = [&](const std::string& why) {
        error = path + ": cannot write the block file: " + why;
        return false;
    };
#ifdef _WIN32
    const std::string device = ReservedDeviceName(path);
    if (!device.empty()) return cannot("the name is Windows' device " + device + ", which keeps nothing");
    std::wstring wide;
    if (!WideText(path, wide)) return cannot("the name is not UTF-8 text, which Windows cannot open");
    std::FILE* file = _wfopen(wide.c_str(), L"wb");
#else
    std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
    if (!file) return cannot(IsFolder(path) ? "it is a folder" : std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write. Bytes still buffered go out here, so a full
    // disk may show only now.
    if (std::fclose(file) != 0 || !written) return cannot(std::strerror(errno));
    return true;
}

}  // namespace kit
