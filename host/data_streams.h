// The byte streams that pass between the host and the machine. Each is a table of one
// position, thiscall on the 32-bit build, with no destructor position. A stream is
// good only during the call that hands it over: never keep one past it.
#pragma once

#include <cstdint>

// The host's reader of one instance's saved block, handed to init.
class DataInput {
public:
    // 0 [main-thread], inside init: the next count bytes of the block land in buffer.
    // A Read past the block's end copies nothing and says nothing (ReBuzz): zero what
    // is read into beforehand, and bound every loop by something besides the reads.
    virtual void Read(void* buffer, std::int32_t count) = 0;

protected:
    ~DataInput() = default;
};

// A writer of bytes. The host's, handed to save, appends to the instance's saved
// block; the machine's own, handed to ListMachineNames, takes one name a Write.
class DataOutput {
public:
    // 0: the count bytes at buffer are appended. The machine writes to the host's
    // inside save, [main-thread]; the host writes to the machine's inside
    // ListMachineNames, on the thread that called it.
    virtual void Write(const void* buffer, std::int32_t count) = 0;

protected:
    ~DataOutput() = default;
};
