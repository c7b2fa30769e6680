// Checks that the DLL test programs share, on the kit: a round trip of the
// mute bytes through a saved block, and the service positions the machine may call
// on the original host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/block.h"
#include "kit/expect.h"
#include "kit/machine.h"
#include "kit/old_host_memory.h"
#include "kit/recording_host.h"
#include "kit/scenarios.h"
#include "kit/streams.h"

using namespace kit;

// What every byte of a record of the test songs starts as.
constexpr std::uint8_t kUntouched = RecordShape{}.fill;

// Saves the mute bytes of a song from one machine, loads the block into a fresh
// machine over a song whose bytes differ, and expects them back after the second
// tick, with the other mute byte never written. Returns the saved block.
std::vector<std::uint8_t> ExpectMutesRoundTrip(const KeeperDll& dll, std::int32_t probeAnswer,
                                               std::int32_t version, int muteOffset);

// The machine called no position of the service table but the original host's calls.
void ExpectNoStrayCalls(const RecordingHost& host);

// The pos word of a full block (bytes 4 to 7); a shorter block fails.
std::int32_t SavedPosition(const std::vector<std::uint8_t>& block);
