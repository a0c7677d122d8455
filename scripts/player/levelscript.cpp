/*
 * Switches a level object on or off for a caller: the two public procedures differ only in the
 * flag given to Switch, which picks between a direct sector call and a message.
 */
#include "scripts/player/levelscript.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector_model.h"
#include "scripts/objects/protocol.h"

namespace scripts::LevelScript
{
namespace
{
void Switch(ObjRef actor, ObjRef object, bool on)
{
    static KeyCache keys({KeySpec{type::Model, Sector::kModelKey}});
    keys.Refresh();
    Procedure frame(actor);
    if (object == kNoObject)
    {
        return;
    }
    const AI_Model* sector = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    // An object that is no sector, or a sector model that could not be found, falls through to the
    // message below.
    if (sector && AI_Inst_IsModel(ObjectOf(object), sector))
    {
        on ? levels::fn_Sector_SwitchOn(object) : levels::fn_Sector_SwitchOff(object);
        return;
    }
    AI_Message message{};
    message.id = on ? objects::kMsgSwitchOn : objects::kMsgSwitchOff;
    AI_Msg_Send(ObjectOf(object), &message);
}
} // namespace

void fn_ActivateObject(ObjRef actor, ObjRef object)
{
    Switch(actor, object, true);
}

void fn_DeactivateObject(ObjRef actor, ObjRef object)
{
    Switch(actor, object, false);
}

} // namespace scripts::LevelScript
