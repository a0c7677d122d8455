// The attack beam: a long thin zone that grows out of its object on message 110, holds, keeps its full
// length until message 111 and shrinks again, hurting each object it touches once a run (at most four).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/brute/enemies_attackbeam_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_AttackBeam
{

inline constexpr std::int32_t kStartMessage = 110;
inline constexpr std::int32_t kStopMessage = 111;

int bhv_Messages();
int bhv_Init();
int bhv_AutoStart();
int bhv_Update();

void fn_HitList_Clear(ObjRef beam);
// The beam's time factor on the objects that take it.
void fn_TimeFactor_Propagate(ObjRef beam);
// Hurts each object zone 3 touches that this run has not hit yet.
void fn_Attack_CollectHits(ObjRef beam);
// The hurt of the attack objects (the wave's too, with its own kind): word A = kind + power x 256 + the
// other fields at their bits, the rank in word B; at once with a delay of 0.
void fn_Attack_SendHit(ObjRef beam, ObjRef target, std::int32_t power, std::int32_t kind, std::int32_t side,
                       std::int32_t direction, std::int32_t category, std::int32_t reach, std::int32_t rank,
                       float strength, const MATH_Vector& toTarget, const MATH_Vector& position, float delay);

} // namespace scripts::Enemies_AttackBeam
