/*
 * Defines, as constant data, the record that GetInfo returns, linked by pointers to a parameter
 * table and its one parameter.
 */
#include "module/machine_description.h"

#include "machine/machine_name.h"

namespace {

constexpr ParameterDescription kDummyParameter = {
    .kind = 1,
    .name = "dummy",
    .description = "dummy",
    .minValue = 0,
    .maxValue = 1,
    .noValue = 255,
    .flags = 2,
    .defaultValue = 0,
};
constexpr const ParameterDescription* kParameters[] = {&kDummyParameter};

}  // namespace

// parameterCount is the table's size over one pointer's, 4 / 4 = 1 in a 32-bit build, so it
// follows kParameters.
constinit const MachineDescription kMachineDescription = {
    .type = 1,
    .interfaceVersion = 18,
    .flags = 100,
    .minTracks = 0,
    .maxTracks = 0,
    .parameterCount = sizeof kParameters / sizeof kParameters[0],
    .attributeCount = 0,
    .parameters = kParameters,
    .reserved8 = 0,
    .reserved9 = nullptr,
    .name = kMachineName,
    .shortName = "Sorv",
    .author = "Velkor",
    .commands = "&About...",
    .reserved14 = nullptr,
};
