/*
 * Lists the processes the test can run, each row pairing a set-up of host windows with the
 * scenarios to run among them. The rows beside another process's window also name
 * EndForeignWindow, which ends the holder that their set-up started. The three round-trip rows
 * depend on their order: ReBuzz opens the block that the first one saved, and the third loads the
 * block that ReBuzz saved.
 */
#include "tests/rebuzz_host/cases.h"

#include "tests/rebuzz_host/foreign_window.h"
#include "tests/rebuzz_host/host_windows_of.h"

namespace rebuzz {

const std::vector<HostCase>& HostCases() {
    // Built on the first call, which is when the scenario functions run, and kept for the life of
    // the process, so the returned reference stays valid. A row that names a tear-down must spell
    // out false for roundTrip, since the members are filled by position.
    static const std::vector<HostCase> cases = {
        {"rebuzz_engine64", "ReBuzz's 32-bit engine: main window of class ReBuzzEngine64Class", &MakeReBuzz64Windows,
         ReBuzzScenarios()},
        {"rebuzz_engine32", "ReBuzz's other engine: main window of class ReBuzzEngine32Class", &MakeReBuzz32Windows,
         ReBuzzScenarios()},
        {"rebuzz_engine64_beside_a_plain_window",
         "ReBuzz's 32-bit engine beside another process's hidden, topmost \" - Buzz -\" window of a plain class",
         &MakeReBuzz64WindowsBesidePlainForeign, ReBuzzScenarios(), false, &EndForeignWindow},
        {"original_host", "the original host's shape at version 66: a main window of another class",
         &MakeOriginalWindows, OriginalScenarios()},
        {"original_host_beside_a_plain_window",
         "the original host's shape beside another process's hidden, topmost \" - Buzz -\" window of a plain class",
         &MakeOriginalWindowsBesidePlainForeign, OriginalScenarios(), false, &EndForeignWindow},
        {"original_host_beside_an_engine_window",
         "the original host's shape beside another process's hidden, topmost \" - Buzz -\" window of class "
         "ReBuzzEngine64Class",
         &MakeOriginalWindowsBesideEngineForeign, OriginalScenarios(), false, &EndForeignWindow},
        {"round_trip_1_original_saves", "round trip, 1 of 3: the original host's shape saves", &MakeOriginalWindows,
         RoundTripOriginalSaves(), true},
        {"round_trip_2_rebuzz_opens_and_saves", "round trip, 2 of 3: ReBuzz opens that block and saves",
         &MakeReBuzz64Windows, RoundTripReBuzzOpensAndSaves(), true},
        {"round_trip_3_original_loads", "round trip, 3 of 3: the original host's shape loads ReBuzz's block",
         &MakeOriginalWindows, RoundTripOriginalLoads(), true},
    };
    return cases;
}

}  // namespace rebuzz
