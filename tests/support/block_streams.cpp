/*
 * Emits the one copy of both templates' code behind the extern declarations.
 */
#include "tests/support/block_streams.h"

template class kit::BasicInputStream<DataInput>;
template class kit::BasicOutputStream<DataOutput>;
