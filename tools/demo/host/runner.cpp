/*
 * Plays a parsed session against one machine. Prepare must succeed before Run: it loads the
 * library, builds the song and opens the windows, refusing bad input before a step has run. Run
 * then creates the machine and takes the steps in order. Save, load and verify are tied together
 * by snapshots of the song, kept under the block file's name. A failed check is only counted and
 * the session goes on, while a step that cannot be carried out ends it at once.
 */
#include "tools/demo/host/runner.h"

#include <cstdio>
#include <vector>

#include "kit/block_file.h"
#include "kit/hex.h"
#include "kit/message_box_watch.h"
#include "kit/old_host_memory.h"
#include "tools/demo/host/block_files.h"
#include "tools/demo/host/report.h"

namespace demo {

namespace {

constexpr std::int32_t kAboutEntry = 0;  // "&About...", the first entry of the command text

constexpr char kVirtualDisplay[] =
    "run the demo host on a virtual one, xvfb-run -a tools/build/wine-run --wait build/windows/tools/demo-host.exe ...";

// The display that the environment names, "" for none.
std::string DisplayName() {
    char display[256];
    const DWORD length = GetEnvironmentVariableA("DISPLAY", display, sizeof display);
    // The call returns 0 when the variable is not set, and the size it needs when the buffer is
    // too small; both cases give "" here.
    return length > 0 && length < sizeof display ? std::string(display, length) : std::string();
}

// Why the windows did not open, when the display is the likely reason.
std::string WhyNoWindows() {
    const std::string display = DisplayName();
    if (display.empty()) return ": there is no display (DISPLAY is not set); " + std::string(kVirtualDisplay);
    return ": DISPLAY is " + kit::Quoted(display) + ", which names no display that can be opened (no X server "
           "answers there); " + kVirtualDisplay;
}

}  // namespace

DemoHost::DemoHost(const Session& session, bool trace, std::string blocksDir)
    : session_(session), blocksDir_(std::move(blocksDir)), song_(session.hostVersion), services_(song_, trace) {}

bool DemoHost::Prepare(const std::string& dllPath, std::string& error) {
    // Tested first, as it depends on the session and this build alone and needs no library.
    if (session_.hostVersion < 2 && !kit::ImageCoversStatePointer()) {
        error = session_.fileName + ": host-version " + std::to_string(session_.hostVersion) +
                ": this build of the demo host cannot offer the fixed state pointer of old hosts";
        return false;
    }
    // Has to come before the song is built, because the name of the machine under test is read
    // from the library and the names below are compared with it.
    if (!OpenMachineLibrary(dllPath, library_, error)) return false;
    const std::string& machineName = library_.machineName;
    for (const MachineDecl& decl : session_.machines) {
        if (decl.name == machineName) {
            error = session_.fileName + ":" + std::to_string(decl.line) + ": machine '" + decl.name +
                    "' has the name of the machine under test";
            return false;
        }
        song_.Add(decl.name, decl.mute, false);
    }
    // All renames are looked at in advance, so a clash late in the session is refused before its
    // first step runs.
    for (const Step& step : session_.steps) {
        if (step.kind == StepKind::Rename && step.newName == machineName) {
            error = session_.fileName + ":" + std::to_string(step.line) + ": cannot rename '" + step.text +
                    "' to the name of the machine under test";
            return false;
        }
    }
    // The machine under test is one machine of the song, added last.
    song_.Add(machineName, kUnmuted, true);
    // Stays after the last Add, when the song holds all its machines.
    song_.PublishState();
    // The windows come last, so faults in the session or the library are reported even where there
    // is no display.
    if (!screen_.Open()) {
        error = "cannot open the host's windows" + WhyNoWindows();
        return false;
    }
    // Deals with what opening the windows left in the queue, which the first tick would otherwise
    // take for a repaint of its own.
    Screen::PumpMessages();
    return true;
}

int DemoHost::Run() {
    const std::size_t machines = song_.Size();
    if (machines == 1)
        Say("demo host: %s, host version %d, 1 machine (the machine under test)\n", session_.fileName.c_str(),
            session_.hostVersion);
    else
        Say("demo host: %s, host version %d, %zu machines (the last is the machine under test)\n",
            session_.fileName.c_str(), session_.hostVersion, machines);
    Say("> the machine under test is added to the song as a new machine\n");
    // A null input starts the machine as new; Load passes a stream instead.
    if (!NewMachine(nullptr)) return Fail("CreateMachine returned null");
    for (const Step& step : session_.steps) {
        line_ = step.line;
        // The step has already printed its reason through Stop, and the closing totals are left
        // out.
        if (!RunStep(step)) return kBadInput;
    }
    // The machine goes before the count is read, so that service calls made during its destruction
    // are included.
    machine_.reset();
    if (services_.UnexpectedCalls()) {
        Say("demo host: the machine called %d service position(s) that it never needs\n", services_.UnexpectedCalls());
        // However many such calls there were, they add one failure.
        ++failures_;
    }
    if (failures_ > 0) {
        Say("demo host: %d check(s) FAILED\n", failures_);
        return kCheckFailed;
    }
    // A session without checks still ends with the status for success, but says that it proved
    // nothing.
    if (checks_ == 0) {
        Say("demo host: the session checked nothing: it has no verify, expect or about step\n");
        return kChecksHeld;
    }
    Say("demo host: every check held\n");
    return kChecksHeld;
}

// Hands back the status that Run returns; Stop turns the same message into the false that ends a
// step.
int DemoHost::Fail(const std::string& message) {
    std::fprintf(stderr, "demo-host: %s:%d: %s\n", session_.fileName.c_str(), line_, message.c_str());
    return kBadInput;
}

bool DemoHost::Stop(const std::string& message) {
    Fail(message);
    return false;
}

// Shared by the first start and by Load. Services are given before Init, so the machine can call
// the host while it initialises, and the tick count starts again because ticks are numbered per
// machine.
bool DemoHost::NewMachine(kit::DataInput* input) {
    void* created = library_.dll.CreateMachine();
    if (!created) return false;
    machine_ = std::make_unique<kit::Machine>(created);
    machine_->GiveServices(services_);
    ticks_ = 0;
    machine_->Init(input);
    return true;
}

bool DemoHost::RunStep(const Step& step) {
    switch (step.kind) {
    case StepKind::Position:
        Say("> position %d\n", step.value);
        song_.Position() = step.value;
        screen_.Redraw();
        return true;
    case StepKind::Mute: {
        const std::string state = step.mute == kMuted ? "on" : step.mute == kUnmuted ? "off" : MuteWord(step.mute);
        Say("> mute %s %s\n", kit::Quoted(step.text).c_str(), state.c_str());
        // The name must belong to a machine of the song as renamed so far, since the result of
        // Find is used directly.
        song_.MuteOf(*song_.Find(step.text)) = step.mute;
        screen_.Redraw();
        return true;
    }
    case StepKind::Save: return Save(step);
    case StepKind::Load: return Load(step);
    case StepKind::Tick:
        for (std::int32_t i = 0; i < step.value; ++i) Tick();
        return true;
    case StepKind::List:
        Say("> list\n");
        ReportSong(song_);
        return true;
    case StepKind::Verify: Verify(step.text); return true;
    case StepKind::ExpectMute: {
        const std::uint8_t now = song_.MuteOf(*song_.Find(step.text));
        std::string what = kit::Quoted(step.text) + " is " + MuteWord(now);
        if (now != step.mute) what += ", expected " + MuteWord(step.mute);
        Check(now == step.mute, what);
        return true;
    }
    case StepKind::ExpectPosition: {
        const std::int32_t now = song_.Position();
        std::string what = "position is " + std::to_string(now);
        if (now != step.value) what += ", expected " + std::to_string(step.value);
        Check(now == step.value, what);
        return true;
    }
    case StepKind::ExpectRepainted:
        Check(lastTickRepainted_, lastTickRepainted_ ? "the last tick repainted the machine view"
                                                     : "the last tick did not repaint the machine view");
        return true;
    case StepKind::Rename:
        Say("> rename %s %s\n", kit::Quoted(step.text).c_str(), kit::Quoted(step.newName).c_str());
        // Changes the name in place. The machine keeps its position in the song, so snapshots
        // taken earlier still line up with it.
        song_.Find(step.text)->name = step.newName;
        screen_.Redraw();
        return true;
    case StepKind::About: About(); return true;
    }
    return true;
}

// Counts each check and prints its outcome either way; a failure does not stop the session.
void DemoHost::Check(bool held, const std::string& what) {
    Say("> expect: %s: %s\n", what.c_str(), held ? "ok" : "FAILED");
    ++checks_;
    if (!held) ++failures_;
}

bool DemoHost::Save(const Step& step) {
    Say("> save %s\n", step.text.c_str());
    kit::OutputStream output;
    machine_->Save(&output);
    std::string error;
    if (!kit::WriteBlockFile(BlockPath(blocksDir_, step.text), output.Bytes(), error)) return Stop(error);
    // Taken only once the file is written, as the state that a later verify compares with. The key
    // is the name as the session spells it, without the blocks folder.
    saved_[step.text] = song_.Take();
    // An earlier load belongs to the block just replaced, so verify shows "-" for it until the new
    // one is loaded.
    loadedOver_.erase(step.text);
    ReportSaved(output.Bytes());
    return true;
}

bool DemoHost::Load(const Step& step) {
    Say("> load %s\n", step.text.c_str());
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!kit::ReadBlockFile(BlockPath(blocksDir_, step.text), bytes, error)) return Stop(error);
    // Must precede the new machine, whose Init may change mutes and position while it reads the
    // block.
    loadedOver_[step.text] = song_.Take();
    // The old machine is destroyed before the next is created, so the two never exist together.
    machine_.reset();
    kit::InputStream input(bytes);
    if (!NewMachine(&input)) return Stop("CreateMachine returned null");
    // Fewer bytes read than the block holds shows that the machine stopped early.
    Say("  a fresh machine read %zu of %zu bytes in init; the position is now %d\n", input.Consumed(), bytes.size(),
        song_.Position());
    return true;
}

