// The player's reactions to a hurt: the life taken, the blood, death or a hurt reaction, the knock-back with
// its landing, the variants while hanging or holding a column, the push-back and the start of death.
// Actions are compared with bit 31 cleared; -2 is no reaction and 435 keeps the current action.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The ordinary hurt: while hanging it becomes the hanging hurt; dead 1 when it killed.
void fn_Hurt_Standard(ObjRef actor, std::int32_t* dead, float damage, std::int32_t action, std::int32_t deathAction,
                      const MATH_Vector& push);
// The hurt with a knock-back; a negative damage does nothing past the interrupt test.
void fn_Hurt_Apply(ObjRef actor, float damage, std::int32_t action, std::int32_t deathAction, const MATH_Vector& push,
                   std::int32_t noInterruptTest);
void fn_Hurt_Simple(ObjRef actor, float damage, std::int32_t action, std::int32_t deathAction);
// Hanging, climbing or running on a wall: off the hold with action 430; holding a column: released from it.
void fn_Hurt_InHang(ObjRef actor, float damage);
void fn_Hurt_FromColumn(ObjRef actor, float damage);
// On a beam: the hurt, then back onto the nearest beam edge turned along it (the angle is not read), or off
// it sideways without life left.
void fn_Hurt_OnBeam(ObjRef actor, float angle, float damage);
// An enemy's blow (kind 4 or 6, sub-kind 1): parried, deflected or countered on guard, else the reaction
// its variant and side choose or the state's own, with the impact feedback.
void fn_ProcessAttackHurt(ObjRef actor, const AI_Message& message);
// May 0 while the next item protects the action (bit 0x8000); a protected attack is kept for later.
void fn_Hurt_CanInterrupt(ObjRef actor, std::int32_t* may, std::int32_t action);
// With no life left (and a death action): the death by the kind of hurt; dead 1 when it started.
void fn_Hurt_CheckDeath(ObjRef actor, std::int32_t* dead, std::int32_t deathAction, std::int32_t action);
// The death behaviour with the action, once (again only when forced).
void fn_StartDeath(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t transitionFlags,
                   std::int32_t blend, float param, std::int32_t force);
// The knock-back by the force (clamped to 5 to 20): the flight, a knock-down landing or, for 473, the action
// alone; started 0 for 473 and when nothing starts.
void fn_StartKnockBack(ObjRef actor, std::int32_t* started, float force, std::int32_t action, const MATH_Vector& push);
void fn_StartPushBack(ObjRef actor, const MATH_Vector& direction, ObjRef preset);

// A hurt message: nothing while input is gated, frozen, in state 1 or (traps aside) dead; otherwise the
// reaction of the hurt word's kind. Handled 1 when a reaction started.
void fnb_ProcessHurtMessages(ObjRef actor, std::int32_t* handled, const AI_Message& message);
// The plain hit: the reaction facing the blow, a repeated hit hurting at most once a second; always 1.
void fnb_ProcessPlainHurt(ObjRef actor, std::int32_t* handled, const AI_Message& message);
// A trap's hurt: the reaction of the trap type in the hurt word (nothing when dead, but the special trap
// hits and the first death sequence), or the start of the death sequence for type 12. Handled 1 when it ran.
void fnb_ProcessTrapMessages(ObjRef actor, std::int32_t* handled, const AI_Message& message);
// Drops the messages queued for the player, unread.
void fn_FlushMessages(ObjRef actor);
// The camera's shake in the hurt's direction (bits 11 to 13 of its integer), when the flag is set.
void fn_CameraShakeFromHurt(ObjRef actor, const AI_Message& hurt, std::int32_t flag);

} // namespace scripts::Talvan
