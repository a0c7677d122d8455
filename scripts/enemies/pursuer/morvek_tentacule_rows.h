// The variables of the pursuing boss's tentacle that its copies reach, at the offsets its data gives them,
// while the model is not described (it has no key of its own yet, so its copies enter unchecked).
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Morvek_Tentacule
{

inline constexpr VarRow kStatedRows[] = {
    {"mai_Hit_State", type::Int, 20, Storage::PlainRun, 4},
    {"mao_Hit_Object", type::Object, 96, Storage::PlainRun, 4},
};

} // namespace scripts::Morvek_Tentacule
