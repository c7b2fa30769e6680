// The kit's one pair of byte streams (kit/streams.h) over host/'s faces, checked, for
// the programs that build the machine in: the unit tests, the tools' tests and the
// fuzz targets; the benchmarks take them bare (bench/bench_host.h). (Not
// "BlockInput": Windows declares a function of that name.)
#pragma once

#include "host/data_streams.h"
#include "kit/streams.h"

using BlockInputStream = kit::BasicInputStream<DataInput>;
using BlockOutputStream = kit::BasicOutputStream<DataOutput>;

// Built once, in the test-support library.
extern template class kit::BasicInputStream<DataInput>;
extern template class kit::BasicOutputStream<DataOutput>;
