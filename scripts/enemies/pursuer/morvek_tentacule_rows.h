// The variables of the pursuing boss's tentacle that its copies reach, at the offsets its data gives them,
// while the model is not described (it has no key of its own yet, so its copies enter unchecked).
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Morvek_Tentacule
{

inline constexpr VarRow kStatedRows[] = {
    {"mo_Channel_Lenght", type::Object, 72},
    {"mo_Channel_Root", type::Object, 88},
    {"mo_Channel_CurveA", type::Object, 112},
    {"mo_Channel_CurveC", type::Object, 120},
    {"mo_Channel_Tip", type::Object, 124},
};

} // namespace scripts::Morvek_Tentacule
