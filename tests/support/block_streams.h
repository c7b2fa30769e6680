// The kit's one pair of byte streams (kit/streams.h) over host/'s faces, for the
// programs that build the machine in: the unit tests, the tools' tests, the fuzz
// targets and the benchmarks. (Not "BlockInput": Windows declares a function of
// that name.)
#pragma once

#include "host/data_streams.h"
#include "kit/streams.h"

using BlockInputStream = kit::BasicInputStream<DataInput>;
using BlockOutputStream = kit::BasicOutputStream<DataOutput>;

// Built once, in the test-support library.
extern template class kit::BasicInputStream<DataInput>;
extern template class kit::BasicOutputStream<DataOutput>;
