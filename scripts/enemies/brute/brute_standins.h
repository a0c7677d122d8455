// stand-in: the Brute's death, cinematic-link, rodeo and mode-watch behaviours, its manager membership
// and removal, and its effects are not built yet. Their procedures log their calls in the player
// stand-ins' log (talvan_calllog.h) while a test records; the cinematic hold answers 0, the death
// behaviour removes a Brute whose death delay has run out in state 174.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Brute
{

int bhv_CinematicLink();
int bhv_Death();
int bhv_Rodeo();
int bhv_ModeWatch();

// Joins the managers (1) or leaves them (0).
void fn_Managers_Register(ObjRef brute, std::int32_t join);
// The seven body parts destroyed and forgotten, the first four zones cleared.
void fn_HeldObjects_Destroy(ObjRef brute);
void fn_FX_PelvisDeath(ObjRef brute);
void fn_FX_Visual_Scars_ShowMeterials(ObjRef brute, ObjRef pelvis, std::int32_t group, std::int32_t count);
void fn_Pelvis_SetType28(ObjRef brute, std::int32_t on);
void fn_Cinematic_Start(ObjRef brute, const AI_Message& message);
void fn_Cinematic_Play(ObjRef brute);
void fn_Cinematic_Release(ObjRef brute, std::int32_t release);
void fni_Cinematic_IsHeld(ObjRef brute, std::int32_t* out);
void fn_SlowMotion_Update(ObjRef brute);

} // namespace scripts::Brute

namespace scripts::Brute_FX
{

void fn_FootStep(ObjRef brute, std::int32_t part, std::int32_t parameter);
void fn_FX_HandHitGround(ObjRef brute, std::int32_t parameter);
void fn_FX_LeftHand(ObjRef brute);

} // namespace scripts::Brute_FX
