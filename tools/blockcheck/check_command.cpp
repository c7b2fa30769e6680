/*
 * Turns the command's arguments into a report or an error line, plus an exit status, and leaves
 * the printing to its caller. RunBlockCheck sorts the arguments and passes the one path to
 * CheckFile, which lets DecodeBlock pull bytes through a FileSource and formats the result. The
 * decoder sees a read error only as an early end, so FileSource keeps the reason and CheckFile
 * must ask for it before it reports on the block.
 */
#include "tools/blockcheck/check_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include "host_kit/block_file.h"
#include "tools/blockcheck/block_decode.h"

namespace blockcheck {

namespace {

constexpr const char* kProgram = "block-check";

constexpr const char* kUsage =
    "usage: block-check BLOCK-FILE\n"
    "Prints a saved block decoded, each field at its byte offset, and says where the\n"
    "machine's reader would stop early or read it otherwise than its writer meant.\n"
    "Exit status: 0 a good block, 1 a block with a problem, 2 bad input.\n";

// The file, read a piece at a time as the decoder asks for it.
class FileSource : public ByteSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    // fread comes back short both at the end and on an error, and ferror tells the two apart. The
    // first reason is kept.
    std::size_t Read(std::uint8_t* to, std::size_t count) override {
        const std::size_t got = std::fread(to, 1, count, file_);
        // A directory opens on some systems and fails only when read.
        if (got < count && std::ferror(file_) && why_.empty()) why_ = errno ? std::strerror(errno) : "read error";
        return got;
    }
    // A plain file's length tells how many bytes are left without reading them; a
    // device or a pipe is read, up to the limit.
    std::size_t SkipRest(std::size_t limit, bool& more) override {
        struct stat status;
        if (fstat(fileno(file_), &status) == 0 && S_ISREG(status.st_mode)) {
            // ftell gives the place up to which the decoder has taken bytes, not how far stdio has
            // buffered ahead. In a file of 100 bytes with 12 taken, 88 are left.
            const long at = std::ftell(file_);
            if (at >= 0 && std::fseek(file_, 0, SEEK_END) == 0) {
                const long end = std::ftell(file_);
                more = false;
                if (end >= at) return static_cast<std::size_t>(end - at);
            }
        }
        return ByteSource::SkipRest(limit, more);
    }
    const std::string& Why() const { return why_; }

private:
    std::FILE* file_;
    std::string why_;
};

std::string CannotRead(const std::string& path, const std::string& why) {
    return std::string(kProgram) + ": " + path + ": cannot read the block file: " + why + "\n";
}

std::string BadArguments(const std::string& what) {
    return std::string(kProgram) + ": " + what + " (block-check --help shows the usage)\n";
}

}  // namespace

int CheckFile(const std::string& path, std::string& out, std::string& err) {
    // Asked before opening, so that a folder gets its own message instead of an open or read error
    // that differs between systems.
    if (host_kit::IsFolder(path)) {
        err = std::string(kProgram) + ": " + path + " is a folder; give a block file\n";
        return kBadInput;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        err = CannotRead(path, std::strerror(errno));
        return kBadInput;
    }
    FileSource source(file);
    const DecodedBlock block = DecodeBlock(source);
    std::fclose(file);
    // The reason is a string of its own, so it outlives the closed file. Without this check a
    // failed read would be reported as a block that ends early.
    if (!source.Why().empty()) {
        err = CannotRead(path, source.Why());
        return kBadInput;
    }
    out = FormatReport(path, block);
    return block.Good() ? kGoodBlock : kBadBlock;
}

int RunBlockCheck(int argc, const char* const* argv, std::string& out, std::string& err) {
    std::vector<std::string> files;
    // Cleared by "--", after which a name such as -x is taken as a file.
    bool options = true;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            // Arguments are handled from left to right, so help wins over any number of files, but
            // not over an unknown option before it.
            out = kUsage;
            return kGoodBlock;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            err = BadArguments("unknown option " + arg);
            return kBadInput;
        } else {
            // A lone "-" also lands here, as a file name.
            files.push_back(arg);
        }
    }
    if (files.size() != 1) {
        err = BadArguments(files.empty() ? "give one block file" : "give one block file, not " + std::to_string(files.size()));
        return kBadInput;
    }
    return CheckFile(files[0], out, err);
}

}  // namespace blockcheck
