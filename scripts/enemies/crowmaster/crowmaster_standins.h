// stand-in: the CrowMaster's action tests, cinematic restore, robe smoke, death visual and direction class
// are not built yet. Each logs its call in the player stand-ins' log (talvan_calllog.h) while a test records
// and answers what a test set (0 otherwise).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// Whether the action is a combat turn (46 to 52 while the combat behaviour runs on track 2).
void fnb_Action_IsCombatTurn(ObjRef actor, std::int32_t* out, std::int32_t action);
// The action back to its initial one while a cinematic lends it.
void fn_Cinematic_RestoreInit(ObjRef actor);
// The robe smoke moved to the pelvis and shown (on), or hidden.
void fn_RobeSmoke_Toggle(ObjRef actor, std::int32_t on);
// Option (1, 3, on) of the type-28 modifier of the pelvis and of each cloth object.
void fn_Death_VisualStep(ObjRef actor, std::int32_t on);
// The class of b against a (0 to 4; 2 behind).
void fni_ClassifyDirection(ObjRef actor, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b,
                           std::int32_t mode);

} // namespace scripts::CrowMaster
