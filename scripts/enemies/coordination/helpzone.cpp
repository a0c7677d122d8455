// stand-in: see helpzone.h.
#include "scripts/enemies/coordination/helpzone.h"

#include "engine/ai/aistack.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::HelpZone
{

int bhv_Wait()
{
    Talvan::LogStandIn("HelpZone::bhv_Wait", RefOf(AI_CurObject), {});
    return kGoOn;
}

} // namespace scripts::HelpZone
