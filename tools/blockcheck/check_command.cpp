/*
 * Turns the words of a command-line call into an exit status and the text for two output streams,
 * which the caller prints. RunBlockCheck sorts the words into options and files and settles help
 * and wrong calls before a file is opened. CheckFile then reads the one file left, decodes it and
 * formats the report. A call fills either out or err, and status 1 stands for a bad block as well
 * as for a file that cannot be read.
 */
#include "tools/blockcheck/check_command.h"

#include <cstdint>
#include <vector>

#include "kit/block_file.h"
#include "tools/blockcheck/block_decode.h"

namespace blockcheck {

namespace {

constexpr const char* kProgram = "block-check";

constexpr const char* kUsage =
    "usage: block-check BLOCK-FILE\n"
    "Prints a saved block decoded, each field at its byte offset, and says where the\n"
    "machine's reader would stop early or read it otherwise than its writer meant.\n"
    "Exit status: 0 a good block, 1 a block with a problem or no block file that can\n"
    "be read, 2 a wrong call.\n";

// A block file holds what the checker walks and the tail it looks at past the walk's
// end, so that every file it reads is decoded whole.
static_assert(kit::kBlockFile.limit == kWalkLimit + kTailLimit);

std::string BadArguments(const std::string& what) {
    return std::string(kProgram) + ": " + what + " (block-check --help shows the usage)\n";
}

}  // namespace

int CheckFile(const std::string& path, std::string& out, std::string& err) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!kit::ReadBlockFile(path, bytes, error)) {
        err = std::string(kProgram) + ": " + error + "\n";
        return kBadInput;
    }
    const DecodedBlock block = DecodeBlock(bytes.data(), bytes.size());
    out = FormatReport(path, block);
    return block.Good() ? kGoodBlock : kBadBlock;
}

int RunBlockCheck(int argc, const char* const* argv, std::string& out, std::string& err) {
    std::vector<std::string> files;
    bool options = true;
    bool help = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            // The loop goes on, so an unknown option after --help is still reported as such.
            help = true;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            err = BadArguments("unknown option " + arg);
            return kUsageMistake;
        } else {
            // A lone "-" and an empty word also land here, as file names, as does --help after
            // "--".
            files.push_back(arg);
        }
    }
    if (help) {
        // --help alone: any other word with it is a mistake in the call.
        if (argc > 1) {
            // Picks the word to complain about: "a.blk --help" names a.blk from argv[0], while
            // "--help a.blk" names it from argv[1].
            const bool helpFirst = std::string(argv[0]) == "--help" || std::string(argv[0]) == "-h";
            err = BadArguments(std::string("--help takes no argument, not ") + argv[helpFirst ? 1 : 0]);
            return kUsageMistake;
        }
        out = kUsage;
        return kGoodBlock;
    }
    if (files.size() != 1) {
        err = BadArguments(files.empty() ? "give one block file" : "give one block file, not " + std::to_string(files.size()));
        return kUsageMistake;
    }
    return CheckFile(files[0], out, err);
}

}  // namespace blockcheck
