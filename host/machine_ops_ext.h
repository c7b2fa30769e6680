// The machine's extended face, 53 positions, handed to the host in init
// (RegisterExtension). Every position is thiscall on the 32-bit build, each argument
// one 32-bit word, and has a default that ignores its arguments and gives 0, false,
// null or nothing; the machine keeps every default but ImportFinished. There is no
// destructor position: the host never destroys a machine through this face.
//
// Each line says what the host means by the position and which thread calls it
// ([main-thread] the host's user-interface thread, the one that calls init and save;
// [audio-thread] the one that ticks; [midi-thread] where its MIDI input arrives). The
// words each default pops are fixed, and from 21 on every default pops none and gives
// no result. Where the host's own declaration passes words or wants a result that the
// default does not take or give, the line says so: such a position holds only while
// the host does not call it on this machine. ReBuzz's engine calls none of them on it
// (28 only of effects, 38 and 39 of machines of many channels, 40 of machines with a
// user interface of their own, 44 of machines flagged to take data at any time, the
// pattern editors' positions of pattern editors).
#pragma once

#include <cstdint>

#include "host/data_streams.h"

class MachineOpsExt {
public:
    // The host calls back through the address given to RegisterExtension, so a copy would be an
    // object it does not know.
    MachineOpsExt(const MachineOpsExt&) = delete;
    MachineOpsExt& operator=(const MachineOpsExt&) = delete;

