#include "scripts/enemies/pursuer/messagerelay.h"

#include "engine/ai/aistack.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::MessageRelay
{

// One message per frame, newest first; an idle relay leaves its queue alone. A target that designates no
// object (the main actor held as 1 while slot 0 is empty) counts as none: nothing would receive.
int bhv_Relay()
{
    const ObjRef target = Get(AI_CurInstance, mo_Relay_Target);
    if (!ObjectOf(target))
    {
        return kGoOn;
    }
    Horde::fn_Msg_Dispatch(target, TakeNewest(AI_CurObject));
    return kGoOn;
}

} // namespace scripts::MessageRelay
