// The insert trigger: on its on message it takes the camera into a zone of its own or into a cinematic,
// after a delay and by a cut, a fade and cut or a move, may freeze the world and lock the player, and on
// its off message (or the cinematic's end) brings the camera back by a cut, a fade and cut or an exit
// move, with one use less. Every procedure takes the trigger first.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cam_InsertTrigger
{

// Registered functions.
int bhv_Init();
int bhv_Main();
int bhv_ProcessMessages();
int bhv_OnRemoved();
int bhv_Restore();
int bhv_Timed();

void fn_TriggerOn(ObjRef trigger);
void fn_TriggerOff(ObjRef trigger);
void fn_ClearTriggers(ObjRef trigger);
// Starting: an off message cancels a start that came with it; ending: an on message cancels the end.
void fnb_TakeTrigger(ObjRef trigger, std::int32_t* out, std::int32_t starting);
// The previous state is kept in mi_PrevState.
void fn_SetState(ObjRef trigger, std::int32_t state);
void fnb_IsCut(ObjRef trigger, std::int32_t* out);
void fnb_EndIsCut(ObjRef trigger, std::int32_t* out);
void fni_GetStartStyle(ObjRef trigger, std::int32_t* out);
void fni_GetEndStyle(ObjRef trigger, std::int32_t* out);
void fnb_DelayElapsed(ObjRef trigger, std::int32_t* out, float seconds);
// Whether the message is the trigger's message of the id (2 by parameter, 213 above the threshold); the
// sender becomes the last triggerer.
void fnb_MatchMessage(ObjRef trigger, std::int32_t* out, const AI_Message& message, std::int32_t id);
// mi_UsesLeft under the owner key.
void fn_SaveRecord(ObjRef trigger);
void fn_LoadRecord(ObjRef trigger);

// The target's side of the insert: the manager's zone insert, or the cinematic started or stopped.
void fn_EnterTarget(ObjRef trigger);
void fn_StartCinematic(ObjRef trigger);
void fn_LeaveTarget(ObjRef trigger);
// The world's active objects deactivated, but for the insert's own.
void fn_FreezeWorld(ObjRef trigger);
// The running-cinematics count raised (unless flag 1) and the camera told that this insert starts. The
// trigger may be an object of another model whose block keeps the flags and the target at their bytes.
void fn_BeginInsert(ObjRef trigger);
void fn_EndOnCamera(ObjRef trigger);
// The insert over: the target left, one use less, the world woken, the camera back, the init again.
void fn_Finish(ObjRef trigger);

// The entry transition (state 4) cut: the insert runs (state 1) from now, on the trigger's main function.
void fn_OnCameraCut(ObjRef trigger);
// The exit move (state 6) was blocked: the end blend (state 3) starts now, or the insert ends.
void fn_OnCameraBlocked(ObjRef trigger);

} // namespace scripts::Cam_InsertTrigger
