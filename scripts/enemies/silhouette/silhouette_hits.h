// The Silhouette's copies of the enemies' hit procedures: its hit points set by the difficulty, the hits
// it takes from opponents, an attacker's weapon taken for its impact visual, and its answer to being taken
// hold of.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Silhouette
{

// The maximum and current hit points and the floor scaled by the difficulty from the values the data
// gave, so that going online again gives the same values.
void fn_Hurt_CheckHP(ObjRef actor);
void fn_Hurt_CountHitTaken(ObjRef actor);
void fn_Weapon_Take(ObjRef actor, ObjRef attacker, std::int32_t unused, std::int32_t weaponId);
void fnm_Interact_Accept(ObjRef actor, AI_Message* out);

} // namespace scripts::Silhouette
