// stand-in: the rest of the Horde (its animation speed and visual effects, charge and
// approach) is not built yet. Each procedure here logs its call in the player stand-ins' log
// (talvan_calllog.h) while a test records and does the least that the model's own tables state.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

void fn_Anim_SetFrequencyFactor(ObjRef actor, std::int32_t override, float factor);
void fn_Anim_UpdateFrequency(ObjRef actor);
void fn_Pelvis_Setup(ObjRef actor);
void fn_PartGen_Attach(ObjRef actor);
void fn_ExtraChannels_Randomise(ObjRef actor);
void fn_Head_LookAt(ObjRef actor, std::int32_t slot, ObjRef head, float yaw0, float yaw1, float pitch0,
                    float pitch1);
void fn_WeaponTrail_Fade(ObjRef actor);
void fn_Boost_Update(ObjRef actor);
void fn_HeadModifier_Set(ObjRef actor, ObjRef head, std::int32_t a, std::int32_t b);

// No contact in front (a test may set the answer).
void Attack_DoCharge(ObjRef actor, std::int32_t* out);
// The line to the target is not blocked (a test may set the answer).
void fni_Target_IsLineBlocked(ObjRef actor, std::int32_t* out);
void fn_Approach_Start(ObjRef actor);
// No approach object, no approach destination, the object as the target; with startIdle the best idle.
void fn_Approach_End(ObjRef actor, ObjRef object, std::int32_t startIdle);
// Leave the watch (a test may set the answer).
void fni_Approach_ShouldLeave(ObjRef actor, std::int32_t* out);
// Nothing crashed (a test may set the answer).
void fni_Wall_CheckCrash(ObjRef actor, std::int32_t* out, ObjRef object, float damage, std::int32_t mask,
                         std::int32_t always);
// A floor ahead (a test may set the answer).
void fni_Ground_HasFloorAhead(ObjRef actor, std::int32_t* out);
void fn_Wall_Orient(ObjRef actor, std::int32_t mask, float angle, float factor);
void fn_FX_Impact(ObjRef actor, std::int32_t kind, std::int32_t mask, float strength, float spread);
void fn_LookDir_Set(ObjRef actor, const MATH_Vector& direction, std::int32_t immediate);

} // namespace scripts::Horde
