// stand-in: the effects modifiers are not built yet; only their store of renderer-option lock bytes
// exists. One byte per renderer option 0-30: while it is set, an effect or a script owns the option and
// the zone-driven post-processing leaves it alone.
#pragma once

#include <cstdint>

inline constexpr int MDF_RENDER_OPTION_COUNT = 31;

// Sets (lock non-zero) or clears the byte of option id, or of every option with -1; other ids do nothing.
void MDF_LockRenderOptionBlend(int id, int lock);
// 0 for ids outside 0-30.
int MDF_IsRenderOptionLocked(int id);
