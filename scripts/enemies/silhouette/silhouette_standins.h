// stand-in: the Silhouette's own procedures that its common copies call are not built yet. Each logs its
// call in the player stand-ins' log (talvan_calllog.h) while a test records, and answers what a test set
// (0 otherwise).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

// The squared reach of the attack action.
void fnf_GetAttackRange(ObjRef actor, float* out, std::int32_t action);
// The action back to its initial one while a cinematic lends it.
void fn_Appear_RestoreInitAction(ObjRef actor);
// The first zone mask: the bits set and cleared.
void fn_ZoneA_Change(ObjRef actor, std::int32_t set, std::int32_t clear);
// Option (1, 3, on) of the pelvis's type-28 modifier.
void fn_Body_SetType28Option(ObjRef actor, std::int32_t on);
// The on/off state of the shape channels copied from the partner to the object.
void fn_ShapeChannels_CopyUpdate(ObjRef actor, ObjRef partner, ObjRef object, std::int32_t options);
// Whether mi_ActorFlags holds the mask's bits.
void fnb_ActorFlags_Test(ObjRef actor, std::int32_t* out, std::int32_t mask);
void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                      std::int32_t b);

} // namespace scripts::Silhouette
