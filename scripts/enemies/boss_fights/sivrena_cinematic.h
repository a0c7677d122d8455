// How a cinematic takes the boss and gives it back: the start message's link, lent action and options,
// the end message's action (the end action, or the lent one forced when the link still ran), the gravity it
// floats without and the per-key float table's queries.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Sivrena
{

void fnm_Cinematic_Start(ObjRef actor, const AI_Message& message);
void fn_Cinematic_End(ObjRef actor);
void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out);
void fn_Actions_Merge(ObjRef actor);
void fn_Gravity_Disable(ObjRef actor);
void fn_Gravity_Restore(ObjRef actor);
void fn_Player_Float_Get(ObjRef actor, float* out, std::int32_t key);
void fnb_Player_Float_Exists(ObjRef actor, std::int32_t* out, std::int32_t key);

} // namespace scripts::Sivrena
