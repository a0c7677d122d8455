// What the CrowMaster's tracks are and what other models and its own files call of it.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/crowmaster/crowmaster_figure.h"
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
int bhv_Messages();
int bhv_CinematicEntry();
int bhv_Death();
int bhv_ModeWatch();
int bhv_UpdateTrack4();
int bhv_Approach();
int bhv_Combat();
int bhv_Navigation();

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
// Online (mode 4): fight collision, the copies made once, teleport points, the flock woken, the weapon.
void fn_Setup_Online(ObjRef actor);
// Offline (mode 2): everything let go and the removal wait of the death behaviour on track 2.
void fn_Setup_Offline(ObjRef actor);
// Released (mode 5): the copies destroyed in order, stopping at a destroy that does not go on.
void fn_Setup_Release(ObjRef actor);

// A hurt message: evaluated at most every 0.2 s while online; reply 5 when the main actor's hit is parried,
// 1 (7 for a thrown object) when taken, 0 otherwise. Only the main actor's hits cost health.
void fn_Msg_Hurt(ObjRef actor, std::int32_t* reply, const AI_Message* message);
// Alert B at the point with its 4-second timer, unless it is locked.
void fn_Alert_SetB(ObjRef actor, const MATH_Vector& point);
// A cinematic announces that it hands the CrowMaster over: the entry's values, the CrowMaster hidden, and
// the entry track started at once when the cinematic is linked.
void fn_Msg_CinematicInit(ObjRef actor, const AI_Message* message);
// The hurt message's bit fields, attacker, object, position, direction and damage (not its own).
void fn_Hurt_Decode(ObjRef actor, const AI_Message* message);
// 1 while the CrowMaster can still parry or dodge the decoded hit.
void fnb_Hurt_CanReact(ObjRef actor, std::int32_t* out);
// Health lowered by the damage (no lower than 0; in the levels fight no lower than the next life level's
// top in one hit), the death announced when it crosses the event threshold.
void fn_Hurt_ApplyDamage(ObjRef actor, float damage);
// What the CrowMaster does about an evaluated hit: a kill, the death, a level change, a thrown object taken,
// a stun or a reaction by side; the hit effect shown at the attacker's weapon.
void fn_Hurt_React(ObjRef actor);
void fn_HitFX_Show(ObjRef actor);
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
// 0 while a cinematic runs, without a target or while the attack delay runs, and while the main actor as
// target is busy or cannot take an attack; otherwise 1.
void fni_ActorInfo_CanPerformAttack(ObjRef actor, std::int32_t* out);
// Keeps the flags; 0x10 with 0x80 chooses the main actor, whom 0x1 then cries for.
void fn_Setup_Actor_Flag(ObjRef actor, std::int32_t flags);
// The pelvis bone's position (reported when there is none), which the combat manager takes for its head.
void fnv_GetHeadPos(ObjRef actor, MATH_Vector* out);
void fn_Setup_AlliedType(ObjRef actor, std::int32_t type);
void fno_ActorInteraction_TakeWeapon(ObjRef actor, ObjRef* out, std::int32_t index);
// The first bit of the code that it knows decides the answer.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t code);

// The interactions other actors ask of it (answered into the 52-byte answer).
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);
// Where b lies against a over X and Y: 0 none, 1 ahead, 2 behind (mode 0 only), 3 or 4 a side. The
// vectors are read as copies.
void fni_ClassifyDirection(ObjRef actor, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b,
                           std::int32_t mode);
// The dodge (27 to 30; 32 to 35 outside action 14) that answers the player's announced attack, or -1.
void fni_GetDodgeAction(ObjRef actor, std::int32_t* out);
// The follow-up a combo step of action 18 (106, 107, 82), 19 (108) or 20 (none) allows, each window once.
void fni_ComboStep_Side(ObjRef actor, std::int32_t* out);
void fni_ComboStep_Back(ObjRef actor, std::int32_t* out);
void fni_ComboStep_None(ObjRef actor, std::int32_t* out);
// What the main actor as target is doing, from its first yes.
void fn_TargetState_Update(ObjRef actor, ObjRef object);
// The guard layer action may play: online, neither teleporting nor dying.
void fnb_Guard_CanPlay(ObjRef actor, std::int32_t* out);
// The teleport point of the life level (level 3 for any level but 1 and 2).
void fno_GetLevelTeleport(ObjRef actor, ObjRef* out);
void fnb_Fight_EngageCurrent(ObjRef actor, std::int32_t* out);
void fni_GetTargetFilter(ObjRef actor, std::int32_t* out);

// Forgets the object that leaves the game wherever the CrowMaster keeps it.
void fn_Reference_Remove(ObjRef actor, ObjRef object);

// Forgets every actor the running attack touched.
void fn_Attack_ClearHits(ObjRef actor);

} // namespace scripts::CrowMaster
