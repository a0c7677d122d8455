// The renderer-option lock bytes: one per renderer option 0-30. While an option's byte is set, an effect
// or a script owns the option and the zone, gate and proximity blends leave it alone.
#pragma once

#include <cstdint>

inline constexpr int MDF_RENDER_OPTION_COUNT = 31;

// Sets (lock non-zero) or clears the byte of option id, or of every option with -1; other ids do nothing.
// Returns the id.
int MDF_LockRenderOptionBlend(int id, int lock);
// 0 for ids outside 0-30.
int MDF_IsRenderOptionLocked(int id);
