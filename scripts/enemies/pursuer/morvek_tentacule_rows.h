// The variables of the tentacle model's block that its copies of the enemies' common procedures reach, at
// the offsets its data gives them, while the model is not described. The model has no key of its own yet:
// its copies take any actor.
#pragma once

#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"

namespace scripts::Morvek_Tentacule
{

inline constexpr ModelKey kModelKey{0};

inline constexpr VarRow kStatedRows[] = {
    {"mi_ActorMode", type::Int, 0},
    {"mai_Hit_State", type::Int, 20, Storage::PlainRun, 4},
    {"mi_ActorModeCopy", type::Int, 40},
    {"mao_Attack_Hits", type::Object, 48, Storage::PlainRun, 5},
    {"mo_Channel_Lenght", type::Object, 72},
    {"mo_Channel_Root", type::Object, 88},
    {"mao_Hit_Object", type::Object, 96, Storage::PlainRun, 4},
    {"mo_Channel_CurveA", type::Object, 112},
    {"mo_Channel_CurveC", type::Object, 120},
    {"mo_Channel_Tip", type::Object, 124},
};

} // namespace scripts::Morvek_Tentacule
