// The rewind recorder natives 15750-15795: thin calls into the one global recorder and reads of its state,
// budget and speed. Only the mark and remove natives act on the call object; the others leave the call
// context alone. Without a recorder every call does nothing and every read gives 0.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

void AI_Vcr_StartRewind();
void AI_Vcr_RequestStopRewind();
void AI_Vcr_StartRecording();
void AI_Vcr_StopRecording();
void AI_Vcr_Pause();
void AI_Vcr_Resume();
// Records anew: an empty budget and empty buffers.
void AI_Vcr_RestartRecording();
void AI_Vcr_ResetRewindBudget();
// States 3, 4 and 5.
std::int32_t AI_Vcr_IsRewinding();
std::int32_t AI_Vcr_IsRecording();
std::int32_t AI_Vcr_IsRewindFinishing();
void AI_Vcr_MarkObject(OBJ_GameObject* object);
// NaN and infinities keep the old speed: the playback step converts it.
void AI_Vcr_SetRewindSpeed(float speed);
// The budget over the 7 s that the recorder holds at most.
float AI_Vcr_GetRewindFraction();
// Spends the seconds of rewind time; negative seconds give time back, never above the 7 s the recorder
// holds at most.
void AI_Vcr_ConsumeRewindTime(float seconds);

extern const AI_NativeRow AI_VcrRows[];
extern const std::size_t AI_VcrRowCount;
