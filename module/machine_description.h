// The constant records that GetInfo hands to the host: fifteen words describing
// the machine, a one-entry parameter table and its one parameter. The host reads
// them by place, so the field order, widths and values are binding.
#pragma once

#include <cstdint>

struct ParameterDescription {
    std::int32_t kind;
    const char* name;
    const char* description;
    std::int32_t minValue;
    std::int32_t maxValue;
    std::int32_t noValue;
    std::int32_t flags;
    std::int32_t defaultValue;
};

struct MachineDescription {
    std::int32_t type;
    std::int32_t interfaceVersion;
    std::int32_t flags;
    std::int32_t minTracks;
    std::int32_t maxTracks;
    std::int32_t parameterCount;
    std::int32_t attributeCount;
    const ParameterDescription* const* parameters;
    std::int32_t reserved8;
    const void* reserved9;
    const char* name;
    const char* shortName;
    const char* author;
    const char* commands;
    const void* reserved14;
};

extern const MachineDescription kMachineDescription;

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ParameterDescription) == 8 * 4);
static_assert(sizeof(MachineDescription) == 15 * 4);
#endif
