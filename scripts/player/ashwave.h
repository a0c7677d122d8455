// The Ashwave object's procedures, which the player's wave behaviour calls with the object first, and its
// registered functions.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Ashwave
{

// The clock back to 0, the rings and the core back into the update.
void fn_Restart(ObjRef wave);
void fn_SetDuration(ObjRef wave, float duration, std::int32_t flag);
void fn_SetRamp1(ObjRef wave, float start, float end, float amplitude, std::int32_t reverse);
void fn_SetRamp2(ObjRef wave, float start, float end, float amplitude, std::int32_t reverse);
void fn_SetHitParams(ObjRef wave, ObjRef owner, std::int32_t value, float falloff, std::int32_t flags);
void fn_GetClock(ObjRef wave, float* out);
// Ramp 1 at the clock, unclamped: before its start a negative share of the amplitude. A ramp that ends
// where it starts is at its end.
void fn_GetRamp1(ObjRef wave, float* out);
// The clock moves on by the frame; past 1.05 s the running track vanishes the wave.
void fn_AdvanceClock(ObjRef wave);
// Grows the hit zone with ramp 1 and hits each object in it once per wave.
void fn_CollectHits(ObjRef wave);

// The fade's level at the progress (0 to 1) falling evenly from the scale to 0, rounded.
std::int32_t FadeLevel(float progress, float scale);

int bhv_Start();
int bhv_Vanish();
// The expansion (each frame: growth, fade, hits, then the hand-over or the stop), the switch into the
// collapse, the collapse, and the clean-up that destroys the shells.
int bhv_Expand();
int bhv_StartCollapse();
int bhv_Collapse();
int bhv_Cleanup();

} // namespace scripts::Ashwave
