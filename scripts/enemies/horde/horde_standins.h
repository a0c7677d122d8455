// stand-in: the rest of the Horde (its charge and approach) is not built yet. Each procedure here logs
// its call in the player stand-ins' log (talvan_calllog.h) while a test records and does the least that
// the model's own tables state.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// No contact in front (a test may set the answer).
void Attack_DoCharge(ObjRef actor, std::int32_t* out);
// The line to the target is not blocked (a test may set the answer).
void fni_Target_IsLineBlocked(ObjRef actor, std::int32_t* out);
void fn_Approach_Start(ObjRef actor);
// No approach object, no approach destination, the object as the target; with startIdle the best idle.
void fn_Approach_End(ObjRef actor, ObjRef object, std::int32_t startIdle);
// Leave the watch (a test may set the answer).
void fni_Approach_ShouldLeave(ObjRef actor, std::int32_t* out);

} // namespace scripts::Horde
