// The boss model's answers to the combat manager: the offers of its actor loop (an idle speech, an
// engagement), the actor it engages, its aim point, its weapons and its location object.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

void fnb_IdleAction_Offer(ObjRef actor, std::int32_t* out, std::int32_t askOnly);
void fnb_Engage_Offer(ObjRef actor, std::int32_t* out, std::int32_t askOnly);
void fno_Engage_FindActor(ObjRef actor, ObjRef* out);
// No other actor engages within 0.25 s of this one.
void fn_Engage_Actor(ObjRef actor, std::int32_t* done, ObjRef other);
void fnv_GetAimPosition(ObjRef actor, MATH_Vector* out);
// Attachments 0 and 1 only.
void fno_GetWeapon(ObjRef actor, ObjRef* out, std::int32_t index);
void fn_Setup_Actor_Location(ObjRef actor, ObjRef location);

} // namespace scripts::Sivrena
