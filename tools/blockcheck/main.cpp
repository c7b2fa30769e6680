// block-check BLOCK-FILE: prints a saved block decoded, and what a reader would
// make of it where that differs from what its writer meant.
#include <cstdio>
#include <string>
#include <vector>

#include "kit/utf8_program.h"
#include "tools/blockcheck/check_command.h"

int main(int argc, char** argv) {
    // The same bytes as on Linux, the path among them as UTF-8 text.
    kit::PrintUtf8();
    const std::vector<std::string> arguments = kit::Utf8Arguments(argc, argv);
    std::vector<const char*> words;
    for (const std::string& argument : arguments) words.push_back(argument.c_str());
    std::string out;
    std::string err;
    const int status = blockcheck::RunBlockCheck(static_cast<int>(words.size()), words.data(), out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return status;
}
