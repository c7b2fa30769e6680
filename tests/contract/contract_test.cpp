// Drives the built module exactly as a host does: through its two exports, the
// words of the records they hand out, and the positions of the machine's tables,
// with every call made by raw address and its stack checked, against the host
// kit's recording host. Exits nonzero on any failure.
// Usage: contract_test <module.dll>
#include "kit/scenarios.h"
#include "tests/contract/contract_cases.h"

using namespace contract;

int main(int argc, char** argv) {
    return kit::RunScenarios(
        argc, argv,
        {
            {"GetInfo hands out the constant description records", DescriptionRecords},
            {"CreateMachine makes distinct objects with the five words in place", DistinctMachines},
            {"init calls the host in order", InitCallsTheHostInOrder},
            {"after a load, the second tick restores through the sink", SecondTickRestoresThroughTheSink},
            {"every MachineOps position pops its arguments and gives its default", MachineOpsDefaults},
            {"every MachineOpsExt position pops its arguments and gives its default", MachineOpsExtDefaults},
            {"describe value is \"unused\" whatever the arguments", DescribeValueIsUnused},
            {"save writes the block through the output and the sink", SaveWritesTheBlock},
            {"the parameter byte is the host's: no value changes what the machine does", ParameterByteIsTheHosts},
            {"destroy frees the object with flags 1 and only its contents with flags 0", DestroyFreesWhatCreationTook},
            {"CreateMachine without memory yields null and leaves other machines alone", CreationWithoutMemory},
        });
}
