// stand-in: the rewind recorder is not built yet; it stays idle.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

inline constexpr int VCR_STATE_IDLE = 0;
inline constexpr int VCR_STATE_RECORDING = 1;
inline constexpr int VCR_STATE_PAUSED = 6;

struct VCR_Recorder
{
    int state = VCR_STATE_IDLE;
    // Microseconds of the recording; the AI clock follows it while the recorder plays back.
    std::int64_t time = 0;
};

// States 3 to 5 play back: event tracks then run no AI calls.
bool VCR_IsPlayingBack(const VCR_Recorder* recorder);
void VCR_Pause(VCR_Recorder* recorder);
void VCR_Resume(VCR_Recorder* recorder);
void VCR_Step(VCR_Recorder* recorder);
// While it plays back: puts the recorded state of the frame back on the objects.
void VCR_RewindStep(VCR_Recorder* recorder);
// Restarts recording (resuming a paused recorder first) and drops the samples.
void VCR_RestartRecording(VCR_Recorder* recorder);
// Creates the object's entry; frees it again.
void VCR_AddObject(VCR_Recorder* recorder, OBJ_GameObject* object);
void VCR_RemoveObject(VCR_Recorder* recorder, OBJ_GameObject* object);
// The action changes and layer actions of objects recorded while recording: nothing is recorded yet.
void VCR_RecordActionChange(VCR_Recorder* recorder, OBJ_GameObject* object);
void VCR_RecordLayerActions(VCR_Recorder* recorder, OBJ_GameObject* object);
