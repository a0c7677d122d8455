// The sector's entry and exit actions on track 4, by its type.
#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_checkpoint.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::Sector
{
namespace
{
constexpr float kLongestStep = 0.05f;
constexpr std::int32_t kCodeMask = 0x00FFFFFF;

enum class Side : std::uint8_t
{
    Entry,
    Exit,
};

// Sends at once unless the delay is a positive number of seconds.
void SendAfter(ObjRef target, AI_Message message, float delay)
{
    if (delay > 0.0f)
    {
        AI_Msg_SendDelayed(ObjectOf(target), &message, delay);
    }
    else
    {
        AI_Msg_Send(ObjectOf(target), &message);
    }
}

// One message buffer built target by target: a field a code does not set keeps the previous target's
// value.
void SendCodes(const AI_Instance* self, Side side, ObjRef actor)
{
    AI_Message message;
    AI_Msg_Reset(&message);
    message.sender = RefOf(AI_CurObject);
    message.object = actor;
    for (std::uint32_t i = 0; i < kTargets; ++i)
    {
        const ObjRef target = GetAt(self, mao_Targets, i);
        if (target == kNoObject)
        {
            continue;
        }
        const std::int32_t code = GetAt(self, side == Side::Entry ? mai_EntryCodes : mai_ExitCodes, i);
        const std::int32_t low = code & kCodeMask;
        std::int32_t id = objects::kMsgEvent;
        if (side == Side::Exit)
        {
            message.object = actor;
        }
        switch (low)
        {
        case 0:
            id = objects::kMsgSwitchOn;
            break;
        case 1:
            id = objects::kMsgSwitchOff;
            break;
        case 2:
            id = objects::kMsgBoxReset;
            break;
        case 3:
            id = objects::kMsgNotify;
            message.i1 = side == Side::Entry ? objects::kNotifyCinematic : objects::kNotifyPause;
            break;
        case 4:
            if (side == Side::Entry)
            {
                id = objects::kMsgEnemyCommand;
                break;
            }
            [[fallthrough]];
        default:
            message.i1 = code;
            if (side == Side::Entry)
            {
                message.i2 = GetAt(self, mai_TargetValues, i);
                message.object = GetAt(self, mao_TargetObjects, i);
            }
            break;
        }
        message.id =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(code) & ~static_cast<std::uint32_t>(kCodeMask)) | id;
        SendAfter(target, message, GetAt(self, maf_Delays, i));
    }
}

// Message id with the actor at +4 to every target, each after its delay, or at once.
void SendToTargets(const AI_Instance* self, std::int32_t id, ObjRef actor, bool delayed)
{
    for (std::uint32_t i = 0; i < kTargets; ++i)
    {
        const ObjRef target = GetAt(self, mao_Targets, i);
        if (target == kNoObject)
        {
            continue;
        }
        AI_Message message;
        AI_Msg_Reset(&message);
        message.sender = RefOf(AI_CurObject);
        message.object = actor;
        message.id = id;
        SendAfter(target, message, delayed ? GetAt(self, maf_Delays, i) : 0.0f);
    }
}

// Event code to the actor, then to every target.
void SendEventToActorAndTargets(const AI_Instance* self, std::int32_t code, ObjRef actor)
{
    if (actor != kNoObject)
    {
        AI_Msg_SendId(ObjectOf(actor), objects::kMsgEvent, code);
    }
    for (std::uint32_t i = 0; i < kTargets; ++i)
    {
        if (OBJ_GameObject* target = ObjectOf(GetAt(self, mao_Targets, i)))
        {
            AI_Msg_SendId(target, objects::kMsgEvent, code);
        }
    }
}

// The guards of a type-4 sector: the second guard 0, or 1 with the guard 0.
bool GuardsAllow(const AI_Instance* self)
{
    const std::int32_t second = Get(self, mi_Guard2);
    return second == 0 || (second == 1 && Get(self, mi_Guard) == 0);
}

// false when a refused checkpoint keeps the entry action on its track, to try again next frame.
bool EntryAction(AI_Instance* self)
{
    const ObjRef sector = RefOf(AI_CurObject);
    const ObjRef actor = Get(self, mo_Actor);
    switch (Get(self, mi_Type))
    {
    case 1:
        SendCodes(self, Side::Entry, actor);
        break;
    case 4:
        if (Get(self, mi_ActOnEntry) == 1 && GuardsAllow(self))
        {
            SendToTargets(self, objects::kMsgSwitchOn, actor, false);
        }
        break;
    case 5:
    {
        std::int32_t refused = 0;
        fn_Sector_Checkpoint(sector, &refused);
        return !refused;
    }
    case 6:
        SendEventToActorAndTargets(self, objects::kEventSectorActor, actor);
        break;
    case 10:
        SendToTargets(self, objects::kMsgSwitchOn, actor, true);
        break;
    case 11:
        SendToTargets(self, objects::kMsgSwitchOff, actor, true);
        break;
    case 13:
    {
        if (Get(self, mi_ProgressPoint))
        {
            fn_Sector_ProgressPoint(sector);
            break;
        }
        std::int32_t refused = 0;
        fn_Sector_Checkpoint(sector, &refused);
        return !refused;
    }
    case 15:
    {
        AI_Message message;
        AI_Msg_Reset(&message);
        message.sender = actor;
        message.id = objects::kMsgEvent;
        message.i1 = objects::kEventBroadcast;
        message.i2 = Get(self, mi_Channel);
        AI_Msg_Broadcast(&message);
        break;
    }
    case 16:
        fn_Sector_PlayMusicAndText(sector);
        break;
    default:
        break;
    }
    return true;
}

void ExitAction(const AI_Instance* self)
{
    const ObjRef actor = Get(self, mo_Actor);
    switch (Get(self, mi_Type))
    {
    case 1:
        SendCodes(self, Side::Exit, actor);
        break;
    case 4:
        if (Get(self, mi_ActOnEntry) == 0 && GuardsAllow(self))
        {
            SendToTargets(self, objects::kMsgSwitchOff, kNoObject, false);
        }
        break;
    case 6:
        SendEventToActorAndTargets(self, objects::kEventSectorActorLeft, actor);
        break;
    case 10:
        SendToTargets(self, objects::kMsgSwitchOn, actor, true);
        break;
    case 11:
        SendToTargets(self, objects::kMsgSwitchOff, actor, true);
        break;
    default:
        break;
    }
}

// The sector sleeps until a message arrives and its track 4 stops.
int SleepAndStop()
{
    AI_Obj_ChangeExtendedBits(AI_CurObject, AI_kWaitForMessage, 0);
    AI_Flow_StopTrack(4);
    return kGoOn;
}
} // namespace

