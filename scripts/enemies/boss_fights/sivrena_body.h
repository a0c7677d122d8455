// The boss model's copies of the enemies' body procedures: the look-at of its channels, its own visual and
// head, the slide reaction and the timed push, the per-player float table, the animation frequency and the
// small set-up answers.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

// The channel of the index turns toward mo_LookAt_Target within the yaw (min, max) and pitch (down, up)
// limits.
void fn_LookAt_Update(ObjRef actor, std::int32_t index, ObjRef channel, float yawMin, float yawMax, float pitchDown,
                      float pitchUp);

void fn_Setup_Pelvis(ObjRef actor);
// The head hung on its bone, tilted 0.314154 forward.
void fn_Setup_Head(ObjRef actor);
void fn_Visual_ShareChannels(ObjRef actor, ObjRef source, ObjRef visual);

void fn_Reaction_Slide_Set(ObjRef actor, std::int32_t on, std::int32_t type, const MATH_Vector& dir, float strength,
                           float speedA, float speedB, float limit);
void fn_Reaction_Slide_Start(ObjRef actor, std::int32_t on, std::int32_t type, float strength, float speedA,
                             float speedB);
void fn_Push_Update(ObjRef actor);
// 76 when the interactive object in mo_SightObject is not behind the actor, else 75.
void fni_InteractiveObject_GetApproachAction(ObjRef actor, std::int32_t* out);
void fn_Reaction_EndWhenActionDone(ObjRef actor);

void fn_Player_Float_Set(ObjRef actor, std::int32_t key, std::int32_t step, float start, float end, float duration);
void fn_Player_Float_Copy(ObjRef actor, std::int32_t from, std::int32_t to);
void fn_Player_Float_Update(ObjRef actor);
void fn_Player_Float_Clear(ObjRef actor);
void fn_Player_Float_Remove(ObjRef actor, std::int32_t key);

void fn_AnimFrequency_SetTarget(ObjRef actor, std::int32_t on, float factor);
void fn_AnimFrequency_Update(ObjRef actor);
void fn_AnimFrequency_Reset(ObjRef actor, std::int32_t applyNow);

void fni_GetTargetFilter(ObjRef actor, std::int32_t* out);
// The hit count copied into its two marks.
void fn_Hurt_MarkHits(ObjRef actor);

} // namespace scripts::Sivrena
