// The block checker as a command: reads one block file and reports it.
#pragma once

#include <string>

namespace blockcheck {

enum ExitStatus : int {
    kGoodBlock = 0,
    kBadBlock = 1,      // a block that a reader takes otherwise than its writer meant
    kBadInput = 1,      // no block file that can be read: the same verdict, bad
    kUsageMistake = 2,  // a call that the usage does not allow; nothing was read
};

// Fills `out` with the report, or `err` with one line naming the file when it is no
// block file that can be read (and then `out` stays empty).
int CheckFile(const std::string& path, std::string& out, std::string& err);

// The whole command: arguments as main gets them, without the program name.
int RunBlockCheck(int argc, const char* const* argv, std::string& out, std::string& err);

}  // namespace blockcheck
