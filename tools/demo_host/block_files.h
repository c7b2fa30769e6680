// The session's block files: where a file named in a session lives, the host's
// two streams over one block, and the reading and writing of a whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_host/host_tables.h"

namespace demo {

// A block file named in a session lives in the blocks folder, unless the name is
// absolute already; without a blocks folder it is taken as it stands.
std::string BlockPath(const std::string& blocksDir, const std::string& file);

bool IsFolder(const std::string& path);
bool CanRead(const std::string& path);
// The whole file; false when it cannot be opened or read.
bool ReadBlockFile(const std::string& path, std::vector<std::uint8_t>& bytes);
// Replaces the file; false when any of it cannot be written.
bool WriteBlockFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The block a machine reads in init. Past the end the buffer is left as it was.
class BlockInput final : public HostDataInput {
public:
    explicit BlockInput(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    void Read(void* buffer, Word count) override;
    std::size_t Consumed() const { return at_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The block a machine writes when it saves.
class BlockOutput final : public HostDataOutput {
public:
    void Write(const void* buffer, Word count) override;
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace demo
