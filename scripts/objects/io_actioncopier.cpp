/*
 * Lets an object take over the actions of another one when it is told to switch on. Setup opens
 * the object to messages and resets two flags, and the start function puts the message handler on
 * track 0. A switch-on message or an "on" event then runs the copy, which starts action 0 and
 * records in the flags that the object has left its initial action. The reconcile function reads
 * the same flags to decide whether to restore that action.
 */
#include "scripts/objects/io_actioncopier.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_ActionCopier
{
namespace
{
constexpr auto mi_Copied = VarOf<std::int32_t>(kVars, "mi_Copied");
constexpr auto mo_ActionSource = VarOf<ObjRef>(kVars, "mo_ActionSource");
constexpr auto mi_AtInitAction = VarOf<std::int32_t>(kVars, "mi_AtInitAction");

constexpr std::int32_t kLastCopied = 2;
} // namespace

int bhv_Messages()
{
    const ObjRef copier = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       // Two forms of the same request: the direct message, or the general event
                       // whose first value says "on". Repeated requests copy again, as mi_Copied
                       // is not tested.
                       if (message.id == objects::kMsgSwitchOn ||
                           (message.id == objects::kMsgEvent && message.i1 == objects::kEventOn))
                       {
                           fn_CopyActions(copier);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    Set(self, mi_Copied, 0);
    Set(self, mi_AtInitAction, 1);
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache messages({KeySpec{type::Function, kMessagesKey}});
    messages.Refresh();
    AI_Flow_SwitchTrack(0, messages.Function(0));
    return kGoOn;
}

int bhv_Reconcile()
{
    AI_Instance* self = AI_CurInstance;
    // Both flags must be 0. Right after a copy they are 0 and 1, so the copied action stays.
    if (Get(self, mi_AtInitAction) == 0 && Get(self, mi_Copied) == 0)
    {
        AI_Act_RestoreInitAction(AI_CurObject);
        Set(self, mi_AtInitAction, 1);
    }
    return kGoOn;
}

void fn_CopyActions(ObjRef copier)
{
    Procedure frame(copier, kModel);
    AI_Instance* self = frame.instance();
    // Without an instance there are no flags to keep, so leave before touching the object.
    if (!self)
    {
        return;
    }
    // Without a source only the copy is skipped: action 0 still starts and the flags still change.
    if (OBJ_GameObject* source = ObjectOf(Get(self, mo_ActionSource)))
    {
        AI_Act_CopyActionsFrom(frame.object(), source, 0, kLastCopied);
    }
    // Must follow the copy, so that action 0 starts with what was copied.
    AI_Act_SetAction(frame.object(), 0);
    Set(self, mi_AtInitAction, 0);
    Set(self, mi_Copied, 1);
}

} // namespace scripts::IO_ActionCopier
