// The demo host at work: it builds the song of a session, hands the machine the
// services of services.h, and runs the session's steps against the machine
// through the raw positions of its table, as the real host does.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kit/machine.h"
#include "kit/streams.h"
#include "tools/demo/host/machine_library.h"
#include "tools/demo/host/screen.h"
#include "tools/demo/host/services.h"
#include "tools/demo/host/session.h"
#include "tools/demo/host/song.h"

namespace demo {

enum ExitStatus : int {
    kChecksHeld = 0,
    kCheckFailed = 1,
    kBadInput = 1,      // the same verdict: nothing ran, or a step could not be carried out
    kUsageMistake = 2,  // a call that the usage does not allow
};

class DemoHost {
public:
    DemoHost(const Session& session, bool trace, std::string blocksDir);
    DemoHost(const DemoHost&) = delete;
    DemoHost& operator=(const DemoHost&) = delete;

    // Loads the library, builds the song and opens the windows; on failure sets
    // error, and nothing has run.
    bool Prepare(const std::string& dllPath, std::string& error);

    // Runs every step; returns the exit status: kChecksHeld, kCheckFailed, or
    // kBadInput when a step could not be carried out.
    int Run();

private:
    int Fail(const std::string& message);
    bool Stop(const std::string& message);

    // A fresh machine under test, given its services and its init; false when
    // CreateMachine gives none.
    bool NewMachine(kit::DataInput* input);
    bool RunStep(const Step& step);
    void Check(bool held, const std::string& what);
    bool Save(const Step& step);
    bool Load(const Step& step);
    void Tick();
    void About();
    void Verify(const std::string& file);

    const Session& session_;
    std::string blocksDir_;
    MachineLibrary library_;
    Song song_;
    DemoServices services_;
    Screen screen_{song_};
    std::unique_ptr<kit::Machine> machine_;  // the machine under test
    int ticks_ = 0;            // of this machine
    int line_ = 0;             // of the step that runs
    bool lastTickRepainted_ = false;
    int checks_ = 0;
    int failures_ = 0;
    std::map<std::string, Snapshot> saved_;       // by block file, at its last save
    std::map<std::string, Snapshot> loadedOver_;  // by block file, just before its last load
};

}  // namespace demo
