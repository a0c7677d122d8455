/*
 * Looks each frame for the manager and the main actor, and passes on the actor's reference in the
 * first frame that finds both.
 */
#include "scripts/demo/demosectorstarter.h"

#include "engine/ai/aistack.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector_manager.h"

namespace scripts::DemoSectorStarter
{

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = Sector_Manager::Object();
    if (!self || Get(self, handed) != 0 || manager == kNoObject || !ObjectOf(kMainActor))
    {
        return kGoOn;
    }
    Sector_Manager::fn_AddIO(manager, RefOf(ObjectOf(kMainActor)));
    // Frames that return early leave this at 0, so the next one tries again.
    Set(self, handed, 1);
    return kGoOn;
}

} // namespace scripts::DemoSectorStarter
