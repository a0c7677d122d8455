// The manager's registered functions: its set-up, the relay of requests and reports, and its end.
#include "scripts/objects/io_manager.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/global.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_Manager
{
namespace
{
AI_Instance* Universe()
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    return GameStateOf(keys[0]);
}

void SetReady(std::int32_t ready)
{
    Set(Universe(), kUniverseReady, ready);
}
} // namespace

// True between bhv_Setup and bhv_End. JoinTypedList and LeaveTypedList do nothing outside that
// span, so a join made too early isn't remembered.
bool Ready()
{
    return Get(Universe(), kUniverseReady) != 0;
}

void JoinTypedList(std::int32_t type, ObjRef object)
{
    if (Ready())
    {
        fn_AddTypedIO(Object(), type, object);
    }
}

// An object without an id has nothing to request, so it sends nothing. The message goes to the
// manager itself, whose bhv_Messages relays it to the gates.
void AnnounceDelayed(ObjRef object, std::int32_t id)
{
    if (id == objects::kNone)
    {
        return;
    }
    const AI_Message message = objects::EventMessage(object, objects::kEventRequest, id);
    AI_Msg_SendDelayed(ObjectOf(Object()), &message, objects::kRequestDelay);
}

void LeaveTypedList(std::int32_t type, ObjRef object)
{
    if (Ready())
    {
        fn_RemoveTypedIO(Object(), type, object);
    }
}

ObjRef Object()
{
    static KeyCache keys({KeySpec{type::Object, kObjectKey}});
    keys.Refresh();
    return keys[0];
}

// Prepares the lists and then opens the manager to others. The IO table isn't touched here, so ids
// it already holds survive the set-up.
int bhv_Setup()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kEndKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Flow_SetEventListener(AI_CurObject, AI_CurObject, AI_kEventMessage, keys.Function(0));
    // Must come before SetReady(1): from then on JoinTypedList adds entries, which a later
    // clearing would wipe out.
    for (std::uint32_t i = 0; i < kEntries; ++i)
    {
        SetAt(self, mo_TypedIO, i, kNoObject);
        SetAt(self, mi_TypedIO_Type, i, 0);
    }
    Set(self, mi_TypedIO_Count, 0);
    // A mismatch is only reported and set-up carries on, but other models would then address a
    // different object through Object().
    if (ObjectOf(Object()) != AI_CurObject)
    {
        Diag_Hook("IO_Manager: the manager is not the level's manager object");
    }
    SetReady(1);
    AI_Flow_SetEventListener(AI_CurObject, AI_CurObject, kEventRemoval, keys.Function(1));
    AI_Flow_StopTrack(2);
    for (std::uint32_t g = 0; g < kGPs; ++g)
    {
        SetAt(self, mo_GP, g, kNoObject);
    }
    return kGoOn;
}

int bhv_Messages()
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    const ObjRef manager = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       // Sorted by the event in i1 alone. The first five go unchanged to the
                       // gates, a game stage hands its i2 to Global as the area, and the rest are
                       // dropped.
                       switch (message.i1)
                       {
                       case objects::kEventRequest:
                       case objects::kEventReport:
                       case objects::kEventWorldList:
                       case objects::kEventShape:
                       case objects::kEventVariant:
                           fn_SendToGPs(manager, message);
                           break;
                       case objects::kEventGameStage:
                           Global::fn_EnterArea(keys[0], message.i2);
                           break;
                       default:
                           break;
                       }
                   });
    return kGoOn;
}

// Leaves the lists as they are; with the flag down, objects that go away later no longer reach
// into them through LeaveTypedList.
int bhv_End()
{
    SetReady(0);
    return kGoOn;
}

} // namespace scripts::IO_Manager
