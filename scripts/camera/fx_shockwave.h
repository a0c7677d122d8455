// The shockwave: a ring that grows from its start scale to its end scale and hits the main actor once on
// its edge, then waits hidden 10.6 s and goes.
#pragma once

namespace scripts::FX_Shockwave
{

int bhv_init();
int bhv_expand();

} // namespace scripts::FX_Shockwave
