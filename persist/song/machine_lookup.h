// How a listed name becomes the host's record of that machine. Most hosts answer
// each FindMachine afresh. ReBuzz's engine gives, for a name the machine asked
// about before, the record it gave then, for the machine's whole life, whatever
// machine carries the name now: after Kick was renamed Bass and a new Kick added,
// "Kick" gives Bass's record; after Hat was deleted and a new Hat added, the deleted
// one's. There a record counts only when the host, asked with GetMachineName, names
// its machine as listed.
//
// The engine copies that name into 256 bytes of its own, so it is asked only in a
// listing whose names all fit: a record that does not answer to its listed name
// carries one of the listing's names, or none once deleted.
#pragma once

#include <cstddef>
#include <cstdint>

class HostMachine;
class HostServices;

class MachineLookup {
public:
    // The longest name, without its zero, that the engine's copy holds.
    static constexpr std::size_t kLongestCheckableName = 255;

    enum class Result : std::uint8_t {
        Found,      // the machine of the listed name
        Stale,      // a record whose machine carries another name now, or none
        Unchecked,  // a record that could not be checked: the listing holds a name too long to ask about
    };

    // Every lookup answered afresh: nothing is checked, and no call is added.
    constexpr MachineLookup() noexcept = default;
    // Records remembered by name: each is checked before it is used.
    static constexpr MachineLookup RememberedByName() noexcept { return MachineLookup(true); }

    // Whether a listing must be measured first, so that its records can be checked.
    bool ChecksRecords() const noexcept { return remembered_; }

    // Whether a record that FindMachine gave for name, where records are remembered, is
    // that machine's now. namesCheckable: every name of this listing is at most
    // kLongestCheckableName long.
    static Result Check(HostServices& services, HostMachine* machine, const char* name, bool namesCheckable) noexcept;

private:
    constexpr explicit MachineLookup(bool remembered) noexcept : remembered_(remembered) {}

    bool remembered_ = false;
};
