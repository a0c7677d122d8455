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
// Whether the target is within the plain reach (or, with the turn granted, the extended one).
void fni_ActorInfo_CanAttack(ObjRef actor, std::int32_t* out);
// Whether the actor may take an attack turn now: a target within reach, and no state or timer holds it.
void fni_ActorInfo_CanPerformAttack(ObjRef actor, std::int32_t* out);
// The reach test: the target lets itself be attacked, and the predicted gap lies within the wall's or the
// best attack's reach in front of the actor.
void fni_Attack_CanReach(ObjRef actor, std::int32_t* out, ObjRef target, std::int32_t ignored, std::int32_t extended);
// The largest reach of the attacks allowed at the squared distance.
void fnf_Attack_GetBestRange(ObjRef actor, float* out, float distance);
// The fight manager's attack entry: 0 while a cinematic runs, out of mode 4 or held by its entry or its
// animation; a close target found is engaged (test only: 1); none found gives 1 unless test only.
void fni_Attack(ObjRef actor, std::int32_t* out, std::int32_t testOnly);
// The target becomes the fight target (the engage timer set), and the idle of the surface starts; out 1.
void fn_Attack_Engage(ObjRef actor, std::int32_t* out, ObjRef target);
// The taunts of states 50, 51 and 53, when their delay and the fight manager allow them.
void fni_Attack_Special(ObjRef actor, std::int32_t* out, std::int32_t testOnly);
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
