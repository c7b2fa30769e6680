// demo-host: a small stand-in for the music host. It loads the machine's library
// by its two exports, keeps a song of machine records, shows a main window with a
// "Machines" window and a machine view, and plays a session script against the
// machine through the raw positions of its tables, as the real host does.
//
//   demo-host [--trace] [--blocks DIR] SESSION-FILE MACHINE-DLL
//
// Exit status: 0 when every check held, 1 when one failed, 2 for bad input (and
// then no step has run and no file is written).
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host_kit/block_file.h"
#include "tools/demo_host/block_files.h"
#include "tools/demo_host/runner.h"
#include "tools/demo_host/session.h"

namespace {

constexpr char kUsage[] = "usage: demo-host [--trace] [--blocks DIR] SESSION-FILE MACHINE-DLL\n";

constexpr char kHelp[] =
    "Plays SESSION-FILE against the machine in MACHINE-DLL, in a host of its own with\n"
    "real windows (under Wine it needs a display: xvfb-run -a gives one).\n"
    "  --blocks DIR  the folder in which the session's block files are written and read\n"
    "                (by default the current folder)\n"
    "  --trace       prints every call that the machine makes to the host's services\n"
    "  --help        prints this and exits\n"
    "Exit status: 0 when every verify, expect and about step held, 1 when one did not,\n"
    "2 for bad input (then no step has run and no file is written).\n";

int BadInput(const std::string& message) {
    std::fprintf(stderr, "demo-host: %s\n", message.c_str());
    return demo::kBadInput;
}

int BadArguments(const std::string& message) {
    BadInput(message);
    std::fputs(kUsage, stderr);
    return demo::kBadInput;
}

}  // namespace

int main(int argc, char** argv) {
    // The same bytes as on Linux: no carriage returns added to the output.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::setvbuf(stdout, nullptr, _IOLBF, 4096);

    bool trace = false;
    bool blocksGiven = false;
    std::string blocksDir;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--blocks") {
            if (blocksGiven) return BadArguments("--blocks is given twice");
            if (++i == argc || !*argv[i]) return BadArguments("--blocks needs a folder");
            blocksGiven = true;
            blocksDir = argv[i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return BadArguments("unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) return BadArguments("give a session file and a machine DLL");
    if (paths.size() == 1) return BadArguments("give a machine DLL after the session file " + paths[0]);
    if (paths.size() > 2)
        return BadArguments("unexpected argument " + paths[2] + ": give one session file and one machine DLL");
    if (host_kit::IsFolder(paths[0])) return BadInput(paths[0] + " is a folder; give a session file");
    if (host_kit::IsFolder(paths[1])) return BadInput(paths[1] + " is a folder; give the machine's DLL");
    if (blocksGiven && !host_kit::IsFolder(blocksDir)) return BadInput("--blocks " + blocksDir + ": no such folder");

    auto blockExists = [&blocksDir](const std::string& file) {
        return host_kit::CanRead(demo::BlockPath(blocksDir, file));
    };
    demo::Session session;
    std::string error;
    if (!demo::LoadSession(paths[0], blockExists, session, error)) return BadInput(error);
    demo::DemoHost host(session, trace, blocksDir);
    if (!host.Prepare(paths[1], error)) return BadInput(error);
    const int status = host.Run();
    std::fflush(stdout);
    return status;
}
