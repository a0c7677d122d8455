// The boss model's hurt handling: a hit of the player read from its message, blocked, dodged, countered
// or turned into a duel, otherwise taking health (never below 1) with a hurt reaction; and its guard.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Sivrena
{

// The reply: 0, 1 (visual only), 5 (countered), 6 (a duel), 7 (the weapon caught).
void fnm_Hurt(ObjRef actor, AI_Message* reply, const AI_Message& message);
// The combat manager's hurt row: the reply's id as the answer.
void fni_Hurt_Dispatch(ObjRef actor, std::int32_t* out, const AI_Message& message);
void fn_Hurt_GetInfoFromMsg(ObjRef actor, const AI_Message& message);
void fnf_Hurt_CapDamage(ObjRef actor, float* out, float damage);
void fn_Hurt_Damage(ObjRef actor, float damage, std::int32_t minimum, std::int32_t flag);
void fn_Hurt_VisualOnly_Toggle(ObjRef actor, const AI_Message& message, std::int32_t minimum, std::int32_t on);
void fni_Hurt_Execute(ObjRef actor, std::int32_t* out);
void fnb_Hurt_DuelAllowed(ObjRef actor, std::int32_t* out);
void fnb_Hurt_DodgeWanted(ObjRef actor, std::int32_t* out, float x, std::int32_t action, std::int32_t kind);
void fnb_Hurt_CounterDue(ObjRef actor, std::int32_t* out);
void fnb_Hurt_InDuel(ObjRef actor, std::int32_t* out);
void fnb_Hurt_IsVisualOnly(ObjRef actor, std::int32_t* out);
// The guard's state machine over its stance bits, first rule that matches.
void fn_Guard_Update(ObjRef actor, std::int32_t event);

} // namespace scripts::Sivrena
