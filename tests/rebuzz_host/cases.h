// The processes of the ReBuzz test: each one a host's shape with its windows, made
// before the machine's first init (the machine looks for the host's main window once
// per process), and the scenarios run in it.
#pragma once

#include <string>
#include <vector>

#include "kit/scenarios.h"
#include "kit/song.h"

namespace rebuzz {

struct HostCase {
    const char* name;
    const char* shape;  // what the process stands for, printed before it runs
    void (*setUp)();    // the windows; a situation it cannot make ends the process (Abort)
    std::vector<kit::Scenario> scenarios;
    bool roundTrip = false;       // takes the paths of the round trip's two block files
    void (*tearDown)() = nullptr;  // after the scenarios: ends what the set-up started
};

const std::vector<HostCase>& HostCases();

// The machine's name, as the host shows it and titles its About box.
constexpr char kMachineTitle[] = "Velkor Sorvane";
// The original host's records: large enough for byte 233, and still right before a
// no-access page, so that a byte past them faults there too.
constexpr kit::RecordShape kOriginalRecords{512, kit::RecordPlacement::BeforeNoAccessPage};

// The scenarios, by the host's shape.
std::vector<kit::Scenario> ReBuzzScenarios();      // a save, the About box and ReBuzzLoadScenarios
std::vector<kit::Scenario> ReBuzzLoadScenarios();  // an open, an import, a clone
std::vector<kit::Scenario> RememberedRecordScenarios();  // a rename or a delete, then a save
std::vector<kit::Scenario> OriginalScenarios();
std::vector<kit::Scenario> RoundTripOriginalSaves();
std::vector<kit::Scenario> RoundTripReBuzzOpensAndSaves();
std::vector<kit::Scenario> RoundTripOriginalLoads();

// The round trip hands its blocks on through two files: the block that the original
// host saves, which ReBuzz loads, and the block that ReBuzz saves, which the original
// host loads.
extern std::string g_originalBlockFile;
extern std::string g_reBuzzBlockFile;

}  // namespace rebuzz
