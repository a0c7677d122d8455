// The tethered actor: switched on by 110 and off for good by 111 (kept in its instance record, so that it
// stays off after a reload), it idles, reacts to hits and dies after its count of hits, telling its two
// targets once; the last hit must come within 3.5 s of the one before. It plays the death by the boss on
// 574. Its strand effects are owned effects whose owner it is.
#pragma once

#include "scripts/enemies/coordination/enemies_tetheredactor_model.h"
#include "scripts/kit/objref.h"

namespace scripts::Enemies_TetheredActor
{

inline constexpr std::int32_t kIdle = 1;
inline constexpr std::int32_t kIdleVariation = 2;
inline constexpr std::int32_t kIdleOther = 3;
inline constexpr std::int32_t kHitReaction = 6;
inline constexpr std::int32_t kDeath = 8;
inline constexpr float kFinalHitWindow = 3.5f;
inline constexpr const char* kDeathByBossVideo = "GO_Boss.bik";

int bhv_Messages();
int bhv_FirstStart();
int bhv_Start();
int bhv_Release();
int bhv_Frame();
int bhv_Follow();
int bhv_UpdateFollow();
int bhv_Save();

void fn_Record_Load(ObjRef actor);
void fn_Record_Save(ObjRef actor);
void fn_Head_Setup(ObjRef actor);
void fn_Tethers_Attach(ObjRef actor);
void fn_Tethers_Release(ObjRef actor);
void fn_Tether_Remove(ObjRef actor, ObjRef object);
void fn_Reference_Remove(ObjRef actor, ObjRef object);
void fn_SetEnabled(ObjRef actor, std::int32_t on);
void fn_Hit(ObjRef actor);
void fn_Death_Notify(ObjRef actor);
void fn_SwitchOn(ObjRef actor);
void fn_SwitchOff(ObjRef actor);
void fn_PlayDeathByBoss(ObjRef actor);

} // namespace scripts::Enemies_TetheredActor
