// The player's one message loop, newest first up to the kit's cap: cinematic controls (a release and the
// freeze of the same sender put back in the order that takes the freeze first; after a freeze only saves
// and releases count), hurts with what an accepted hurt tells the camera and the refill object held, and
// the events, whose destroy of the player himself ends the loop. Nothing is taken while the grab has
// switched the messages off.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aipartgen.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_pickup_model.h"
#include "scripts/objects/objects.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_cinematic.h"
#include "scripts/player/talvan_events.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto kMessagesMessagesOff = VarOf<std::int32_t>(kVars, "mb_MessagesOff");

constexpr std::int32_t kMessagesHurtId = 1;
constexpr std::int32_t kMessagesEventId = 2;
constexpr std::int32_t kCinematicId = 7;
constexpr std::int32_t kMessagesSave = 1;
constexpr std::int32_t kMessagesFreeze = 2;
constexpr std::int32_t kMessagesRelease = 3;
constexpr std::int32_t kPlayerHurtRequest = 22;
constexpr std::int32_t kRefillLeftEvent = 207;
constexpr std::uint32_t kHurtGeneratorKey = 0x2E005825;
constexpr std::int32_t kMessagesGeneratorFlag = 0x40000;

enum MessagesKey
{
    kMessagesCamera,
    kMessagesGenerator,
};

KeyCache<2>& MessagesKeys()
{
    static KeyCache<2> cache({{type::Object, Camera::kObjectKey}, {type::Object, kHurtGeneratorKey}});
    cache.Refresh();
    return cache;
}

// The freeze of the release's sender still queued: taken out, it and the release go back to the queue so
// that the freeze, sent last, is taken first. False when there is none.
bool PutFreezeFirst(OBJ_GameObject* player, const AI_Message& release)
{
    const int count = static_cast<int>(AI_Msg_GetCount(player));
    for (int i = count - 1; i >= 0; --i)
    {
        const AI_Message* queued = AI_Msg_GetAt(player, i);
        if (queued && queued->id == kCinematicId && queued->i1 == kMessagesFreeze &&
            (Designates(queued->sender, release.sender) || Designates(release.sender, queued->sender)))
        {
            AI_Message freeze = *AI_Msg_TakeAt(player, i);
            AI_Message again = release;
            AI_Msg_Send(player, &again);
            AI_Msg_Send(player, &freeze);
            return true;
        }
    }
    return false;
}

// An accepted hurt: the camera hears it, and a refill object the player held is told he left it.
void AfterHurt(ObjRef actor, AI_Instance* instance)
{
    AI_Message request{};
    request.id = kPlayerHurtRequest;
    request.sender = actor;
    fn_IsFatalFall(actor, &request.i1);
    AI_Message answer{};
    Camera::fnm_ProcessRequest(MessagesKeys()[kMessagesCamera], &answer, &request);
    const ObjRef held = Get(instance, mo_HangObject);
    if (held != kNoObject)
    {
        if (IsOfModel(InstanceOf(held), IO_Pickup::kModel))
        {
            objects::fni_SetSecondInt(held, 0);
            AI_Msg_SendId(ObjectOf(held), kMessagesEventId, kRefillLeftEvent);
        }
        Set(instance, mo_HangObject, kNoObject);
    }
    AI_PartGen_ChangeFlags(MessagesKeys().Object(kMessagesGenerator), kMessagesGeneratorFlag, 0);
}
} // namespace

int fn_ProcessCommonMessages(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player || Get(instance, kMessagesMessagesOff))
    {
        return kGoOn;
    }
    bool frozen = false;
    return ForEachMessageUntil(player,
                               [&](const AI_Message& message)
                               {
                                   const bool cinematic = message.id == kCinematicId;
                                   if (frozen &&
                                       !(cinematic && (message.i1 == kMessagesSave || message.i1 == kMessagesRelease)))
                                   {
                                       return kGoOn;
                                   }
                                   std::int32_t handled = 0;
                                   if (cinematic)
                                   {
                                       if (message.i1 == kMessagesRelease && PutFreezeFirst(player, message))
                                       {
                                           return kGoOn;
                                       }
                                       fnb_ProcessCinematicMessages(actor, &handled, message);
                                       frozen = frozen || (handled == 1 && message.i1 == kMessagesFreeze);
                                       return kGoOn;
                                   }
                                   if (message.id == kMessagesHurtId)
                                   {
                                       fnb_ProcessHurtMessages(actor, &handled, message);
                                       if (handled == 1)
                                       {
                                           AfterHurt(actor, instance);
                                       }
                                       return kGoOn;
                                   }
                                   if (message.id == kMessagesEventId)
                                   {
                                       return ProcessEventMessages(actor, &handled, message);
                                   }
                                   return kGoOn;
                               });
}

} // namespace scripts::Talvan
