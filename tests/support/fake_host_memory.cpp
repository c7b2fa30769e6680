// The host's fixed memory, for test programs: words that a test places at host
// addresses. An address without a word has no memory behind it.
#include "tests/support/fake_host_memory.h"

#include <map>

namespace {

std::map<HostAddress, FakeHostWord>& Words() {
    static std::map<HostAddress, FakeHostWord> words;
    return words;
}

}  // namespace

namespace fake_host_memory {

void Reset() { Words().clear(); }
void Place(HostAddress address, std::uint32_t value, bool writable) { Words()[address] = {value, writable, 0, 0}; }
const FakeHostWord* At(HostAddress address) {
    const auto it = Words().find(address);
    return it == Words().end() ? nullptr : &it->second;
}

}  // namespace fake_host_memory

bool ReadHostWord(HostAddress address, std::uint32_t& word) noexcept {
    const auto it = Words().find(address);
    if (it == Words().end()) return false;
    ++it->second.reads;
    word = it->second.value;
    return true;
}

bool WriteHostWord(HostAddress address, std::uint32_t word) noexcept {
    auto it = Words().find(address);
    if (it == Words().end() || !it->second.writable) return false;
    ++it->second.writes;
    it->second.value = word;
    return true;
}
