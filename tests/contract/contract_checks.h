// What the contract's scenarios share: the module's image, the machine started and
// called as a host does (by raw address, its stack checked on every call), and the
// checks of the host's calls. Expectations are the kit's: expected, then seen.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "kit/keeper_dll.h"
#include "kit/machine.h"
#include "kit/raw_call.h"
#include "kit/streams.h"
#include "tests/contract/contract_host.h"

namespace contract {

// The loaded module's address range, from its PE header.
class ModuleImage {
public:
    explicit ModuleImage(const kit::KeeperDll& dll);
    bool Holds(std::uint32_t address) const { return address >= start_ && address < end_; }
    bool Holds(const void* address) const;

private:
    std::uint32_t start_ = 0;
    std::uint32_t end_ = 0;
};

// The 32-bit word at a byte of an object, and the word of a pointer.
std::uint32_t WordIn(const void* base, int byte);
void SetWordIn(void* base, int byte, std::uint32_t word);
std::uint32_t AsWord(const void* pointer);
const char* TextAt(std::uint32_t word);
// The word that a host passes for its output stream.
std::uint32_t OutputWord(kit::OutputStream& output);
// The text at a word inside the module, quoted; or what the word is instead.
std::string TextInModule(const ModuleImage& image, std::uint32_t word);

// Every call into the module must leave the stack and the callee-saved registers as they were.
void ExpectClean(const kit::CallRecord& call, const std::string& what);
void ExpectNoServiceFaults(const ContractHost& host, const std::string& what);
// The host's calls with all their arguments: "34() 39(0x...,0x00000000) ...".
void ExpectCalls(const ContractHost& host, const std::string& expected, const std::string& what);
// The host's calls by position, with the name FindMachine was given: "49 43 44:Kick".
void ExpectPositions(const ContractHost& host, const std::string& expected, const std::string& what);

// The word the host keeps at byte 16 of every machine.
constexpr std::uint32_t kHostWord = 0xC0DE0016;

// CreateMachine, whose null result fails the scenario: every scenario that needs a
// machine gets it here, so none can pass for want of one.
void* NewMachine(const kit::KeeperDll& dll);
kit::CallRecord Op(void* machine, int position, std::initializer_list<std::uint32_t> args);
void Destroy(void* machine);
// A machine as the host starts one: created, given the host's words (its own at
// byte 16, its services at byte 20), and init called with the block of a loaded
// song, or with none for a new machine. Null only when CreateMachine gave null.
void* StartMachine(const kit::KeeperDll& dll, ContractHost& host, kit::InputStream* block = nullptr);
// The extended face that init registered, 0 when none.
std::uint32_t ExtensionOf(const ContractHost& host);

}  // namespace contract
