// The boss's weapon hit sweep: each frame of an attack every weapon whose effect element is on hurts what
// its blade crosses in front of the boss, once per attack.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

void fn_SweepWeapons(ObjRef actor);
// found: the blade met anything. The direction is not read.
void fn_SweepWeapon(ObjRef actor, std::int32_t* found, ObjRef weapon, const MATH_Vector& direction);

} // namespace scripts::Sivrena
