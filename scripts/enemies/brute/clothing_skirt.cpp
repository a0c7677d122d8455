#include "scripts/enemies/brute/clothing_skirt.h"

#include "engine/ai/aistack.h"
#include "scripts/enemies/brute/crowmaster_robe.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Clothing_Skirt
{

int bhv_Release()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef skirt = RefOf(AI_CurObject);
    const ObjRef owner = Get(self, o_Owner);
    if (owner != kNoObject)
    {
        // A robe keeps its skirt in a variable of its own, which the CrowMaster's release does not know.
        if (IsOfModel(InstanceOf(owner), CrowMaster_Robe::kModel))
        {
            CrowMaster_Robe::fn_Clothing_Release(owner, skirt);
        }
        else
        {
            CrowMaster::fn_Clothing_Release(owner, skirt);
        }
        Set(self, o_Owner, kNoObject);
    }
    return kGoOn;
}

void fn_Setup(ObjRef skirt, ObjRef owner)
{
    Procedure frame(skirt, kModel);
    if (owner == kNoObject)
    {
        Diag_Hook("Brute_Foot->fn_Setup : invalid o_Owner!");
    }
    Set(frame.instance(), o_Owner, owner);
}

} // namespace scripts::Clothing_Skirt
