// The ground ring: two display copies at its place, the first grown through five scale keys and faded
// through three level keys in a second; 10.6 s after both end the copies and the ring go.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::FX_Ring
{

int bhv_init();
int bhv_spawn();
int bhv_animate();
int bhv_wait_destroy();
// Each scale key multiplied by k, component-wise; the key times stay.
void fn_ScaleKeys(ObjRef ring, float k);

} // namespace scripts::FX_Ring

namespace scripts::camera
{

// Bound to two keys of the data that ask for nothing.
int bhv_nothing();

} // namespace scripts::camera
