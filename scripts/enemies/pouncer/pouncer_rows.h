// The variables of the Pouncer's block that its copies of the enemies' common procedures reach, at the
// offsets its data gives them, while the model is not described: one source for every offset, checked
// against the model's description once it exists.
#pragma once

#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"

namespace scripts::Pouncer
{

inline constexpr ModelKey kModelKey{0x3B00EF1A};

inline constexpr VarRow kStatedRows[] = {
    {"mi_DialogId", type::Int, 12},
};

} // namespace scripts::Pouncer
