// stand-in: see talvan_framelater.h.
#include "scripts/player/talvan_framelater.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_cinematic.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_walls.h"

namespace scripts::Talvan
{

void fn_UpdateWeaponContacts(ObjRef actor)
{
    LogStandIn("fn_UpdateWeaponContacts", actor, {});
}

void fn_UpdateBodyModifiers(ObjRef actor)
{
    LogStandIn("fn_UpdateBodyModifiers", actor, {});
}

void fn_UpdateWeaponZones(ObjRef actor)
{
    LogStandIn("fn_UpdateWeaponZones", actor, {});
}

void fn_UpdateActionMessage(ObjRef actor)
{
    LogStandIn("fn_UpdateActionMessage", actor, {});
}

void fn_FrameUpkeepA(ObjRef actor)
{
    LogStandIn("fn_FrameUpkeepA", actor, {});
    fn_ReadInput(actor);
}

void fn_FrameUpkeepB(ObjRef actor)
{
    LogStandIn("fn_FrameUpkeepB", actor, {});
}

void fn_ProcessCommonMessages(ObjRef actor)
{
    LogStandIn("fn_ProcessCommonMessages", actor, {});
    OBJ_GameObject* player = ObjectOf(actor);
    if (!player)
    {
        return;
    }
    constexpr std::int32_t kHurtId = 1;
    constexpr std::int32_t kCinematicId = 7;
    constexpr std::int32_t kSave = 1;
    constexpr std::int32_t kFreeze = 2;
    constexpr std::int32_t kRelease = 3;
    constexpr std::int32_t kPlayerHurtRequest = 22;
    static KeyCache<1> camera({{type::Object, Camera::kObjectKey}});
    camera.Refresh();
    // Once a freeze is taken, only saves and releases still count in this run.
    bool frozen = false;
    ForEachMessage(player,
                   [&](const AI_Message& message)
                   {
                       const bool cinematic = message.id == kCinematicId;
                       if (frozen && !(cinematic && (message.i1 == kSave || message.i1 == kRelease)))
                       {
                           return;
                       }
                       std::int32_t handled = 0;
                       if (cinematic)
                       {
                           fnb_ProcessCinematicMessages(actor, &handled, message);
                           frozen = frozen || (handled == 1 && message.i1 == kFreeze);
                           return;
                       }
                       if (message.id != kHurtId)
                       {
                           return;
                       }
                       fnb_ProcessHurtMessages(actor, &handled, message);
                       if (handled != 1)
                       {
                           return;
                       }
                       AI_Message request{};
                       request.id = kPlayerHurtRequest;
                       request.sender = actor;
                       fn_IsFatalFall(actor, &request.i1);
                       AI_Message answer{};
                       Camera::fnm_ProcessRequest(camera[0], &answer, &request);
                   });
}

void fn_FrameUpkeepD(ObjRef actor)
{
    LogStandIn("fn_FrameUpkeepD", actor, {});
}

void fn_UpdateLifeTimers(ObjRef actor)
{
    LogStandIn("fn_UpdateLifeTimers", actor, {});
}

void fn_ProcessAttackHurt(ObjRef actor, const AI_Message& message)
{
    LogStandIn("fn_ProcessAttackHurt", actor,
               {static_cast<double>(message.i1), message.f1, static_cast<double>(message.sender)});
}

int bhv_PushBack_OnLeave()
{
    OBJ_GameObject* player = AI_CurObject;
    LogStandIn("bhv_PushBack_OnLeave", RefOf(player), {});
    AI_Flow_RemoveEventListener(player, player, 10);
    AI_Flow_RemoveEventListener(player, player, 11);
    return kGoOn;
}

} // namespace scripts::Talvan
