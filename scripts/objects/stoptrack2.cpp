/*
 * Stops track 2 when called and returns kGoOn to the caller.
 */
#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{

int bhv_StopTrack2()
{
    AI_Flow_StopTrack(2);
    return kGoOn;
}

} // namespace scripts::objects
