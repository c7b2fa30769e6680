// The machine's About window, shown by position 8 of the DLL as built, against real
// windows under Wine: one case per process, like the window cases, since whether
// the host's main window is known lasts as long as the process.
#pragma once

#include <vector>

#include "kit/scenarios.h"

const std::vector<kit::Scenario>& AboutCases();
