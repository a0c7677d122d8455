// The effect-copy model: shows a copy of a template at its own placement for a time, freezes it, then
// removes itself.
#pragma once

#include "scripts/enemies/brute/enemies_fxcopy_model.h"

namespace scripts::Enemies_FXCopy
{

// Seconds past the end of the duration after which the effect object removes itself.
inline constexpr float kRemoveAfter = -10.6f;

int bhv_Init();
int bhv_Start();
int bhv_Update();

} // namespace scripts::Enemies_FXCopy
