// stand-in: see disciple_standins.h.
#include "scripts/enemies/disciple/disciple_standins.h"

#include "engine/ai/aiscript.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Disciple
{

int bhv_Reaction()
{
    Talvan::LogStandIn("Disciple::bhv_Reaction", RefOf(AI_CurObject), {});
    return kGoOn;
}

} // namespace scripts::Disciple
