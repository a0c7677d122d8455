// Small answers every boss and lone enemy keeps: the weapon the combat manager hands over, the tier of its
// life, the filter of its target search. One body each over the copy's handles and constants.
#pragma once

#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>
#include <optional>

namespace scripts::common
{

// The weapon goes into the first slot whose reference names no live object; none when every slot holds
// one, or for no weapon.
void Setup_Weapon(ModelKey model, Run<ObjRef> slots, ObjRef actor, ObjRef weapon);

// 1 above 0.66 of the full value, 2 from 0.33 to 0.66 (both included), 3 below.
std::int32_t LifeTier(std::int32_t hp, float full);
void Life_GetTier(ModelKey model, Var<std::int32_t> hp, float full, ObjRef actor, std::int32_t* out);

// The factor the game's difficulty level gives an enemy's life values: 0.75, 1, 1.5 and 1.75 for levels 0 to
// 3; none for another level, which scales nothing.
std::optional<float> DifficultyFactor(std::int32_t level);

// 0x90D with flag 16, else 0x490F when the second word is set, else 0x90F.
void GetTargetFilter(ModelKey model, Var<std::int32_t> flags, Var<std::int32_t> second, ObjRef actor,
                     std::int32_t* out);

} // namespace scripts::common
