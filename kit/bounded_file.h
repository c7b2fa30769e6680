// The one way the tools read a file they are given: as a file of a kind, which has
// the most bytes that such a file can hold. Only a regular file is read, and never
// more than one byte past its kind's limit, so that neither a device without end
// (/dev/zero), a named pipe that nobody writes, a Windows device name (nul.blk) nor
// a file of gigabytes fills the memory or holds the tool up. A file that is refused
// gets one line that names the path and says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct FileKind {
    const char* name;   // as messages name it: "block file", "session file"
    std::size_t limit;  // the most bytes that a file of this kind holds
};

// A size as the messages give it: "16 MiB", "64 KiB", "4 MiB 64 KiB", "100 bytes".
std::string SizeInWords(std::size_t bytes);

// The whole file, when it is a regular file of at most kind.limit bytes. Else false,
// and error is one line: "PATH: no such file", "PATH is a folder, not a session file",
// "PATH is larger than 4 MiB: not a session file", "PATH: cannot read the session
// file: permission denied", ...
bool ReadBoundedFile(const std::string& path, const FileKind& kind, std::vector<std::uint8_t>& bytes,
                     std::string& error);
// The same checks, with the bytes read and dropped: whether the file would be read.
bool CheckBoundedFile(const std::string& path, const FileKind& kind, std::string& error);

}  // namespace kit
