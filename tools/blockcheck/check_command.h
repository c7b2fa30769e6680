// The block checker as a command: reads one block file and reports it.
#pragma once

#include <string>

namespace blockcheck {

enum ExitStatus : int { kGoodBlock = 0, kBadBlock = 1, kBadInput = 2 };

// Fills `out` with the report, or `err` with one line naming the file when it
// cannot be read (and then `out` stays empty).
int CheckFile(const std::string& path, std::string& out, std::string& err);

// The whole command: arguments as main gets them, without the program name.
int RunBlockCheck(int argc, const char* const* argv, std::string& out, std::string& err);

}  // namespace blockcheck
