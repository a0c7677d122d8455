// The variables of the Pouncer's block that its copies of the enemies' common procedures reach, at the
// offsets its data gives them, while the model is not described: one source for every offset, checked
// against the model's description once it exists.
#pragma once

#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"

namespace scripts::Pouncer
{

inline constexpr ModelKey kModelKey{model_keys::kPouncer};

inline constexpr VarRow kStatedRows[] = {
    {"mi_HP", type::Int, 8},
    {"mi_DialogId", type::Int, 12},
    {"mi_Flags", type::Int, 20},
    {"mo_ShieldTemplate", type::Object, 28},
    {"mo_Shield", type::Object, 48},
    {"mo_Channel30", type::Object, 108},
    {"mo_Target", type::Object, 124},
    {"mi_AlliedType", type::Int, 140},
    {"mo_LinkSource", type::Object, 172},
    {"mo_Channel3", type::Object, 216},
    {"mf_Now", type::Float, 244},
    {"mo_Weapon", type::Object, 252},
    {"mo_Spawner", type::Object, 256},
};

} // namespace scripts::Pouncer
