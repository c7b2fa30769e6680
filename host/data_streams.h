// The host's byte streams over one instance's saved block. Each has one position.
#pragma once

#include <cstdint>

class DataInput {
public:
    virtual void Read(void* buffer, std::int32_t count) = 0;  // 0: the next bytes land in buffer

protected:
    ~DataInput() = default;
};

class DataOutput {
public:
    virtual void Write(const void* buffer, std::int32_t count) = 0;  // 0: the bytes are appended

protected:
    ~DataOutput() = default;
};
