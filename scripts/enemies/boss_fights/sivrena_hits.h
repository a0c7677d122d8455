// The boss model's copies of the enemies' hit procedures: the victims of its running attack, the bodies
// that run into it, the hits it takes from opponents, an attacker's weapon taken for its impact visual, and
// its answer to being taken hold of.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Sivrena
{

void fn_Hurt_History_Add(ObjRef actor, ObjRef victim);
// Whether a flagged body touches the boss (only while alert B is off and the contact cooldown is over);
// unless detectOnly, the body is told to step aside, or the boss steps aside from it.
void fni_Contact_Check(ObjRef actor, std::int32_t* out, std::int32_t detectOnly);
void fn_Hurt_CountHitTaken(ObjRef actor);
void fn_Weapon_Take(ObjRef actor, ObjRef attacker, std::int32_t unused, std::int32_t weaponId);
void fnm_Interact_Accept(ObjRef actor, AI_Message* out);

} // namespace scripts::Sivrena
