// The host's side of the contract, built from raw tables: a service table of 51
// thiscall positions that records every call, and the two byte streams. Nothing
// here shares a declaration with the machine; the machine sees only addresses.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct ServiceCall {
    int position;
    const void* self;                  // ECX as the service saw it
    std::vector<std::uint32_t> args;   // the 32-bit arguments, in order
    std::string name;                  // FindMachine only: the text it was given
};

// A host record of one machine: opaque to the machine but for its mute byte.
struct SongMachine {
    std::string name;
    bool findable = true;           // false: listed, but FindMachine answers null
    std::uint8_t record[300] = {};  // byte 233 (version 2 and later) or 253 holds the mute byte
};

struct HostServicesDouble {
    const void* const* table;  // the first word, as in every host object

    std::uint32_t probeAnswer = 1;  // ProbeExtendedServices (16)
    std::int32_t version = 2;       // HostVersion (48)
    std::int32_t position = 0;      // GetPosition (49) and SetPosition (50)
    std::uint8_t thisMachine[300] = {};  // what ThisMachine (34) returns
    std::deque<SongMachine> song;        // listed by ListMachineNames (43), in this order

    std::vector<ServiceCall> calls;
    std::vector<std::string> problems;  // faults seen inside a service, e.g. a sink that broke the stack

    HostServicesDouble();
    HostServicesDouble(const HostServicesDouble&) = delete;
    HostServicesDouble& operator=(const HostServicesDouble&) = delete;

    // "34() 39(0x...,0x0) ..." for messages.
    std::string CallsText() const;
};

// DataInput: position 0 is Read(buffer, count). Past the end of its bytes it leaves
// the buffer as it is.
struct InputDouble {
    const void* const* table;
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    std::vector<std::int32_t> reads;
    std::vector<const void*> selves;

    explicit InputDouble(std::vector<std::uint8_t> block);
};

// DataOutput: position 0 is Write(buffer, count).
struct OutputDouble {
    const void* const* table;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int32_t> writes;
    std::vector<const void*> selves;

    OutputDouble();
};

std::string Hex(std::uint32_t value);
std::string HexBytes(const std::vector<std::uint8_t>& bytes);
