// stand-in: the Brute's rodeo behaviour is not built yet. It logs its runs in the player stand-ins' log
// (talvan_calllog.h) while a test records.
#pragma once

namespace scripts::Brute
{

int bhv_Rodeo();

} // namespace scripts::Brute