    // 0 [main-thread]: a name for a parameter that the host shows instead of its own; null: the host's.
    virtual const char* DescribeParameter(std::int32_t /*parameter*/) noexcept { return nullptr; }
    // 1 [main-thread]: loads the named instrument; false: the machine has none.
    virtual bool SelectInstrument(const char* /*name*/) noexcept { return false; }
    // 2 [main-thread]: writes the entries of a submenu of the command text into the output.
    virtual void WriteSubmenu(std::int32_t /*index*/, DataOutput* /*output*/) noexcept {}
    // 3 [main-thread]: a machine of that name now feeds this one.
    virtual void InputAdded(const char* /*machine*/, bool /*stereo*/) noexcept {}
    // 4 [main-thread]: that machine no longer feeds this one.
    virtual void InputDeleted(const char* /*machine*/) noexcept {}
    // 5 [main-thread]: a machine that feeds this one was renamed.
    virtual void InputRenamed(const char* /*oldName*/, const char* /*newName*/) noexcept {}
    // 6 [audio-thread]: one input's samples, for a machine that mixes its inputs itself.
    virtual void MixInput(float* /*samples*/, std::int32_t /*count*/, float /*amplitude*/) noexcept {}
    // 7 [midi-thread]: a MIDI control change for the machine.
    virtual void MidiControlChange(std::int32_t /*control*/, std::int32_t /*channel*/,
                                   std::int32_t /*value*/) noexcept {}
    // 8 [main-thread]: an input changed between mono and stereo.
    virtual void InputChannelsChanged(const char* /*machine*/, bool /*stereo*/) noexcept {}
    // 9 [audio-thread]: an input's amplitude and pan, for a machine that applies them
    // itself; false: the host does.
    virtual bool HandleInput(std::int32_t /*input*/, std::int32_t /*amplitude*/, std::int32_t /*pan*/) noexcept {
        return false;
    }
    // 10 [main-thread]: a pattern editor's new pattern.
    virtual void CreatePattern(void* /*pattern*/, std::int32_t /*rows*/) noexcept {}
    // 11 [main-thread]: a pattern editor's new pattern, copied from another.
    virtual void CopyPattern(void* /*pattern*/, const void* /*from*/) noexcept {}
    // 12 [main-thread]: a pattern editor's pattern is deleted.
    virtual void DeletePattern(void* /*pattern*/) noexcept {}
    // 13 [main-thread]: a pattern editor's pattern is renamed.
    virtual void RenamePattern(void* /*pattern*/, const char* /*name*/) noexcept {}
    // 14 [main-thread]: a pattern editor's pattern changes length.
    virtual void SetPatternLength(void* /*pattern*/, std::int32_t /*rows*/) noexcept {}
    // 15 [main-thread]: a pattern editor's pattern starts playing. The host passes the
    // pattern, its sequence and an offset: three words, where this default pops one.
    virtual void PlayPattern(void* /*pattern*/) noexcept {}
    // 16 [main-thread]: a pattern editor's window, made inside the given parent; null: none.
    virtual void* CreatePatternEditor(void* /*parentWindow*/) noexcept { return nullptr; }
    // 17 [main-thread]: the pattern a pattern editor's window shows.
    virtual void SetEditorPattern(void* /*pattern*/) noexcept {}
    // 18 [main-thread]: a pattern editor's machine gains a track.
    virtual void AddTrack() noexcept {}
    // 19 [main-thread]: a pattern editor's machine loses its last track.
    virtual void DeleteLastTrack() noexcept {}
    // 20 [main-thread]: whether a command of a pattern editor's window is enabled; false: no.
    virtual bool EnableCommand(std::int32_t /*command*/) noexcept { return false; }
    // 21 [main-thread]: draws a pattern's box in the sequence; the host passes a drawing context.
    virtual void DrawPatternBox() noexcept {}
    // 22 [main-thread]: the machine a pattern editor's pattern drives; the host passes the pattern and the machine.
    virtual void SetPatternTarget() noexcept {}
    // 23 [main-thread]: a window of the machine's own inside the host's parameter window;
    // the host passes the parent and wants the window or null.
    virtual void CreateEmbeddedWindow() noexcept {}
    // 24 [main-thread]: the musician selected a wave; the host passes its number.
    virtual void WaveSelected() noexcept {}
    // 25 [main-thread]: the machine was deleted or brought back by an undo; the host passes which, a bool.
    virtual void DeletedStateChanged() noexcept {}
    // 26 [main-thread]: shows a pattern editor's pattern properties; the host wants a bool.
    virtual void ShowPatternProperties() noexcept {}
    // 27 [main-thread]: a pattern editor takes in an imported pattern; the host passes it and wants a bool.
    virtual void ImportPattern() noexcept {}
    // 28 [audio-thread]: the machine's delay in samples, for the host's compensation; the
    // host wants a word, and ReBuzz asks it of effects alone.
    virtual void Latency() noexcept {}
    // 29 [main-thread]: a pattern editor records a parameter change; the host passes five words.
    virtual void RecordControlChange() noexcept {}
    // 30 [main-thread]: the machine now gets the host's MIDI input.
    virtual void GotMidiFocus() noexcept {}
    // 31 [main-thread]: the machine no longer gets the host's MIDI input.
    virtual void LostMidiFocus() noexcept {}
    // 32 [midi-thread]: a pattern editor begins writing live input into its playing pattern; three words.
    virtual void BeginPlayingPatternWrite() noexcept {}
    // 33 [midi-thread]: a pattern editor writes one value into its playing pattern; five words.
    virtual void WritePlayingPattern() noexcept {}
    // 34 [midi-thread]: a pattern editor ends writing into its playing pattern; one word.
    virtual void EndPlayingPatternWrite() noexcept {}
    // 35 [main-thread]: shows a pattern editor's help; the host wants a bool.
    virtual void ShowPatternEditorHelp() noexcept {}
    // 36 [main-thread]: a pattern editor's base octave; the host passes it.
    virtual void SetBaseOctave() noexcept {}
    // 37 [main-thread]: a pattern editor's cursor, in ticks; the host wants a word.
    virtual void EditorPatternPosition() noexcept {}
    // 38 [audio-thread]: the work of a machine of many channels; the host passes its buffers and count.
    virtual void MultiChannelWork() noexcept {}
    // 39 [main-thread]: a channel's name on a machine of many channels; the host passes
    // input or output and the index, and wants a text.
    virtual void ChannelName() noexcept {}
    // 40 [main-thread]: a message from the machine's own user interface in the host;
    // the host passes an output and an input and wants a bool.
    virtual void HandleInterfaceMessage() noexcept {}
    // 41 [main-thread]: a pattern editor writes a pattern as MIDI events; two words, and the host wants a bool.
    virtual void ExportMidiEvents() noexcept {}
    // 42 [main-thread]: a pattern editor reads a pattern from MIDI events; two words, and the host wants a bool.
    virtual void ImportMidiEvents() noexcept {}
    // 43 [main-thread]: the host's colours changed.
    virtual void ThemeChanged() noexcept {}
    // 44 [main-thread]: new data for a machine flagged to take it at any time (a preset);
    // the host passes a DataInput.
    virtual void LoadData() noexcept {}
    // 45 [main-thread]: called by a host that renames the machines of an imported song,
    // once its load has ended (after every machine's init, the song's connections,
    // patterns and sequences), after an open, an import and a clone alike, and only on
    // the machines that load brought in. RemapLoadedMachineName answers from here.
    virtual void ImportFinished() noexcept {}
    // 46 [main-thread]: the machine's current instrument; the host passes a buffer and its size, and wants a bool.
    virtual void CurrentInstrument() noexcept {}
    // 47 [main-thread]: a pattern editor renumbers its waves; the host passes the pattern and the new numbers.
    virtual void UpdateWaveReferences() noexcept {}
    // 48 [main-thread]: whether a character fits a text parameter; the host passes the
    // parameter and the character and wants a bool.
    virtual void IsValidTextCharacter() noexcept {}
    // 49 [main-thread]: text typed into the host's debug console for this machine; the host passes the text.
    virtual void ConsoleMessage() noexcept {}
    // 50 to 52: room the host keeps for later positions; it means nothing by them yet.
    virtual void Spare50() noexcept {}
    virtual void Spare51() noexcept {}
    virtual void Spare52() noexcept {}

protected:
    // Declared because the deleted copy constructor above suppresses the implicit default one;
    // protected, so that the class serves only as a base.
    MachineOpsExt() noexcept = default;
    // Being protected, it makes a delete through this face from outside fail to compile; being
    // non-virtual, it takes no position in the table.
    ~MachineOpsExt() = default;
};

#if defined(_WIN32) && !defined(_WIN64)
// A data member added to the class would break this. It does not count the positions, so it stays
// silent when one is added or lost.
static_assert(sizeof(MachineOpsExt) == 4, "a table pointer alone");
#endif
