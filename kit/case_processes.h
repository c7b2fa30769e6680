// Cases that each want a fresh process, since what the machine finds of the host's
// windows lasts as long as the process: this program runs each case in a child
// process of itself, one after the other, on a desktop of its own, and says what
// passed. A child's command line is
//   "<this program>" "<dll>" "<case name>" "<argument>"...
// and it shares this process's output, so its lines stand under its case.
#pragma once

#include <string>
#include <vector>

namespace kit {

// A case that has not ended by then is ended, and fails.
constexpr unsigned long kCaseTimeoutMs = 60000;

struct CaseProcess {
    std::string name;
    std::string heading;                 // printed as "== <name>: <heading>" before it runs; "" for none
    std::vector<std::string> arguments;  // after the case's name on its command line
};

// Prints "PASSED <name>" or "FAILED <name> (why)" after each case, then "N of M cases
// failed". Returns 0 when every case passed, 1 when one failed, 2 when the desktop
// cannot be made (nothing runs then). The desktop is named <desktopStem>_<process id>.
int RunCaseProcesses(const std::string& desktopStem, const std::string& dll, const std::vector<CaseProcess>& cases);

}  // namespace kit
