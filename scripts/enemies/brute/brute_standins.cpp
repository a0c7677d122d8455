// stand-in: see brute_standins.h.
#include "scripts/enemies/brute/brute_standins.h"

#include "engine/ai/aiscript.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Brute
{

// Makes one log entry with the current object's reference and answers kGoOn, leaving the Brute's
// variables alone.
int bhv_Rodeo()
{
    Talvan::LogStandIn("Brute::bhv_Rodeo", RefOf(AI_CurObject), {});
    return kGoOn;
}

} // namespace scripts::Brute
