// What the tests of the machine in ReBuzz share: a desktop whose main window is
// ReBuzz's engine window, the check that no byte of any record was written, and the
// host's remap call as those tests compare it. ReBuzz's records hold no mute byte, so
// there the machine asks the host and tells it; the stand-in desktop plays the host's
// windows (under Wine the programs that drive the DLL cover them).
#pragma once

#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "persist/song/renamed_names.h"
#include "tests/unit/machine_fixture.h"

constexpr std::int32_t kReBuzzVersion = 66;

// The host's main window is its engine's hidden window, of class "ReBuzzEngine64Class"
// ("ReBuzzEngine32Class" in its 64-bit engine), made by the machine's own process.
class ReBuzz : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine = fake_desktop::Create(" - Buzz -");
        engine->className = "ReBuzzEngine64Class";
    }

    // Every record and what lies after it still holds the pattern: no byte was written.
    static void ExpectNoRecordTouched(const HostDouble& host) {
        for (const HostDouble::Machine& machine : host.song)
            EXPECT_EQ(machine.record, HostDouble::ReBuzzRecordPattern()) << machine.name << "'s record was written";
        EXPECT_EQ(host.ownRecord, HostDouble::ReBuzzRecordPattern()) << "the machine's own record was written";
    }

    // Every listing that looks machines up is measured first by a listing of its own,
    // so that the host is asked about a record only when every listed name fits.
    static Calls MeasuredListing(KeeperMachine& machine) {
        const std::string listing = "ListMachineNames(" + PointerText(Probe::Sink(machine)) + ")";
        return {listing, listing};
    }
    // A record the host gave, checked: it is the machine of that name now.
    static Calls Checked(const std::string& name) { return {"FindMachine(" + name + ")", "GetMachineName(" + name + ")"}; }

    static std::string Remap(const std::string& name) {
        return "RemapLoadedMachineName(" + name + ", " + std::to_string(kRenamedNameSize) + ")";
    }

    HWND engine = nullptr;
};

#endif  // _WIN32
