// The Silhouette's part of a cinematic's hand-over (its link test and the lent action's merge), the gravity
// it floats without and the per-key float table's queries.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out);
void fn_Actions_Merge(ObjRef actor);
void fn_Gravity_Disable(ObjRef actor);
void fn_Gravity_Restore(ObjRef actor);
void fn_Player_Float_Get(ObjRef actor, float* out, std::int32_t key);
void fnb_Player_Float_Exists(ObjRef actor, std::int32_t* out, std::int32_t key);

} // namespace scripts::Silhouette
