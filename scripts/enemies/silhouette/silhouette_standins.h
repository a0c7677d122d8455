// stand-in: the Silhouette's copies of the common enemy procedures not built yet (its gravity, slow motion,
// flashes and wounds, reaction expiry, interaction check, cinematic links and hit impact). Each logs its
// call in the player stand-ins' log (talvan_calllog.h) while a test records and answers 0 unless a test
// sets another answer.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Silhouette
{

void fn_Gravity_Disable(ObjRef actor);
void fn_Gravity_Restore(ObjRef actor);
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon);
void fn_Attack_ClearHits(ObjRef actor);
void fnb_Player_Float_Exists(ObjRef actor, std::int32_t* out, std::int32_t key);
void fn_SlowMotion_Update(ObjRef actor);
void fn_FX_Flash_Update(ObjRef actor);
void fn_Reactions_Expire(ObjRef actor);
void fn_Navigation_CheckBlocked(ObjRef actor);
void fn_Reaction_Slide_Stop(ObjRef actor);
void fnv_GetAimVector(ObjRef actor, MATH_Vector* out);
void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state);
void fn_Template_SpawnAtActor(ObjRef actor);
void fn_Actions_Merge(ObjRef actor);
// Keeps the spawner given (0 leaves the one kept).
void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner);
void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request);
void fn_FX_Blood_Toggle(ObjRef actor, std::int32_t x, std::int32_t y);
void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out);
void fn_SlowMotion_PresetEnter(ObjRef actor);
void fn_SlowMotion_HitBoost(ObjRef actor, float amount);
void fn_SlowMotion_HitReaction(ObjRef actor, float amount);
void fn_FX_WoundLevel_Update(ObjRef actor);
void fn_Guard_Update(ObjRef actor, std::int32_t value);
void fn_FX_HitImpact(ObjRef actor, ObjRef weapon);

} // namespace scripts::Silhouette
