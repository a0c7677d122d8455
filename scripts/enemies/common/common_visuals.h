// The burst a hit shows on the pelvis: its particle entries by the hit's share of the maximum hit points.
#pragma once

#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>

namespace scripts::common
{

struct WoundCopy
{
    ModelKey model{0};
    Var<float> damage = kNone<float>;
    Var<std::int32_t> maxHP = kNone<std::int32_t>;
    Var<ObjRef> pelvis = kNone<ObjRef>;
    // Keys 0 to 3 by the quarter (the boss), else the random entries 2 to 5 by the quarter.
    bool quarterKeys = false;
};
void FX_WoundLevel_Update(const WoundCopy& copy, ObjRef actor);

} // namespace scripts::common
