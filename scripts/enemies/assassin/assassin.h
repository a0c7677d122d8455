// stand-in: the Assassin model is not built yet. Its weapon is the object word at byte 112 of the block it
// is given; its queries answer yes for CanIDO with any of the conditions 0x2, 0x4, 0x8 and 0x200 and for
// AreYou with 0x2, no otherwise. Its engaging the fight turns status bit 0x40 (variable 16) into 0x80.
#pragma once

#include "scripts/kit/objref.h"

struct AI_Message;

namespace scripts::Assassin
{

void fno_GetWeapon(ObjRef object, ObjRef* out);
void fnm_ActorComm_Queries(ObjRef actor, AI_Message* out, const AI_Message& request);
void fn_Fight_Engage(ObjRef actor);

} // namespace scripts::Assassin
