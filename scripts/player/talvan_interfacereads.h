// stand-in: the player's readers that the in-game interface calls are not built with the player's model
// yet; they read the player's block at the bytes the player's rules name, and the life-gain hook logs the
// player in the stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// 1.5 at difficulty level 0, 0.66 at level 2, 1.0 otherwise.
float DifficultyFactor(ObjRef player);
// 100 and 250 times the difficulty's factor, rounded.
void fni_DifficultyLife100(ObjRef player, std::int32_t* out);
void fni_DifficultyLife250(ObjRef player, std::int32_t* out);
// 1 while the player's interface request word (4976) is set.
void fni_WantsInterface(ObjRef player, std::int32_t* out);
// 1 when the player's word at 136 is 2.
void fni_IsState2(ObjRef player, std::int32_t* out);
// The charge's time fraction ((game time - 1304) / 2392 while 1304 is above 0); 0 where the divisor is 0.
void fni_GetPowerTimeFraction(ObjRef player, float* out);
// The interface has finished showing a life gain.
void fn_LifeGainShown(ObjRef player);

} // namespace scripts::Talvan