int bhv_Enter()
{
    AI_Instance* self = AI_CurInstance;
    std::int32_t flags = Get(self, mi_StateFlags);
    if (!(flags & kUsedUp))
    {
        if (Get(self, mi_OneShot))
        {
            if (Get(self, mi_WantedMember) == 1)
            {
                Sector_Manager::fn_RemoveZone(Sector_Manager::Object(), RefOf(AI_CurObject));
            }
            Set(self, mi_WantedMember, 0);
            Set(self, mi_ActualMember, 0);
            if (Get(self, mf_RetriggerTimer) == 0.0f)
            {
                Set(self, mi_OnFlag, 0);
                flags |= kUsedUp;
            }
        }
        Set(self, mi_StateFlags, flags | kTriggered);
    }
    const float timer = Get(self, mf_RetriggerTimer);
    if (timer > 0.0f)
    {
        const bool justReset = timer == Get(self, mf_RetriggerDelay);
        const float step = AI_Time_GetFrameTime();
        const float left = timer - (step < kLongestStep ? step : kLongestStep);
        Set(self, mf_RetriggerTimer, left);
        if (left <= 0.0f)
        {
            if (Get(self, mi_OneShot))
            {
                Set(self, mi_OnFlag, 0);
                Set(self, mi_StateFlags, Get(self, mi_StateFlags) | kUsedUp);
            }
            Set(self, mf_RetriggerTimer, 0.0f);
            AI_Obj_ChangeExtendedBits(AI_CurObject, 0, AI_kWaitForMessage);
            AI_Flow_StopTrack(4);
        }
        if (!justReset)
        {
            return kGoOn;
        }
    }
    if (!EntryAction(self))
    {
        return kGoOn;
    }
    if (Get(self, mf_RetriggerDelay) > 0.0f)
    {
        return kGoOn;
    }
    // A message the action put in its own queue (a checkpoint's notification, whose return commits what the
    // objects saved) is read at its next run: asleep, the sector would read it only when another message woke
    // it, his leaving its box, and a death there took the retry back past the checkpoint.
    if (AI_Msg_GetCount(AI_CurObject) > 0)
    {
        AI_Flow_StopTrack(4);
        return kGoOn;
    }
    return SleepAndStop();
}

int bhv_Leave()
{
    if (Get(AI_CurInstance, mi_ExitActions) == 1)
    {
        ExitAction(AI_CurInstance);
    }
    return SleepAndStop();
}

} // namespace scripts::Sector
