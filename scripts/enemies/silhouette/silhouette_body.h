// The Silhouette's copies of the enemies' body procedures: the look-at of its head, its own visual and
// optional body parts, the slide reaction and the fall, the per-player float table, the animation frequency
// and the synchronised hand-over from a double, its weapon slots, target filter and back hits, and its
// spawner and dialog links.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

void fn_LookAt_Update(ObjRef actor);

void fn_Setup_Pelvis(ObjRef actor);
void fn_Visual_ShareChannels(ObjRef actor, ObjRef source, ObjRef visual);
void fn_ExtraVisualChannels_RandomHide(ObjRef actor);
void fn_ShapeChannels_Hide(ObjRef actor);
void fn_ShapeSelection_Apply(ObjRef actor, std::int32_t selection, ObjRef source);
void fn_Shape_Mdf46_Toggle(ObjRef actor, ObjRef object, std::int32_t firstOn, std::int32_t secondOn);

// The limit is always 20.
void fn_Reaction_Slide_Set(ObjRef actor, std::int32_t on, std::int32_t type, const MATH_Vector& dir, float strength,
                           float speedA, float speedB);
void fn_Reaction_Slide_Start(ObjRef actor, std::int32_t on, std::int32_t type, float strength, float speedA,
                             float speedB);
void fn_Fall_Start(ObjRef actor, std::int32_t setMode);
void fn_Reaction_EndWhenActionDone(ObjRef actor);

void fn_Player_Float_Set(ObjRef actor, std::int32_t key, std::int32_t step, float start, float end, float duration);
void fn_Player_Float_Copy(ObjRef actor, std::int32_t from, std::int32_t to);
void fn_Player_Float_Update(ObjRef actor);
void fn_Player_Float_Clear(ObjRef actor);
void fn_Player_Float_Remove(ObjRef actor, std::int32_t key);

void fn_AnimFrequency_SetTarget(ObjRef actor, std::int32_t on, float factor);
void fn_AnimFrequency_Update(ObjRef actor);
void fn_AnimFrequency_Reset(ObjRef actor, std::int32_t applyNow);
// Bit 0x1 of the options hands over at the next step, else after three.
void fn_AnimSync_Setup(ObjRef actor, ObjRef partner, std::int32_t options);
void fn_AnimSync_Step(ObjRef actor, ObjRef partner);

void fn_Setup_Weapon(ObjRef actor, ObjRef weapon);
void fni_GetTargetFilter(ObjRef actor, std::int32_t* out);
// A hit from behind that would leave the actor above its floor brings it straight down to the floor.
void fnf_Hurt_BackHitDamage(ObjRef actor, float* out, ObjRef attacker, float damage);

void fn_Spawner_ReleaseReference(ObjRef actor);
void fn_Death_Start(ObjRef actor);
// Generic dialog of category 4; a line played is kept.
void fn_Dialog_RandomPlay(ObjRef actor, std::int32_t index);

} // namespace scripts::Silhouette
