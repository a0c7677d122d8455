// The boss model's behaviours on track 2 (idle, fight and the special states of duels, hurts and death),
// the yes/no tests and action choosers they use, the due tests of the boss mechanics, the duel input, the
// tornadoes it raises and the placements of the duel.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Sivrena
{

int bhv_Idle();
int bhv_Fight();
int bhv_Special();

void fnb_JumpBack_IsWanted(ObjRef actor, std::int32_t* out, float x, std::int32_t action);
void fnb_Turn_IsWanted(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnb_Approach_IsWanted(ObjRef actor, std::int32_t* out, float x);
void fnb_Grab_IsWanted(ObjRef actor, std::int32_t* out);
void fnb_Evade_IsWanted(ObjRef actor, std::int32_t* out, float x);
void fnb_Walk_Continue(ObjRef actor, std::int32_t* out);
void fnb_WalkTarget_IsWanted(ObjRef actor, std::int32_t* out);
void fni_Idle_Action(ObjRef actor, std::int32_t* out);
void fni_Jump_Action(ObjRef actor, std::int32_t* out);
void fni_Evade_Action(ObjRef actor, std::int32_t* out);
void fni_Turn_Action(ObjRef actor, std::int32_t* out);
void fni_Walk_Action(ObjRef actor, std::int32_t* out, float x);
void fni_SideStep_Action(ObjRef actor, std::int32_t* out);
void fni_Dodge_Action(ObjRef actor, std::int32_t* out);

void fnb_Duel_IsDue(ObjRef actor, std::int32_t* out);
// x: the squared horizontal distance to the target.
void fnb_Tornado_IsDue(ObjRef actor, std::int32_t* out, float x);
void fnb_Special_IsDue(ObjRef actor, std::int32_t* out);
void fnb_StepBack_Possible(ObjRef actor, std::int32_t* out);
// Interaction 70 during the hold: the struggle value ends the duel at exactly 1.0 or -1.0, else blends.
void fnm_Duel_Input(ObjRef actor, AI_Message* answer, const AI_Message& request);
void fn_Tornado_Spawn(ObjRef actor);
void fn_Place_NearTarget(ObjRef actor, MATH_Vector* out, ObjRef reference, float distance, const MATH_Vector& point,
                         std::int32_t full3D, std::int32_t noMove);
void fn_Place_Blend(ObjRef actor, ObjRef reference, float distance, const MATH_Vector& from, std::int32_t full3D,
                    float t);
void fn_Place_At(ObjRef actor, const MATH_Vector& position, const MATH_Vector& sight);
void fn_Sight_SetNow(ObjRef actor, const MATH_Vector& sight, std::int32_t stop);
void fn_Duel_Burst(ObjRef actor, ObjRef source, ObjRef generator);

} // namespace scripts::Sivrena
