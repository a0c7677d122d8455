// The word of the Assassin's block its communication reads while the model is not described: one source
// for its offset, checked against the model once it is.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Assassin
{

inline constexpr CrossRow kReads[] = {
    {"Life", "Assassin", 0, type::Float, "Assassin::fnm_ActorComm_State"},
};

} // namespace scripts::Assassin
