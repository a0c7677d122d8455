// stand-in: these procedures of Morvek, of its tentacles and of the actor helper are not built yet. Each
// logs its call in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                      std::int32_t b);
// The model's copy of the variable reset of the common procedures.
void fn_Reset_Variables(ObjRef actor);
// The model's copy of the head look-at of the common procedures.
void fn_LookAt_Update(ObjRef actor);
// The model's copy of the appearance flash of the common procedures.
void fn_FX_Flash_Start(ObjRef actor);
// The model's copy of the appearance flash's fade.
void fn_FX_Flash_Update(ObjRef actor);
// The model's copies of the hit history (the victim recorded once per attack, the hit sent every time) and
// of the body's life tier (1 above 0.66 of 20000 hit points, 2 down to 0.33, 3 below).
void fn_Hurt_History_Add(ObjRef actor, ObjRef victim);
void fni_Life_GetTier(ObjRef actor, std::int32_t* out);

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

// The victim joins the current attack's hit history when it is not there yet; the hit is sent either way.
void fn_Hurt_History_Add(ObjRef tentacle, ObjRef victim);
// Hits on for the segment (0 to 3; -1 all).
void fn_Zone_Toggle(ObjRef tentacle, std::int32_t index);

} // namespace scripts::Morvek_Tentacule

namespace scripts::ActorHelper
{

// The holder lets the actor go.
void fn_ReleaseOwner(ObjRef holder, ObjRef actor);

} // namespace scripts::ActorHelper
