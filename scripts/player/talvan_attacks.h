// The player's attacks: what a hit that connects sends to its victim (damage, strength code, attack code)
// and the target test before an attack. Weapon slots: 0 the main weapon, 1 the second, 2 the slot-2 object.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The slot's damage factor times the base damage; kinds 33 to 35 at the action's first item take the default
// damage value as base.
void fn_GetAttackDamage(ObjRef actor, float* out, std::int32_t slot, std::int32_t kind, float baseDamage);
// The hit's strength (bits 0-2 of the flags, 3 for a heavy weapon's blow) times 256.
void fn_GetHitStrengthCode(ObjRef actor, std::int32_t* out, std::int32_t slot, std::int32_t hitFlags);
// Bits 8-9 of the flags (all set for class 2, bit 0 for class 5) plus the slot's weapon kind times 65536.
void fn_GetAttackCode(ObjRef actor, std::int32_t* out, std::int32_t slot, std::int32_t hitFlags);
// Out 1 when a target is present within 12 m (fn_IsTargetAvailable).
void fn_HasTargetInRange(ObjRef actor, std::int32_t* out, std::int32_t drawFlag);

// Plays the attack (on action layer 0 with the layer flag, as the main weapon's draw with the draw flag too;
// transition -2 sets it plainly), records it, announces it to the combat manager after the end of the one
// before, puts free zone 101 around the player and sends the foot placement to mode 0.
void fn_StartAttack(ObjRef actor, std::int32_t action, std::int32_t layer, std::int32_t draw, std::int32_t kind,
                    float baseDamage, std::int32_t transition, std::int32_t blend);
void fn_StartAttackPlain(ObjRef actor, std::int32_t action, std::int32_t layer, std::int32_t draw, std::int32_t kind,
                         float baseDamage);
// The plain attack with the base damage of the kind (the default below 0), or of kind 0.
void fn_StartAttackFromTable(ObjRef actor, std::int32_t action, std::int32_t kind);
void fn_StartAttackKind0(ObjRef actor, std::int32_t action);
// The hit-flags word of the announcement: bits 5-7 of the item bits at 11-13, bit 19 for a main weapon
// collected past slot 1, the strength code, plus 22 for a special attack of a kind-1 weapon, else 20.
void fn_GetAttackHitFlags(ObjRef actor, std::int32_t* out, std::int32_t slot, std::int32_t itemBits);
// The attack record alone, announced to no one.
void fn_SetAttackRecord(ObjRef actor, float baseDamage, std::int32_t kind, std::int32_t action, std::int32_t slot);
// The end announcement once the recorded attack's action no longer plays; the record is then none.
void fn_CheckAttackEnd(ObjRef actor);
// Out 1 when the attack item in play is marked heavy (bit 0x2000 of the next item, or of layer 0's item
// while its action plays); the heavy hit also for attack kinds 3 and 7.
void fn_IsHeavyHitItem(ObjRef actor, std::int32_t* out);
void fn_IsHeavyHit(ObjRef actor, std::int32_t* out);
// The blow back at the attacker just blocked (mo_PresetTarget), heavy when strong; nothing without one.
void fn_Riposte(ObjRef actor, std::int32_t strong);
// Out 1 when the knock-down that a protected action held back starts, now that the action is over.
void fn_ApplyDeferredKnockDown(ObjRef actor, std::int32_t* out);
// Removes the queued event messages 213, keeping the order of the others.
void fn_DropQueuedEvent213(ObjRef actor);
// Empties the attack queue, the follow-up buttons and the grab buttons.
void fn_ClearAttackQueue(ObjRef actor);
void fn_ClearFollowUpInput(ObjRef actor);
void fn_ClearGrabInput(ObjRef actor);

} // namespace scripts::Talvan
