// What the CrowMaster's tracks are and what other models and its own files call of it.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/crowmaster/crowmaster_standins.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::CrowMaster
{

// Registered functions.
int bhv_Init();
int bhv_Start();
int bhv_Remove();

// Plays the action (transition -1 from every caller): leaving an action 61 to 70 stops the wait for its
// end; a move action 12 to 39 is remembered and clears wait bit 0x200. a and b have no effect.
void fn_SetAction(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a, std::int32_t b);
// Puts a behaviour on track 2, remembering the one it replaces. The death and the combat are switched to
// only when they are not running (the combat sets its fight-manager mode bits); any other always.
void fn_SwitchBehaviour(ObjRef actor, AI_Function* function);

void fnb_Entry_IsCinematic(ObjRef actor, std::int32_t* out);
void fn_Cinematic_RestoreInit(ObjRef actor);
void fnb_TargetState_Test(ObjRef actor, std::int32_t* out, std::int32_t mask);
void fnv_GetTargetSmoothedSpeed(ObjRef actor, MATH_Vector* out);
void fn_Sight_SetTurnRate(ObjRef actor, float value);
void fn_Sight_SetTurnHold(ObjRef actor, float value);
void fn_Sight_SetTurnActive(ObjRef actor, std::int32_t value);

// The first set-up (mode 1): body, collision, grid cell, health by difficulty, channels, update tracks.
void fn_Setup_Init(ObjRef actor);

// The hurt message's bit fields, attacker, object, position, direction and damage (not its own).
void fn_Hurt_Decode(ObjRef actor, const AI_Message* message);
// 1 while the CrowMaster can still parry or dodge the decoded hit.
void fnb_Hurt_CanReact(ObjRef actor, std::int32_t* out);
// Health lowered by the damage (no lower than 0; in the levels fight no lower than the next life level's
// top in one hit), the death announced when it crosses the event threshold.
void fn_Hurt_ApplyDamage(ObjRef actor, float damage);
// The weapon taken from an attacker goes back to its own behaviour.
void fn_HeldWeapon_Release(ObjRef actor);

// The weapon slot (index -1 is slot 0): its hit zone on (active) or off (disabled), its geometry on or off,
// the weapon's value while it is active.
void fn_WeaponSlot_Enable(ObjRef actor, std::int32_t index);
void fn_WeaponSlot_Disable(ObjRef actor, std::int32_t index);
void fn_WeaponSlot_GeometryOn(ObjRef actor, std::int32_t index);
void fn_WeaponSlot_GeometryOff(ObjRef actor, std::int32_t index);
void fni_GetActiveWeaponValue(ObjRef actor, std::int32_t* out);

// Answers to the combat manager.
void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t value);
void fni_ActorInfo_CanAttack(ObjRef actor, std::int32_t* out);
void fn_Setup_AlliedType(ObjRef actor, std::int32_t type);
void fno_ActorInteraction_TakeWeapon(ObjRef actor, ObjRef* out, std::int32_t index);
// The first bit of the code that it knows decides the answer.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t code);

// Forgets the object that leaves the game wherever the CrowMaster keeps it.
void fn_Reference_Remove(ObjRef actor, ObjRef object);

// Forgets every actor the running attack touched.
void fn_Attack_ClearHits(ObjRef actor);

} // namespace scripts::CrowMaster
