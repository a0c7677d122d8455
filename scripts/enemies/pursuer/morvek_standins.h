// stand-in: these procedures of Morvek and of its tentacles are not built yet. Each logs its call in the
// player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Morvek
{

void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);
// The model's copy of the variable reset of the common procedures.
void fn_Reset_Variables(ObjRef actor);
// The model's copy of the appearance flash of the common procedures.
void fn_FX_Flash_Start(ObjRef actor);
// The model's copy of the appearance flash's fade.
void fn_FX_Flash_Update(ObjRef actor);

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

// Hits on for the segment (0 to 3; -1 all).
void fn_Zone_Toggle(ObjRef tentacle, std::int32_t index);

} // namespace scripts::Morvek_Tentacule
