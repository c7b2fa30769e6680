// The processes of the ReBuzz test: each one a host's shape with its windows, made
// before the machine's first init (the machine looks for the host's main window once
// per process), and the scenarios run in it.
#pragma once

#include <string>
#include <vector>

#include "host_kit/scenarios.h"

namespace rebuzz {

struct HostCase {
    const char* name;
    const char* shape;  // what the process stands for, printed before it runs
    void (*setUp)();    // the windows; a situation it cannot make ends the process (Abort)
    std::vector<host_kit::Scenario> scenarios;
    bool roundTrip = false;  // takes the paths of the round trip's two block files
};

const std::vector<HostCase>& HostCases();

// The round trip hands its blocks on through two files: the block that the original
// host saves, which ReBuzz loads, and the block that ReBuzz saves, which the original
// host loads.
extern std::string g_originalBlockFile;
extern std::string g_reBuzzBlockFile;

}  // namespace rebuzz
