#include "tools/blockcheck/check_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/blockcheck/block_decode.h"

namespace blockcheck {

namespace {

constexpr const char* kProgram = "block-check";

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    std::uint8_t chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // A directory opens on some systems and fails only when read.
    const bool failed = std::ferror(file) != 0;
    if (failed) why = errno ? std::strerror(errno) : "read error";
    std::fclose(file);
    return !failed;
}

}  // namespace

int CheckFile(const std::string& path, std::string& out, std::string& err) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, bytes, why)) {
        err = std::string(kProgram) + ": " + path + ": cannot read the block file: " + why + "\n";
        return kBadInput;
    }
    const DecodedBlock block = DecodeBlock(bytes.data(), bytes.size());
    out = FormatReport(path, block);
    return block.Good() ? kGoodBlock : kBadBlock;
}

int RunBlockCheck(int argc, const char* const* argv, std::string& out, std::string& err) {
    if (argc != 1 || argv[0][0] == '\0' || (argv[0][0] == '-' && argv[0][1] != '\0')) {
        err = std::string("usage: ") + kProgram +
              " BLOCK-FILE  (exit status 0: good block, 1: a reader would read it otherwise, 2: bad input)\n";
        return kBadInput;
    }
    return CheckFile(argv[0], out, err);
}

}  // namespace blockcheck
