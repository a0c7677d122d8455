// The trails of the player's body stay enabled from frame to frame, whatever an action switched on the way.
#include "engine/ai/natives/aimdftrail.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"

namespace scripts::Talvan
{

void fn_UpdateBodyModifiers(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (OBJ_GameObject* player = frame.object())
    {
        AI_Mdf_EnableType9(player, -1, 1);
    }
}

} // namespace scripts::Talvan
