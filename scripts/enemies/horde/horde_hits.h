// The Horde's hits: the weapon slots' per-frame hit test, the history of the actors one attack struck, the
// hurt message packed from the attack's action item, the damage and the hit count; and the reaction flags
// kept about what the target is doing.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/common/common.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;

namespace scripts::Horde
{

// How a victim met the struck-actor history.
using HistoryEntry = common::HistoryEntry;
HistoryEntry RecordVictim(AI_Instance* self, ObjRef victim);

// Each slot with an open window tests its weapon's hit zone.
void fn_ZDE_Update(ObjRef actor);
// The actors met in the weapon's zone 3 ahead of the actor (a 20 degree cone, or the half-plane) that this
// window has not struck yet; out 1 when the zone met something.
void fni_ZDE_Check(ObjRef actor, std::int32_t* out, ObjRef weapon);
// The victim recorded and hurt by the attack; a hit on an actor of another allied type is counted. A
// victim the full history cannot record is reported and not hurt.
void fn_ZDE_Hit(ObjRef actor, ObjRef victim);
void fn_Attack_HitVictim(ObjRef actor, ObjRef victim);
// The hurt (id 1) built whole; at once through the combat manager, or posted to the victim after the
// delay.
void fn_Hurt_Send(ObjRef actor, ObjRef victim, std::int32_t a, std::int32_t b, std::int32_t direction, std::int32_t c,
                  std::int32_t d, std::int32_t power, float damage, const MATH_Vector& vectorA,
                  const MATH_Vector& vectorB, float delay);
// The damage of the first slot with an open window times the damage factor; 0 without one.
void fni_Weapon_GetDamage(ObjRef actor, std::int32_t* out);
// The attack's hit count grows; its index in the table, -1 when absent.
void fn_Attack_CountHit(ObjRef actor, std::int32_t* out, std::int32_t action);
// What the main actor is doing, asked in a fixed order; the flags hold 3 s.
void fn_Reaction_Update(ObjRef actor, ObjRef target);
void fn_Reaction_Expire(ObjRef actor);
void fni_Reaction_HasFlags(ObjRef actor, std::int32_t* out, std::int32_t bits);

} // namespace scripts::Horde
