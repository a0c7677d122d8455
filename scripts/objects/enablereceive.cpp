/*
 * Turns on message receiving for the running object through one native call, then returns kGoOn.
 */
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{

int bhv_EnableReceive()
{
    AI_Msg_EnableReceive(AI_CurObject);
    return kGoOn;
}

} // namespace scripts::objects
