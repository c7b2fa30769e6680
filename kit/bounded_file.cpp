/*
 * Reads a regular file in pieces and stops as soon as it proves larger than its kind allows. Both
 * public readers end in ReadUpToLimit, which opens the file, loops over ReadPiece, closes it and
 * only then decides the result. Windows and the other platforms each supply their own Open,
 * ReadPiece and Close, so the loop is shared. Open either returns true with a handle that the loop
 * must close, or false with the error set and nothing left open. An error still empty at the end
 * is what counts as success.
 */
#include "kit/bounded_file.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>

#include "kit/device_names.h"
#include "kit/hex.h"
#include "kit/windows_text.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace kit {

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;
constexpr std::size_t kPiece = 64 * kKiB;

std::string IsNot(const std::string& path, const char* what, const FileKind& kind) {
    return path + " is " + what + ", not a " + kind.name;
}

std::string CannotRead(const std::string& path, const FileKind& kind, const std::string& why) {
    return path + ": cannot read the " + kind.name + ": " + why;
}

#ifdef _WIN32

using Handle = HANDLE;
const Handle kNoFile = INVALID_HANDLE_VALUE;

std::string Unreachable(const std::string& path, const FileKind& kind, DWORD code) {
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return path + ": no such file";
    if (code == ERROR_ACCESS_DENIED) return CannotRead(path, kind, "permission denied");
    if (code == ERROR_FILENAME_EXCED_RANGE) return path + ": the path is too long for Windows";
    return CannotRead(path, kind, WindowsMessage(code) + " (Windows error " + std::to_string(code) + ")");
}

bool Open(const std::string& path, const FileKind& kind, Handle& file, std::string& error) {
    std::wstring wide;
    if (!WideText(path, wide)) {
        error = Quoted(path) + ": the name is not UTF-8 text, which Windows cannot open";
        return false;
    }
    const std::string device = ReservedDeviceName(path);
    if (!device.empty()) {
        error = path + " names Windows' device " + device + ", not a " + kind.name;
        return false;
    }
    // A folder is named as one before the open, which would only be refused.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too, so it must be ruled out
    // first. A missing file then goes on to the open, whose error code gives the reason.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = IsNot(path, "a folder", kind);
        return false;
    }
    // The sharing flags let other programs go on writing, renaming or deleting the file while it
    // is read. Without them, a file that another program holds open for writing would be refused.
    file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = Unreachable(path, kind, GetLastError());
        return false;
    }
    const DWORD type = GetFileType(file);
    if (type == FILE_TYPE_DISK) return true;
    error = type == FILE_TYPE_CHAR   ? IsNot(path, "a device", kind)
            : type == FILE_TYPE_PIPE ? IsNot(path, "a named pipe (FIFO)", kind)
                                     : IsNot(path, "a special file", kind);
    // The caller closes only what a successful Open gave it, so the refused handle is closed here.
    CloseHandle(file);
    return false;
}

// The bytes read, 0 at the end; false on a fault.
bool ReadPiece(Handle file, std::uint8_t* to, std::size_t count, std::size_t& got, std::string& why) {
    DWORD read = 0;
    if (!ReadFile(file, to, static_cast<DWORD>(count), &read, nullptr)) {
        const DWORD code = GetLastError();
        why = WindowsMessage(code) + " (Windows error " + std::to_string(code) + ")";
        return false;
    }
    got = read;
    return true;
}

void Close(Handle file) { CloseHandle(file); }

#else

using Handle = int;
const Handle kNoFile = -1;

std::string Unreachable(const std::string& path, const FileKind& kind, int code) {
    if (code == ENOENT) return path + ": no such file";
    if (code == ENOTDIR) return path + ": no such file (a part of the path is a file, not a folder)";
    if (code == EACCES) return CannotRead(path, kind, "permission denied");
    return CannotRead(path, kind, std::strerror(code));
}

// A folder, a named pipe, a device or a socket is named; a regular file passes.
bool Regular(const std::string& path, mode_t mode, const FileKind& kind, std::string& error) {
    if (S_ISREG(mode)) return true;
    error = S_ISDIR(mode)                      ? IsNot(path, "a folder", kind)
            : S_ISFIFO(mode)                   ? IsNot(path, "a named pipe (FIFO)", kind)
            : S_ISCHR(mode) || S_ISBLK(mode)   ? IsNot(path, "a device", kind)
            : S_ISSOCK(mode)                   ? IsNot(path, "a socket", kind)
                                               : IsNot(path, "a special file", kind);
    return false;
}

