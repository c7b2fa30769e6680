#include "module/machine_description.h"

#include "machine/machine_name.h"

namespace {

constexpr ParameterDescription kDummyParameter = {1, "dummy", "dummy", 0, 1, 255, 2, 0};
constexpr const ParameterDescription* kParameters[] = {&kDummyParameter};

}  // namespace

constinit const MachineDescription kMachineDescription = {
    1, 18, 100, 0, 0,
    sizeof kParameters / sizeof kParameters[0], 0, kParameters,
    0, nullptr,
    kMachineName, "Sorv", "Velkor", "&About...", nullptr,
};
