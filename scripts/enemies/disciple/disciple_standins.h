// stand-in: the Disciple model is not built yet. Its attack set-up and the attack value it answers log their
// calls in the player stand-ins' log (talvan_calllog.h) while a test records; the value is 0.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Disciple
{

// The value of the Disciple's present attack, and a second result.
void fni_Weapon_GetAttackValue(ObjRef disciple, std::int32_t* out, std::int32_t* second);
// Sets up an attack of the Disciple from the values given; block is the address of a word of its block.
void fn_Hurt_Send(ObjRef disciple, std::int32_t x, std::int32_t b, std::int32_t c, std::int32_t d,
                  std::int32_t f, std::int32_t g, std::int32_t word, float value, const MATH_Vector& vector,
                  std::uint32_t block, std::int32_t last);

} // namespace scripts::Disciple