// The snapshot and the paint count are taken before the machine runs. Messages are pumped before
// the count is compared, because a repaint that the machine asks for is painted only when its
// message is handled.
void DemoHost::Tick() {
    const Snapshot before = song_.Take();
    const int paints = screen_.Paints();
    machine_->Tick();
    ++ticks_;
    Screen::PumpMessages();
    lastTickRepainted_ = screen_.Paints() > paints;
    Say("> tick %d of this machine%s\n", ticks_, lastTickRepainted_ ? ": machine view repainted" : "");
    ReportChanges(song_, before);
}

// The musician picks "&About..." from the machine's menu, reads the box and closes it.
void DemoHost::About() {
    Say("> about\n");
    // Counted before the box is looked for, so a missing box is a failed check as well. The step
    // adds one failure at most: either no box came, or its owner is not the main window.
    ++checks_;
    kit::Machine& machine = *machine_;
    const std::vector<kit::SeenBox> boxes =
        kit::BoxesOpenedBy([&machine] { machine.Command(kAboutEntry); });
    Screen::PumpMessages();
    if (boxes.empty()) {
        Say("  the machine showed no About window: FAILED\n");
        ++failures_;
        return;
    }
    const kit::SeenBox& box = boxes.front();  // the About window; a later box is closed, unreported
    const bool owned = box.owner == screen_.Main();
    ReportBox(box, owned);
    if (!owned) ++failures_;
}

// Needs an earlier save of the same file in this session. The song is compared as it stands now
// and not as it was just after the load, so steps in between, ticks among them, count towards the
// result.
void DemoHost::Verify(const std::string& file) {
    Say("> verify %s\n", file.c_str());
    ++checks_;
    const auto over = loadedOver_.find(file);
    if (!ReportRoundTrip(song_, saved_[file], over != loadedOver_.end() ? &over->second : nullptr, song_.Take()))
        ++failures_;
}

}  // namespace demo
