// stand-in: Morvek's action change, behaviour switch, hit and interactions, and its tentacles' hit and
// actor-mode entries, are not built yet. Each logs its call in the player stand-ins' log (talvan_calllog.h)
// while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::Morvek
{

void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                      std::int32_t b);
// function is the AI function word the behaviour variable holds.
void fn_Behaviour_Switch(ObjRef actor, std::uint32_t function);

void fn_Hit_Send(ObjRef actor, ObjRef victim);
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

void fn_Hit_Send(ObjRef actor, ObjRef victim);
void fn_Setup_Online(ObjRef actor);
void fn_Deactivate(ObjRef actor);
void fn_Destroy(ObjRef actor);

} // namespace scripts::Morvek_Tentacule
