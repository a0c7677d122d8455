// The attack wave: a zone that expands from its object to a radius in its duration, hurting each object it
// reaches once (at most ten), more the nearer the centre, then removes itself 10.6 s after the end.
#pragma once

#include "scripts/enemies/brute/enemies_attackwave_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct MATH_Vector;

namespace scripts::Enemies_AttackWave
{

inline constexpr float kRemoveAfter = -10.6f;

int bhv_Start();
int bhv_Update();

// Zone 3 at the size, and the objects it touches hurt by their distance from the centre.
void fn_Attack_CollectHits(ObjRef wave, float size);
// out: 1 when the ray from a unit above the wave to the target's info vector meets nothing; 0 for no target.
void fn_RayCheck(ObjRef wave, std::int32_t* out, ObjRef target);
// The wave's hurt with its own hurt kind; the other fields as the beam's.
void fn_Attack_SendHit(ObjRef wave, ObjRef target, std::int32_t power, std::int32_t side, std::int32_t direction,
                       std::int32_t category, std::int32_t reach, std::int32_t rank, float strength,
                       const MATH_Vector& toTarget, const MATH_Vector& position, float delay);

} // namespace scripts::Enemies_AttackWave
