// stand-in: the Assassin model is not built yet. Its weapon is the object word at byte 112 of the block it
// is given; its queries answer yes for CanIDO with any of the conditions 0x2, 0x4, 0x8 and 0x200 and for
// AreYou with 0x2, no otherwise.
#pragma once

#include "scripts/kit/objref.h"

struct AI_Message;

namespace scripts::Assassin
{

void fno_GetWeapon(ObjRef object, ObjRef* out);
void fnm_ActorComm_Queries(ObjRef actor, AI_Message* out, const AI_Message& request);

} // namespace scripts::Assassin
