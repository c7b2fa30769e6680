// The host's services table, as the machine calls it: by position, counted from 0.
// The host's table has 137 positions; this one ends at 122, the last the machine may
// call, and has no destructor position.
//
// Calls: every position is thiscall on the 32-bit build (this in ECX, the words
// pushed right to left, the callee pops them), and each argument is one 32-bit word:
// a bool argument is a stack slot whose lowest byte holds 0 or 1, a bool result is
// the lowest byte of the result register.
//
// Names: a position the machine calls is pure, with its arguments, and its line says
// what the host means by it, on which thread the machine calls it, what the machine
// may rely on and what it must not do. A position the machine never calls holds its
// place as `NotCalled_<the host's meaning>()`, without arguments: calling it would pop
// the wrong number of words.
//
// Threads: [main-thread] is the host's user-interface thread, the one that runs the
// machine's init and save. [restore-thread] is the thread of the restore, which
// differs by host: the original host restores inside a tick, on its audio thread;
// ReBuzz in ImportFinished, on its engine's user-interface thread.
//
// Records: a HostMachine that the host gives (ThisMachine, FindMachine) is the host's
// and opaque. Only such a record may be passed back to the positions that take one:
// a host that keeps mute states itself finds its machine by the record, and a null or
// foreign record brings it down.
#pragma once

#include <cstdint>

#include "host/data_streams.h"
#include "host/host_machine.h"

class MachineOpsExt;

