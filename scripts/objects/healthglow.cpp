// The health glow is the interface's boss bar drawn on the object's own block: the same variables at the same
// bytes (the bar's start 112, the last health 284, the trail 288, the ratio 316, the pulse 376-416, the effect
// 400), whatever the object's model.
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{

void fn_UpdateHealthGlow(ObjRef object, std::int32_t hold)
{
    Procedure frame(object);
    if (frame.object() && frame.instance())
    {
        GameInterfaceManager::DrawBossBar(frame.object(), frame.instance(), hold);
    }
}

} // namespace scripts::objects
