// The variables of the Assassin's block that its copies of the enemies' common procedures reach, at the
// offsets its data gives them, while the model is not described: one source for every offset, checked
// against the model's description once it exists.
#pragma once

#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"

namespace scripts::Assassin
{

inline constexpr ModelKey kModelKey{0x3B00C0A7};

inline constexpr VarRow kStatedRows[] = {
    {"mi_DialogId", type::Int, 8},
};

} // namespace scripts::Assassin