class HostServices {
public:
    virtual void NotCalled_WaveInfo() {}              // 0
    virtual void NotCalled_WaveLevel() {}             // 1
    virtual void NotCalled_ShowMessage() {}           // 2
    virtual void NotCalled_Lock() {}                  // 3
    virtual void NotCalled_Unlock() {}                // 4
    virtual void NotCalled_WritePosition() {}         // 5
    virtual void NotCalled_PlayPosition() {}          // 6
    virtual void NotCalled_AuxBuffer() {}             // 7
    virtual void NotCalled_ClearAuxBuffer() {}        // 8
    virtual void NotCalled_FreeWaveSlot() {}          // 9
    virtual void NotCalled_AllocateWave() {}          // 10
    virtual void NotCalled_ScheduleEvent() {}         // 11
    virtual void NotCalled_MidiOut() {}               // 12
    virtual void NotCalled_OscillatorTable() {}       // 13
    virtual void NotCalled_EnvelopeSize() {}          // 14
    virtual void NotCalled_EnvelopePoint() {}         // 15
    // 16 [main-thread], in init: the host's nearest wave level, asked of the impossible
    // wave -2, level -2, as its sign that HostVersion exists: nonzero, the whole word,
    // means 48 may be called. Never call 48 on a host that answered 0, and pass no other
    // probe (ReBuzz answers -3, -3 too, but it would add a call on the original host).
    virtual void* ProbeExtendedServices(std::int32_t wave, std::int32_t level) = 0;
    virtual void NotCalled_SetTrackCount() {}         // 17
    virtual void NotCalled_CreatePattern() {}         // 18
    virtual void NotCalled_PatternAt() {}             // 19
    virtual void NotCalled_PatternName() {}           // 20
    virtual void NotCalled_RenamePattern() {}         // 21
    virtual void NotCalled_DeletePattern() {}         // 22
    virtual void NotCalled_PatternValue() {}          // 23
    virtual void NotCalled_SetPatternValue() {}       // 24
    virtual void NotCalled_CreateSequence() {}        // 25
    virtual void NotCalled_DeleteSequence() {}        // 26
    virtual void NotCalled_SequenceEntry() {}         // 27
    virtual void NotCalled_SetSequenceEntry() {}      // 28
    // 29 [main-thread], in init: hands the host the machine's extended face, which must
    // live as long as the machine; the host calls it from then on. Its result is ignored.
    virtual void RegisterExtension(MachineOpsExt* extension) = 0;
    virtual void NotCalled_OldControlChange() {}      // 30
    virtual void NotCalled_AudioDeviceChannels() {}   // 31
    virtual void NotCalled_AudioDeviceWrite() {}      // 32
    virtual void NotCalled_AudioDeviceRead() {}       // 33
    // 34 [main-thread], only inside init: the calling instance's own record, which may
    // be kept for the instance's life. Outside init a host need not know who asks.
    virtual HostMachine* ThisMachine() = 0;
    virtual void NotCalled_ControlChange() {}         // 35
    virtual void NotCalled_PlayingSequence() {}       // 36
    virtual void NotCalled_PlayingRow() {}            // 37
    virtual void NotCalled_StateFlags() {}            // 38
    // 39 [main-thread], in init: sets the count of a machine's output channels. The
    // machine passes only its own record (from 34) and 0, which is harmless on the
    // hosts that load it (ReBuzz applies it to the caller whatever the record). Its
    // result is ignored.
    virtual void ApplyMachineSetting(HostMachine* machine, std::int32_t setting) = 0;
    virtual void NotCalled_SetEventHandler() {}       // 40
    virtual void NotCalled_WaveName() {}              // 41
    virtual void NotCalled_SetInternalWaveName() {}   // 42
    // 43 [main-thread] in save, [restore-thread] in the restore: one Write on the sink
    // per machine of the song (its name and the zero after it, the count including the
    // zero), all before it returns; the sink may call 44, 93 and 122 from inside its
    // Write. A host may list a machine that 44 then does not find, and may list none.
    virtual void ListMachineNames(DataOutput* sink) = 0;
    // 44 [main-thread] in save, [restore-thread] in the restore: the record of the
    // machine of that name (the exact, zero-terminated name), or null. ReBuzz keeps the
    // first record it gave for a name for the instance's life: after a rename or a
    // delete the name still gives that record.
    virtual HostMachine* FindMachine(const char* name) = 0;
    virtual void NotCalled_MachineDescription() {}    // 45
    // 46 [main-thread] in save, [restore-thread] in the restore: the current name of the
    // machine behind a record that 44 gave, or null; "" for a deleted machine on ReBuzz.
    // ReBuzz copies it into a buffer of 256 bytes of its own: never ask it of a machine
    // whose name may be longer than 255 bytes. The text is the host's: copy it at once.
    virtual const char* GetMachineName(HostMachine* machine) = 0;
    virtual void NotCalled_MixedInput() {}            // 47
    // 48 [main-thread], in init, only after 16 answered nonzero: the host's version,
    // compared signed. ReBuzz answers 66.
    virtual std::int32_t HostVersion() = 0;
    // 49 [main-thread], in save, on hosts of version 2 or later: the host's song
    // position. ReBuzz answers the copy its engine keeps, without a message to ReBuzz.
    virtual std::int32_t GetPosition() = 0;
    // 50 [main-thread], in init, on hosts of version 2 or later: sets the song position.
    // ReBuzz sets its own after every open, so the machine leaves its position alone.
    // Its result is ignored.
    virtual void SetPosition(std::int32_t position) = 0;
    virtual void NotCalled_Tempo() {}                 // 51
    virtual void NotCalled_SetTempo() {}              // 52
    virtual void NotCalled_TicksPerBeat() {}          // 53
    virtual void NotCalled_SetTicksPerBeat() {}       // 54
    virtual void NotCalled_LoopStart() {}             // 55
    virtual void NotCalled_LoopEnd() {}               // 56
    virtual void NotCalled_SongEnd() {}               // 57
    virtual void NotCalled_Play() {}                  // 58
    virtual void NotCalled_Stop() {}                  // 59
    virtual void NotCalled_RenameMachine() {}         // 60
    virtual void NotCalled_MarkSongChanged() {}       // 61
    virtual void NotCalled_AudioFrame() {}            // 62
    virtual void NotCalled_HostFiltersMidi() {}       // 63
    virtual void NotCalled_ThemeColor() {}            // 64
    virtual void NotCalled_WriteSettingNumber() {}    // 65
    virtual void NotCalled_WriteSettingText() {}      // 66
    virtual void NotCalled_WriteSettingBytes() {}     // 67
    virtual void NotCalled_SettingNumber() {}         // 68
    virtual void NotCalled_SettingText() {}           // 69
    virtual void NotCalled_SettingBytes() {}          // 70
    virtual void NotCalled_FreeSettingBytes() {}      // 71
    virtual void NotCalled_TrackCountOf() {}          // 72
    virtual void NotCalled_SetTrackCountOf() {}       // 73
    virtual void NotCalled_SetPatternEditorStatus() {}  // 74
    virtual void NotCalled_DescribeValueOf() {}       // 75
    virtual void NotCalled_BaseOctave() {}            // 76
    virtual void NotCalled_SelectedWave() {}          // 77
    virtual void NotCalled_SelectWave() {}            // 78
    virtual void NotCalled_SetPatternLength() {}      // 79
    virtual void NotCalled_ParameterState() {}        // 80
    virtual void NotCalled_ShowMachineWindow() {}     // 81
    virtual void NotCalled_SetPatternEditorMachine() {}  // 82
    virtual void NotCalled_SubTickInfo() {}           // 83
    virtual void NotCalled_SequenceColumn() {}        // 84
    virtual void NotCalled_SetGroove() {}             // 85
    virtual void NotCalled_ControlChangeNow() {}      // 86
    virtual void NotCalled_SendControlChanges() {}    // 87
    virtual void NotCalled_Attribute() {}             // 88
    virtual void NotCalled_SetAttribute() {}          // 89
    virtual void NotCalled_AttributesChanged() {}     // 90
    virtual void NotCalled_MachineViewPlace() {}      // 91
    virtual void NotCalled_SetMachineViewPlace() {}   // 92
    // 93 [restore-thread], on a host that keeps mute states itself (ReBuzz): mutes
    // (true) or unmutes (false) the machine of a record that 44 gave. ReBuzz marks the
    // song changed at each call, so the machine sets only a state that differs; for a
    // deleted machine's record it does nothing.
    virtual void MuteMachine(HostMachine* machine, bool mute) = 0;
    virtual void NotCalled_SoloMachine() {}           // 94
    virtual void NotCalled_RefreshParameterDisplays() {}  // 95
    virtual void NotCalled_WriteConsoleLine() {}      // 96
    virtual void NotCalled_ViewOption() {}            // 97
    virtual void NotCalled_PlayNotesState() {}        // 98
    virtual void NotCalled_EnableMultithreading() {}  // 99
    virtual void NotCalled_PatternNamed() {}          // 100
    virtual void NotCalled_SetPatternName() {}        // 101
    virtual void NotCalled_PatternLength() {}         // 102
    virtual void NotCalled_PatternOwner() {}          // 103
    virtual void NotCalled_MachineImplements() {}     // 104
    virtual void NotCalled_SendMidiNote() {}          // 105
    virtual void NotCalled_SendMidiControlChange() {}  // 106
    virtual void NotCalled_BuildNumber() {}           // 107
    virtual void NotCalled_SetMidiFocus() {}          // 108
    virtual void NotCalled_BeginPlayingPatternWrite() {}  // 109
    virtual void NotCalled_WritePlayingPattern() {}   // 110
    virtual void NotCalled_EndPlayingPatternWrite() {}  // 111
    virtual void NotCalled_MainWindow() {}            // 112
    virtual void NotCalled_DebugLock() {}             // 113
    virtual void NotCalled_SetInputChannelCount() {}  // 114
    virtual void NotCalled_SetOutputChannelCount() {}  // 115
    virtual void NotCalled_SongClosing() {}           // 116
    virtual void NotCalled_SetMidiInputMode() {}      // 117
    virtual void NotCalled_RemapLoadedParameterIndex() {}  // 118
    virtual void NotCalled_ThemePath() {}             // 119
    virtual void NotCalled_InvalidateValueDescription() {}  // 120
    // 121 [restore-thread], on a host that renames the machines of an imported song
    // (ReBuzz, inside ImportFinished): the name in the buffer as the host renamed that
    // machine on import, copied in place, cut to size - 1 bytes and ended with a zero.
    // A name the host did not rename is left as it is. The buffer must hold a
    // zero-terminated name and be size bytes long.
    virtual void RemapLoadedMachineName(char* name, std::int32_t size) = 0;
    // 122 [main-thread] in save, [restore-thread] in the restore, on a host that keeps
    // mute states itself (ReBuzz): whether the machine of a record that 44 gave is
    // muted; false for a deleted machine's record.
    virtual bool IsMachineMuted(HostMachine* machine) = 0;

protected:
    ~HostServices() = default;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(HostServices) == 4, "a table pointer alone");
#endif
