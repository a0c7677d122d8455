// stand-in: the Disciple's reaction track is not built yet. It logs its call in the player stand-ins' log
// (talvan_calllog.h) while a test records, and does nothing.
#pragma once

namespace scripts::Disciple
{

// The registered reaction track.
int bhv_Reaction();

} // namespace scripts::Disciple
