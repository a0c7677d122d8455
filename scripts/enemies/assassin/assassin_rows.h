// The variables of the Assassin's block that its copies of the enemies' common procedures reach, at the
// offsets its data gives them, while the model is not described: one source for every offset, checked
// against the model's description once it exists.
#pragma once

#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"

namespace scripts::Assassin
{

inline constexpr ModelKey kModelKey{model_keys::kAssassin};

inline constexpr VarRow kStatedRows[] = {
    {"mi_DialogId", type::Int, 8},     {"mi_Flags", type::Int, 16},         {"mo_Target", type::Object, 32},
    {"mi_AlliedType", type::Int, 44},  {"mo_LinkSource", type::Object, 64}, {"mf_Now", type::Float, 104},
    {"mo_Spawner", type::Object, 116},
};

} // namespace scripts::Assassin
