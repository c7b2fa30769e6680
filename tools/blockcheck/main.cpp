// block-check BLOCK-FILE: prints a saved block decoded, and what a reader would
// make of it where that differs from what its writer meant.
#include <cstdio>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "tools/blockcheck/check_command.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // The same bytes as on Linux: no carriage returns added to the report.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::string out;
    std::string err;
    const int status = blockcheck::RunBlockCheck(argc - 1, argv + 1, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return status;
}
