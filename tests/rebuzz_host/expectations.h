// What the scenarios expect of the machine, on either host's shape: the calls it made
// into the host, with what their entry points saw, and the stack around every call
// into the machine.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/rebuzz_host/rebuzz_host.h"

namespace rebuzz {

struct MuteCall {
    const kit::SongMachine* machine;
    int mute;  // 0 or 1
};

// MuteMachine was called exactly so, in this order, each call a thiscall on the
// services object whose bool slot's lowest byte is the value, each after an
// IsMachineMuted about the same machine.
void ExpectMuteCalls(ReBuzzHost& host, const std::vector<MuteCall>& expected);
// IsMachineMuted was asked exactly about these machines, in this order.
void ExpectIsMutedCalls(ReBuzzHost& host, const std::vector<const kit::SongMachine*>& expected);
// RemapLoadedMachineName was given exactly these names, in this order, each in a
// buffer whose size leaves room for the name and its zero.
void ExpectRemapCalls(ReBuzzHost& host, const std::vector<std::string>& names);

void ExpectStacksBalanced(const std::vector<StackSeen>& stacks);
// What no scenario on ReBuzz may see: a record byte changed, a record handed to the
// host's mute calls that it did not give, the song position set, a call that left
// the stack off.
void ExpectTheHostUnharmed(ReBuzzHost& host);

// The host is told apart by its window's class: the machine asks position 16 once, at
// init, with -2,-2 alone, on every host (ReBuzz would answer -3,-3 too: never asked).
void ExpectProbedWithMinusTwoAlone(const kit::RecordingHost& host);
// The original host's shape: the probe as above, and no position past 50 called, the
// named ones of the table (93, 121, 122) and the numbered ones alike.
void ExpectNothingPast50(const kit::RecordingHost& host);

// "1 0 1" for the host's mute states of these machines.
std::string MuteStates(const std::vector<const kit::SongMachine*>& machines);
// "1 0 128" for byte 233 of these machines' records, the mute byte of the original
// host's shape.
std::string Bytes233(kit::RecordingHost& host, std::initializer_list<const char*> names);

}  // namespace rebuzz
