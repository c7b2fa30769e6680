// demo-host: a small stand-in for the music host. It loads the machine's library
// by its two exports, keeps a song of machine records, shows a main window with a
// "Machines" window and a machine view, and plays a session script against the
// machine through the raw positions of its tables, as the real host does.
//
//   demo-host [--trace] [--blocks DIR] SESSION-FILE MACHINE-DLL
//
// Exit status: 0 when every check held, 1 when one failed or the input is bad (then
// no step has run and no file is written), 2 for a wrong call.
#include <cstdio>
#include <string>
#include <vector>

#include "kit/block_file.h"
#include "kit/device_names.h"
#include "kit/utf8_program.h"
#include "tools/demo/host/block_files.h"
#include "tools/demo/host/runner.h"
#include "tools/demo/host/session.h"

namespace {

constexpr char kUsage[] = "usage: demo-host [--trace] [--blocks DIR] SESSION-FILE MACHINE-DLL\n";

constexpr char kHelp[] =
    "Plays SESSION-FILE against the machine in MACHINE-DLL, in a host of its own with\n"
    "real windows (under Wine it needs a display: xvfb-run -a gives one).\n"
    "  --blocks DIR  the folder in which the session's block files are written and read\n"
    "                (by default the current folder)\n"
    "  --trace       prints every call that the machine makes to the host's services\n"
    "  --help        prints this and exits\n"
    "Exit status: 0 when every verify, expect and about step held, 1 when one did not\n"
    "or the input is bad (then no step has run and no file is written), 2 for a wrong\n"
    "call.\n";

int BadInput(const std::string& message) {
    std::fprintf(stderr, "demo-host: %s\n", message.c_str());
    return demo::kBadInput;
}

int BadArguments(const std::string& message) {
    std::fprintf(stderr, "demo-host: %s\n", message.c_str());
    std::fputs(kUsage, stderr);
    return demo::kUsageMistake;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// The folder that the session's block files go in: one that is there, by a name
// that Windows keeps files under.
std::string BlocksFolderFault(const std::string& folder) {
    const std::string device = kit::ReservedDeviceName(folder);
    if (!device.empty()) return "--blocks " + folder + " names Windows' device " + device + ", not a folder";
    if (kit::IsFolder(folder)) return "";
    if (kit::Exists(folder)) return "--blocks " + folder + " is a file, not a folder";
    return "--blocks " + folder + ": no such folder";
}

}  // namespace

int main(int argc, char** argv) {
    // The same bytes as on Linux, paths among them as UTF-8 text.
    kit::PrintUtf8();
    std::setvbuf(stdout, nullptr, _IOLBF, 4096);
    const std::vector<std::string> arguments = kit::Utf8Arguments(argc, argv);

    bool trace = false;
    bool blocksGiven = false;
    std::string blocksDir;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (IsHelp(arg)) {
            // --help alone: any other word with it is a mistake in the call.
            if (arguments.size() > 1)
                return BadArguments("--help takes no argument, not " + arguments[IsHelp(arguments[0]) ? 1 : 0]);
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--blocks") {
            if (blocksGiven) return BadArguments("--blocks is given twice");
            if (++i == arguments.size() || arguments[i].empty()) return BadArguments("--blocks needs a folder");
            blocksGiven = true;
            blocksDir = arguments[i];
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
    if (blocksGiven) {
        const std::string fault = BlocksFolderFault(blocksDir);
        if (!fault.empty()) return BadInput(fault);
    }

    auto blockReadable = [&blocksDir](const std::string& file) {
        std::string error;
        kit::CheckBoundedFile(demo::BlockPath(blocksDir, file), kit::kBlockFile, error);
        return error;
    };
    demo::Session session;
    std::string error;
    if (!demo::LoadSession(paths[0], blockReadable, session, error)) return BadInput(error);
    demo::DemoHost host(session, trace, blocksDir);
    if (!host.Prepare(paths[1], error)) return BadInput(error);
    const int status = host.Run();
    std::fflush(stdout);
    return status;
}
