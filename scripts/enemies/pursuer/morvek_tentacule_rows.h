// The variables of the tentacle model's block that its copies of the enemies' common procedures reach, at
// the offsets its data gives them: the first rows of its description (morvek_tentacule_model.h).
#pragma once

#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"

namespace scripts::Morvek_Tentacule
{

inline constexpr ModelKey kModelKey{kOwnKeyFirst + 0xAA1};

inline constexpr VarRow kStatedRows[] = {
    {"mi_ActorMode", type::Int, 0},
    {"mai_Segment_State", type::Int, 20, Storage::PlainRun, 4},
    {"mi_ActorModeCopy", type::Int, 40},
    {"mao_Hit_History", type::Object, 48, Storage::PlainRun, 5},
    {"mo_Bone_Length", type::Object, 72},
    {"mo_Bone_Root", type::Object, 88},
    {"mao_Segments", type::Object, 96, Storage::PlainRun, 4},
    {"mo_Bone_CurveA", type::Object, 112},
    {"mo_Bone_CurveC", type::Object, 120},
    {"mo_Bone_Tip", type::Object, 124},
};

} // namespace scripts::Morvek_Tentacule
