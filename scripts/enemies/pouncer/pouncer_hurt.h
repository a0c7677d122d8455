// What a hit does to the Pouncer: the hurt handler choosing the reaction, the damage with its weak floor,
// the start of its death and the kill itself.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Pouncer
{

// Answer 1 when the hit was taken as a reaction, 0 when it was ignored (dying, leaping, already dead) or
// taken without one (thrown flight, clinging).
void fnm_Hurt(ObjRef pouncer, std::int32_t* answer, const AI_Message& message);
// A kill-flagged hit kills a weak actor or one it would kill anyway; otherwise the damage stops at the weak
// floor and what lies beyond counts a tenth, rounded half to even.
void fn_TakeDamage(ObjRef pouncer, float damage, std::int32_t kill);
// Enters the death behaviour with the death mode (-1: none, killed at once).
void fn_Die(ObjRef pouncer, std::int32_t mode);
void fn_Kill(ObjRef pouncer);
void fn_FightManager_SetHurtMode(ObjRef pouncer);

} // namespace scripts::Pouncer