bool Open(const std::string& path, const FileKind& kind, Handle& file, std::string& error) {
    // Looked at before the open, which would wait for a pipe's writer or wake a device.
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        error = Unreachable(path, kind, errno);
        return false;
    }
    if (!Regular(path, status.st_mode, kind, error)) return false;
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the path's place since stat,
    // O_NOCTTY keeps a terminal from becoming the process's controlling one, and O_CLOEXEC keeps
    // the descriptor out of programs started later.
    file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        error = Unreachable(path, kind, errno);
        return false;
    }
    // What was opened, in case something else took the path's place in between.
    if (fstat(file, &status) != 0 || !Regular(path, status.st_mode, kind, error)) {
        // Regular has written its own message when it refused, so an error still empty means that
        // fstat failed. This relies on the caller clearing error before Open.
        if (error.empty()) error = CannotRead(path, kind, std::strerror(errno));
        close(file);
        return false;
    }
    return true;
}

bool ReadPiece(Handle file, std::uint8_t* to, std::size_t count, std::size_t& got, std::string& why) {
    for (;;) {
        const ssize_t read = ::read(file, to, count);
        if (read >= 0) {
            got = static_cast<std::size_t>(read);
            return true;
        }
        // A signal that interrupts the read before any byte arrives gives EINTR, and the same read
        // is tried again.
        if (errno != EINTR) {
            why = std::strerror(errno);
            return false;
        }
    }
}

void Close(Handle file) { close(file); }

#endif

// Reads up to one byte past the limit, keeping the bytes when `bytes` is given.
bool ReadUpToLimit(const std::string& path, const FileKind& kind, std::vector<std::uint8_t>* bytes,
                   std::string& error) {
    Handle file = kNoFile;
    error.clear();
    if (bytes) bytes->clear();
    if (!Open(path, kind, file, error)) return false;
    std::vector<std::uint8_t> piece(kPiece);
    std::size_t total = 0;
    std::string why;
    bool read = true;
    // With a limit of 4259840 bytes (4 MiB 64 KiB), 65 full pieces bring total to the limit, and
    // the next request is for one byte. If it arrives, total is 4259841 and the file is too large;
    // if the end comes instead, the file fits exactly.
    while (total <= kind.limit) {
        std::size_t got = 0;
        const std::size_t wanted = std::min(kPiece, kind.limit + 1 - total);
        if (!ReadPiece(file, piece.data(), wanted, got, why)) {
            read = false;
            break;
        }
        // A piece may be shorter than asked without being the last; only 0 bytes mean the end.
        if (got == 0) break;
        if (bytes) bytes->insert(bytes->end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
        total += got;
    }
    Close(file);
    if (!read) {
        error = CannotRead(path, kind, why);
    } else if (total > kind.limit) {
        error = path + " is larger than " + SizeInWords(kind.limit) + ": not a " + kind.name;
    }
    // A refused file leaves no partial bytes with the caller, though some pieces may have been
    // stored already.
    if (!error.empty() && bytes) bytes->clear();
    return error.empty();
}

}  // namespace

std::string SizeInWords(std::size_t bytes) {
    // 4259840 bytes give 4 MiB and a rest of 65536, so "4 MiB 64 KiB". A size that is no whole
    // number of KiB is given in bytes, as 1536 is "1536 bytes", so no size is rounded.
    if (bytes >= kMiB && bytes % kKiB == 0) {
        std::string text = std::to_string(bytes / kMiB);
        text += " MiB";
        if (const std::size_t kib = bytes % kMiB / kKiB) {
            text += ' ';
            text += std::to_string(kib);
            text += " KiB";
        }
        return text;
    }
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool ReadBoundedFile(const std::string& path, const FileKind& kind, std::vector<std::uint8_t>& bytes,
                     std::string& error) {
    return ReadUpToLimit(path, kind, &bytes, error);
}

bool CheckBoundedFile(const std::string& path, const FileKind& kind, std::string& error) {
    return ReadUpToLimit(path, kind, nullptr, error);
}

}  // namespace kit
