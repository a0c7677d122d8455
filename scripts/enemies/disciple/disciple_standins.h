// stand-in: the Disciple's reaction, cinematic, interaction requests and weapon hits are not built
// yet. Each procedure here logs its call in the player stand-ins' log (talvan_calllog.h)
// while a test records and does the least its callers need: nothing, or the answer a test sets.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Disciple
{

// The interaction requests: an empty answer.
void fnm_ActorComm_Interact(ObjRef me, AI_Message* out, AI_Message* request);

// Cinematic link. The link release answers 1 unless a test sets another.
void fn_Cinematic_MergeActions(ObjRef me);
void fnb_CinematicLink_Release(ObjRef me, std::int32_t* out);

// The registered tracks of reaction and cinematic.
int bhv_Reaction();
int bhv_Cinematic();

// Weapon hits.
void fn_Weapons_HitTest(ObjRef me);

} // namespace scripts::Disciple
