// stand-in: the CrowMaster's action tests, online, offline and release set-ups, interactions and direction
// class are not built yet. Each logs its call in the player stand-ins' log (talvan_calllog.h) while a test
// records; a question answers what the test set (0 by default).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::CrowMaster
{

// Whether the action is a combat turn (46 to 52 while the combat behaviour runs on track 2).
void fnb_Action_IsCombatTurn(ObjRef actor, std::int32_t* out, std::int32_t action);
// The class of b against a (0 to 4; 2 behind).
void fni_ClassifyDirection(ObjRef actor, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b,
                           std::int32_t mode);

void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);

} // namespace scripts::CrowMaster
