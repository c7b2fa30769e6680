/*
 * Plays the host to a machine DLL at the level of raw calls: it loads the DLL, creates a machine
 * through its export, and calls the machine's functions by their position in its table. The
 * services answer the machine's questions about the song, and a block of bytes supplies its saved
 * state. The order is load the module, build the machine, which hands it the services, then Init,
 * and after that ticks and commands.
 */
#include "raw_host.h"

#include <cstring>

namespace {

using DestroyFn = void*(__attribute__((thiscall)) *)(void* self, std::uint32_t flags);
using InitFn = void(__attribute__((thiscall)) *)(void* self, void* input);
using TickFn = void(__attribute__((thiscall)) *)(void* self);
using CommandFn = void(__attribute__((thiscall)) *)(void* self, std::int32_t index);

template <typename Fn>
Fn Position(void** object, int position) {
    // An object's first word points to its function table, so position 2 is the table's third
    // entry. Nothing checks the cast: Fn must match the real signature, or the arguments and the
    // stack go wrong.
    return reinterpret_cast<Fn>(static_cast<void**>(*object)[position]);
}

void AppendWord(std::vector<std::uint8_t>& bytes, std::int32_t value) {
    const auto word = static_cast<std::uint32_t>(value);
    // Lowest byte first, whatever the compiler's own order: 1001 is 0x3E9 and becomes E9 03 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
}

}  // namespace

void RawServices::ListMachineNames(void* sink) {
    ++listings;
    // The size + 1 sends the terminating zero along with each name, one Write per machine.
    for (const SongMachine& machine : song_)
        static_cast<RawSink*>(sink)->Write(machine.name.c_str(), static_cast<std::int32_t>(machine.name.size() + 1));
}

void* RawServices::FindMachine(const char* name) {
    // The first machine of that name wins; the pointer leads into the song's own record, so what
    // the machine writes there is seen by the test.
    for (SongMachine& machine : song_)
        if (machine.name == name) return machine.record.data();
    return nullptr;
}

void RawBlock::Read(void* buffer, std::int32_t count) {
    // Stops at the count or at the block's end, whichever comes first; the rest of the buffer
    // stays as it was.
    for (std::int32_t i = 0; i < count && offset_ < bytes_.size(); ++i, ++offset_)
        static_cast<std::uint8_t*>(buffer)[i] = bytes_[offset_];
}

std::vector<std::uint8_t> SavedBlock(std::int32_t position,
                                     const std::vector<std::pair<std::string, std::uint8_t>>& records) {
    std::vector<std::uint8_t> bytes;
    AppendWord(bytes, 1001);
    AppendWord(bytes, position);
    for (const auto& [name, mute] : records) {
        // The length includes the zero after the name: "Kick" with mute 1 becomes 05 00 00 00, the
        // four letters, 00, 01, ten bytes in all.
        AppendWord(bytes, static_cast<std::int32_t>(name.size() + 1));
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        bytes.push_back(mute);
    }
    // A length of 0 ends the list. No record can be mistaken for it, as even an empty name has
    // length 1.
    AppendWord(bytes, 0);
    return bytes;
}

bool RawModule::Load(const std::string& path, std::string& error) {
    // Wine's drive Z: is the Unix root, so a Unix path works with it in front.
    const std::string windowsPath = path.starts_with("/") ? "Z:" + path : path;
    module_ = LoadLibraryA(windowsPath.c_str());
    if (!module_) {
        error = "LoadLibrary failed for " + windowsPath + ", error " + std::to_string(GetLastError());
        return false;
    }
    create_ = reinterpret_cast<void* (*)()>(reinterpret_cast<void*>(GetProcAddress(module_, "CreateMachine")));
    if (!create_) {
        error = "no export CreateMachine in " + windowsPath;
        return false;
    }
    return true;
}

void* RawModule::CreateMachine() const { return create_(); }

RawMachine::RawMachine(const RawModule& module, RawServices& services)
    : object_(static_cast<void**>(module.CreateMachine())) {
    // The host writes its services pointer at byte 20 before init.
    void* table = &services;
    // Only the address is stored, so the services must outlive the machine. A null object is
    // passed over here and in the destructor, but Init, Tick and Command need a real one.
    if (object_) std::memcpy(reinterpret_cast<char*>(object_) + 20, &table, sizeof table);
}

RawMachine::~RawMachine() {
    // The object is given up here through its own table, so the module must still be loaded at
    // this point.
    if (object_) Position<DestroyFn>(object_, 0)(object_, 1);
}

void RawMachine::Init(RawBlock* block) { Position<InitFn>(object_, 1)(object_, block); }

void RawMachine::Tick() { Position<TickFn>(object_, 2)(object_); }

void RawMachine::Command(std::int32_t index) { Position<CommandFn>(object_, 8)(object_, index); }
