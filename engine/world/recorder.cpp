// stand-in: see recorder.h.
#include "engine/world/recorder.h"

void VCR_Pause(VCR_Recorder* recorder)
{
    recorder->state = VCR_STATE_PAUSED;
}

void VCR_Resume(VCR_Recorder* recorder)
{
    recorder->state = VCR_STATE_RECORDING;
}

void VCR_Step(VCR_Recorder* recorder) {}

void VCR_RewindStep(VCR_Recorder* recorder) {}

void VCR_RestartRecording(VCR_Recorder* recorder) {}

void VCR_AddObject(VCR_Recorder* recorder, OBJ_GameObject* object) {}

void VCR_RemoveObject(VCR_Recorder* recorder, OBJ_GameObject* object) {}

bool VCR_IsPlayingBack(const VCR_Recorder* recorder)
{
    return recorder && recorder->state >= 3 && recorder->state <= 5;
}

void VCR_RecordActionChange(VCR_Recorder* recorder, OBJ_GameObject* object) {}

void VCR_RecordLayerActions(VCR_Recorder* recorder, OBJ_GameObject* object) {}
