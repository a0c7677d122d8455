// stand-in: the Disciple's reaction, cinematic, fight choices, interaction requests,
// head look, rewind and weapon hits are not built yet. Each procedure here
// logs its call in the player stand-ins' log (talvan_calllog.h) while a test records and does the least
// its callers need: nothing, or the answer a test sets (by default 0, -1 for an action).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Disciple
{

// The value of the Disciple's present attack, and a second result.
void fni_Weapon_GetAttackValue(ObjRef disciple, std::int32_t* out, std::int32_t* second);
// Sets up an attack of the Disciple from the values given; block is the address of a word of its block.
void fn_Hurt_Send(ObjRef disciple, std::int32_t x, std::int32_t b, std::int32_t c, std::int32_t d,
                  std::int32_t f, std::int32_t g, std::int32_t word, float value, const MATH_Vector& vector,
                  std::uint32_t block, std::int32_t last);

// The interaction requests: an empty answer.
void fnm_ActorComm_Interact(ObjRef me, AI_Message* out, AI_Message* request);

// Body hits, impacts, airborne and landing. fn_ZoneMaskA_Change makes the change; the stance action is the
// guard stance unless that is -1 or the action is 29 or 30.
void fn_ActorComm_NotifyMain(ObjRef me, std::int32_t a, std::int32_t b);
void fn_Push_FromObject(ObjRef me, ObjRef object, std::int32_t a, std::int32_t b, const MATH_Vector& v);
void fn_Recover_MarkSteer(ObjRef me);
void fn_Sight_FaceImpact(ObjRef me, std::int32_t flag);
void fn_ZoneMaskA_Change(ObjRef me, std::int32_t set, std::int32_t clear);
void fnb_Ground_IsBelow(ObjRef me, std::int32_t* out, float value);
void fni_Grid_FindLanding(ObjRef me, std::int32_t* out, std::int32_t mode, const MATH_Vector& a, float radiusA,
                          const MATH_Vector& b, float radiusB);
void fni_Guard_ChooseAction(ObjRef me, std::int32_t* out, std::int32_t flag, std::int32_t direction);
void fni_Reaction_NextAction(ObjRef me, std::int32_t* out, std::int32_t action);

// Cinematic link. The link release answers 1 unless a test sets another.
void fn_Cinematic_MergeActions(ObjRef me);
void fnb_CinematicLink_Release(ObjRef me, std::int32_t* out);

// The registered tracks of head look, rewind, reaction and cinematic.
int bhv_HeadLook();
int bhv_RewindSync();
int bhv_Reaction();
int bhv_Cinematic();

// Weapon hits.
void fn_Weapons_HitTest(ObjRef me);

} // namespace scripts::Disciple
