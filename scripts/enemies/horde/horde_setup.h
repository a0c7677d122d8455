// The Horde procedures that the coordination models call on a Horde actor: the combat manager's set-up
// calls, its actor queries, and the fight manager's search for a target.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// The set-up flags; 0x10 with 0x80 makes the main actor the fight target, and flag 1 takes it at once
// (spawn mode 1).
void fn_Setup_Actor_Flag(ObjRef actor, std::int32_t flags);
// The target, the fight and look target, and a cry-for-help zone round the actor.
void fn_FightTarget_Set(ObjRef actor, ObjRef target);
// The spawn point; a Horde spawn point gives the spawn mode (byte 4) and the jump-zone object (byte 8).
void fn_Setup_Actor_Location(ObjRef actor, ObjRef spawnPoint);
void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner);
void fn_Setup_Actor_AlliedType(ObjRef actor, std::int32_t type);
// A weapon goes into the registry at its grip value, when that entry is empty.
void fn_Reference_AddToActor(ObjRef actor, ObjRef object);
// Ids 0 and 1: the weapons of slots 0 and 1; else none.
void fno_GetActorWeapon_FromWeaponID(ObjRef actor, ObjRef* out, std::int32_t id);
void fnv_GetHeadPosition(ObjRef actor, MATH_Vector* out);
// A non-zero value grants the attack turn; 0 gives it back.
void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t value);
// The first rule that names the object drops it: a weapon's slot, the spawner, the hit effect, then the
// fight target, target, second target, look target, push target and last interactor.
void fn_Reference_RemoveFromActor(ObjRef actor, ObjRef object);
// The filter of the target searches: 2317 with set-up flag 0x10000, 18703 while held at its spawn, else
// 2319.
void fni_GetSearchFilter(ObjRef actor, std::int32_t* out);
void fno_FindAttackTarget(ObjRef actor, ObjRef* out);
// None while the fight manager's timer 0 runs or for an actor its flags mark (bit 512).
void fno_FindCloseTarget(ObjRef actor, ObjRef* out);

} // namespace scripts::Horde
