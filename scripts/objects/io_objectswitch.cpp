/*
 * Switches a fixed set of objects on or off together when a message asks for it. The set-up turns
 * message receipt on and puts the message function on track 0; from then on a matching message
 * leads through fn_SwitchOn or fn_SwitchOff to one shared loop.
 */
#include "scripts/objects/io_objectswitch.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_ObjectSwitch
{
namespace
{
constexpr auto mao_Switched = RunOf<ObjRef>(kVars, "mao_Switched");

// Accepts the code either as the message's own id or as the first integer of an Event, so senders
// may use both forms.
bool Is(const AI_Message& message, std::int32_t code)
{
    return message.id == code || (message.id == objects::kMsgEvent && message.i1 == code);
}

void SwitchAll(ObjRef switcher, std::int32_t off)
{
    Procedure frame(switcher, kModel);
    const AI_Instance* self = frame.instance();
    // A switcher without an instance ends the loop before its first step, and slots that hold no
    // object are skipped, so the set may be partly filled.
    for (std::uint32_t i = 0; self && i < kSwitched; ++i)
    {
        if (OBJ_GameObject* object = ObjectOf(GetAt(self, mao_Switched, i)))
        {
            AI_Obj_SetDeactivated(object, off);
            AI_Obj_SetUpdateDisabled(object, off);
        }
    }
}
} // namespace

int bhv_Messages()
{
    const ObjRef switcher = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (Is(message, objects::kMsgSwitchOn))
                       {
                           fn_SwitchOn(switcher);
                       }
                       else if (Is(message, objects::kMsgSwitchOff))
                       {
                           fn_SwitchOff(switcher);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    static KeyCache messages({KeySpec{type::Function, kMessagesKey}});
    messages.Refresh();
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Flow_SwitchTrack(0, messages.Function(0));
    return kGoOn;
}

void fn_SwitchOn(ObjRef switcher)
{
    SwitchAll(switcher, 0);
}

void fn_SwitchOff(ObjRef switcher)
{
    SwitchAll(switcher, 1);
}

} // namespace scripts::IO_ObjectSwitch
