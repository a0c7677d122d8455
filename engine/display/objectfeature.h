// The renderer's per-object feature flag: 1 normally; the ribbon and sprite-field draws set it to 0 while
// they draw, and the renderer leaves out one per-object step while it is 0.
#pragma once

#include <cstdint>

extern std::int32_t DISP_ObjectFeatureFlag;
