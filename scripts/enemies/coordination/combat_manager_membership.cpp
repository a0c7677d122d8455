// The combat manager's membership: the target table and the two lists by allied type.
#include "scripts/enemies/coordination/combat_manager.h"

#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Combat_Manager
{
void fni_ActorArray_Find(ObjRef manager, std::int32_t* out, ObjRef actor)
{
    Procedure frame(manager, kModel);
    *out = -1;
    if (actor == kNoObject)
    {
        return;
    }
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        if (Designates(GetAt(frame.instance(), mao_Targets, i), actor))
        {
            *out = i;
            return;
        }
    }
}

} // namespace scripts::Combat_Manager
