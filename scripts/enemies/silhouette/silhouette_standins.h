// stand-in: the Silhouette's copies of the common enemy procedures that are being built beside this model
// (its actions, behaviour switch and actor mode; its body, gravity, look-at, float table, slow motion,
// flashes, animation frequency, slides, reaction expiry, dialogs, actor communication, weapon taking and
// the kill's shape selections). The action, switch and mode copies do what their callers need; the others
// log their call in the player stand-ins' log (talvan_calllog.h) while a test records and answer 0 unless
// a test sets another answer.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::Silhouette
{

// Actions and modes.
void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force);
void fn_Action_Set(ObjRef actor, std::int32_t action, std::int32_t transition);
void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t keepState,
                      std::int32_t switchBehaviour);
void fn_Behaviour_Switch(ObjRef actor, AI_Function* function);
void fn_SetActorMode(ObjRef actor, std::int32_t mode);

// The common copies.
void fn_Hurt_CheckHP(ObjRef actor);
void fn_Setup_Pelvis(ObjRef actor);
void fn_ExtraVisualChannels_RandomHide(ObjRef actor);
void fn_Shape_Mdf46_Toggle(ObjRef actor, ObjRef object, std::int32_t a, std::int32_t b);
void fn_Gravity_Disable(ObjRef actor);
void fn_Gravity_Restore(ObjRef actor);
void fn_Spawner_ReleaseReference(ObjRef actor);
void fn_Dialog_RandomPlay(ObjRef actor, std::int32_t set);
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon);
void fn_LookAt_Update(ObjRef actor);
void fn_Attack_ClearHits(ObjRef actor);
void fn_Player_Float_Update(ObjRef actor);
void fn_Player_Float_Set(ObjRef actor, std::int32_t key, std::int32_t step, float from, float to, float time);
void fnb_Player_Float_Exists(ObjRef actor, std::int32_t* out, std::int32_t key);
void fn_Player_Float_Remove(ObjRef actor, std::int32_t key);
void fn_SlowMotion_Update(ObjRef actor);
void fn_FX_Flash_Update(ObjRef actor);
void fn_AnimSync_Step(ObjRef actor, ObjRef location);
void fn_AnimFrequency_Update(ObjRef actor);
void fn_Reaction_EndWhenActionDone(ObjRef actor);
void fn_Reactions_Expire(ObjRef actor);
void fn_Navigation_CheckBlocked(ObjRef actor);
void fn_Reaction_Slide_Stop(ObjRef actor);
void fni_GetTargetFilter(ObjRef actor, std::int32_t* out);
void fnb_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category, std::int32_t question,
                       std::int32_t parameter);
void fn_AnimSync_Setup(ObjRef actor, ObjRef location, std::int32_t on);
void fnv_GetAimVector(ObjRef actor, MATH_Vector* out);
void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state);
void fn_Reaction_Slide_Start(ObjRef actor, std::int32_t kind, std::int32_t type, float strength, float rise,
                             float fall);
void fn_Fall_Start(ObjRef actor, std::int32_t flag);
void fn_Template_SpawnAtActor(ObjRef actor);
void fn_Actions_Merge(ObjRef actor);
// Keeps the spawner given (0 leaves the one kept).
void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner);
void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request);
void fnm_Interact_Accept(ObjRef actor, AI_Message* reply, const AI_Message& request);
void fn_AnimFrequency_Reset(ObjRef actor, std::int32_t flag);
void fn_ShapeChannels_Hide(ObjRef actor, ObjRef object, ObjRef owner);
void fn_Visual_ShareChannels(ObjRef actor, ObjRef object, ObjRef body);
void fn_ShapeSelection_Apply(ObjRef actor, std::int32_t selection, ObjRef object);
void fn_ActorComm_NotifyCamera(ObjRef actor, std::int32_t interaction, std::int32_t parameter);
void fn_FX_Blood_Toggle(ObjRef actor, std::int32_t x, std::int32_t y);
void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out);
void fn_SlowMotion_PresetEnter(ObjRef actor);
void fn_SlowMotion_HitBoost(ObjRef actor, float amount);
void fn_SlowMotion_HitReaction(ObjRef actor, float amount);
void fn_Weapon_Take(ObjRef actor, ObjRef attacker, std::int32_t direction, std::int32_t flag);
void fn_FX_WoundLevel_Update(ObjRef actor);
void fn_Guard_Update(ObjRef actor, std::int32_t value);
void fn_Hurt_CountHitTaken(ObjRef actor);
void fn_Death_Start(ObjRef actor);
void fnf_Hurt_BackHitDamage(ObjRef actor, float* out, ObjRef attacker, float damage);
void fn_Reaction_Slide_Set(ObjRef actor, std::int32_t kind, std::int32_t type, const MATH_Vector& direction,
                           float strength, float rise, float fall);

} // namespace scripts::Silhouette
