// The universe's main track: it loads the world list that the other models request.
#pragma once

namespace scripts::Universe
{

int bhv_Main();

} // namespace scripts::Universe
