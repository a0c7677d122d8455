// Flow control: switching, stopping, jumping and calling track functions, event listeners, frame phases,
// the AI state byte, the model test, the global AI object slots and natives 6016-6038.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// Runs the function now, as a fresh run above the caller's frame; the caller's interpreter state is as
// it was afterwards. 1, 3, 4 and 5 come back as they are, everything else as 1000 (null or -1: 1000).
int AI_Flow_CallFunction(AI_Function* function);
AI_Instance* AI_Flow_SwitchCurrentTrack(AI_Function* function);
// 1000 when the function already runs; otherwise the running track switches to it and 5 reruns it.
int AI_Flow_JumpCurrentTrack(AI_Function* function);
AI_Function* AI_Flow_GetTrackFunction(int track);
int AI_Flow_GetRunningTrack();
void AI_Flow_StopCurrentTrack();
// On the target instance; a track outside 0-4 or no target instance: no effect, 0 or null.
int AI_Flow_IsTrackFunction(int track, AI_Function* function);
AI_Instance* AI_Flow_SwitchTrack(int track, AI_Function* function);
void AI_Flow_StopTrack(int track);
// The listener arrays live in the observed object's instance; nothing without one.
void AI_Flow_SetEventListener(OBJ_GameObject* listener, OBJ_GameObject* observed, int event, AI_Function* function);
// The index of the cleared entry, or the entry count when none matched.
int AI_Flow_RemoveEventListener(OBJ_GameObject* listener, OBJ_GameObject* observed, int event);
int AI_Flow_EveryOtherFrame(const OBJ_GameObject* object);
int AI_Flow_EveryFifthFrame(const OBJ_GameObject* object);
int AI_Flow_EveryEleventhFrame(const OBJ_GameObject* object);
int AI_Inst_IsModel(const OBJ_GameObject* object, const AI_Model* model);
void AI_Inst_SetStateByte(OBJ_GameObject* object, int value);

// A function word comes from script data: one that names no loaded function record (an int stored where
// a function belongs, a record freed while a track or a listener still held it: a model frees its
// functions with its last instance, whoever else names them) is refused with a diagnostic, never run.
bool AI_Flow_Refused(const AI_Function* function);

// The cursor at which a track starts the function: its first node, the compiled start, or 0.
AI_Word AI_Flow_StartCursor(const AI_Function* function);

extern const AI_NativeRow AI_FlowRows[];
extern const std::size_t AI_FlowRowCount;
