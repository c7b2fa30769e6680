// The window scenarios, one per process: the handles the DLL finds are process-wide,
// so every case starts from a process in which nothing has been found yet.
#pragma once

#include <vector>

#include "kit/recording_host.h"
#include "kit/scenarios.h"

// The songs of these cases: a host of version 2, whose records start all zero, so
// that every machine starts unmuted (its mute byte is byte 233).
inline constexpr kit::RecordShape kSongRecords{256, kit::RecordPlacement::Heap, 0};

const std::vector<kit::Scenario>& WindowCases();
