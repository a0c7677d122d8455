/*
 * Plays a video when a configured message arrives and tells its targets on the run after that.
 * bhv_Init lets the object receive messages, bhv_Start may send the trigger its own message and
 * puts bhv_Main on track 0. mb_Played links two runs of bhv_Main: the run that accepts the message
 * sets it, the next one forwards to the targets and clears it. Some cinematics are not played here
 * but written to the global or universe object.
 */
#include "scripts/camera/cam_videotrigger_model.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "scripts/camera/cam_inserttrigger.h"
#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Cam_VideoTrigger
{
namespace
{
constexpr auto mi_VideoTens = VarOf<std::int32_t>(kVars, "mi_VideoTens");
constexpr auto mi_TriggerMessage = VarOf<std::int32_t>(kVars, "mi_TriggerMessage");
constexpr auto mi_ForwardMessage = VarOf<std::int32_t>(kVars, "mi_ForwardMessage");
constexpr auto mb_StartAtOnce = VarOf<std::int32_t>(kVars, "mb_StartAtOnce");
constexpr auto mao_Targets = ArrayOf<ObjRef>(kVars, "mao_Targets");
constexpr auto mi_VideoUnits = VarOf<std::int32_t>(kVars, "mi_VideoUnits");
constexpr auto mb_Played = VarOf<std::int32_t>(kVars, "mb_Played");
constexpr auto mi_VideoType = VarOf<std::int32_t>(kVars, "mi_VideoType");

constexpr int kMainTrack = 0;
constexpr std::int32_t kMsgOn = 110;
constexpr std::int32_t kExtendedHandled = 0x4000;
constexpr std::int32_t kCinematicType = 1;
// The ending's cinematic plays before the next re-initialisation; these three with the next load.
constexpr std::int32_t kReinitVideo = 830;
constexpr std::int32_t kLoadVideos[] = {10, 110, 820};

// A configured message packs two halves in one word: the low 16 bits are the id and the high 16
// its first parameter. 0x0003006E gives id 110 and parameter 3.
std::int32_t Low(std::int32_t packed)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(packed) & 0xFFFF);
}
std::int32_t High(std::int32_t packed)
{
    // The shift is done unsigned, so a word with its top bit set gives a parameter from 0 to
    // 65535, not a negative one.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(packed) >> 16);
}

void Forward(AI_Instance* self)
{
    const ObjRef camera = camera::Resolved(camera::Key::CameraObject);
    Diag_Hook("Cam_VideoTrigger : the video is over, its targets are told", {static_cast<float>(camera)});
    const std::int32_t forward = Get(self, mi_ForwardMessage);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Targets.count); ++i)
    {
        const ObjRef target = GetAt(self, mao_Targets, i);
        OBJ_GameObject* object = ObjectOf(target);
        if (!object)
        {
            continue;
        }
        // The whole packed word is compared, so only message 110 with a zero parameter takes the
        // direct call; 110 with a parameter is sent as a message, even to an insert trigger.
        if (forward == kMsgOn && IsOfModel(InstanceOf(target), Cam_InsertTrigger::kModel))
        {
            Cam_InsertTrigger::fn_TriggerOn(target);
        }
        else
        {
            AI_Msg_SendId(object, Low(forward), High(forward));
        }
    }
}

// A zero high half in the trigger word accepts any parameter. While mb_Played is set nothing
// matches, so a second trigger message in the same run starts no second video.
bool Matches(AI_Instance* self, const AI_Message& message)
{
    const std::int32_t trigger = Get(self, mi_TriggerMessage);
    return message.id == Low(trigger) && (High(trigger) == 0 || message.i1 == High(trigger)) &&
           Get(self, mb_Played) == 0;
}

// The cinematics that the universe or the interface object plays at the next load; false for the others.
bool HandOver(std::int32_t type, std::int32_t number)
{
    // The listed numbers are special for this type only; the same number with another type is
    // played at once.
    if (type != kCinematicType)
    {
        return false;
    }
    if (number == kReinitVideo)
    {
        const Procedure global(camera::Resolved(camera::Key::GlobalObject), Global::kModel);
        Set(global.instance(), Global::mi_ReinitCinematic, number);
        return true;
    }
    for (const std::int32_t video : kLoadVideos)
    {
        if (number == video)
        {
            Set(camera::GameState(), Universe::kLoadCinematic, number);
            return true;
        }
    }
    return false;
}
} // namespace

int bhv_Init()
{
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Obj_ChangeExtendedBits(AI_CurObject, 0, kExtendedHandled);
    return kGoOn;
}

int bhv_Start()
{
    if (Get(AI_CurInstance, mb_StartAtOnce) != 0)
    {
        // Parameter 0 goes with the message, so this starts the video only if the trigger word
        // holds id 110 and a zero high half.
        AI_Msg_SendId(AI_CurObject, kMsgOn, 0);
    }
    static KeyCache keys({KeySpec{type::Function, kMainKey}});
    keys.Refresh();
    AI_Flow_SwitchTrack(kMainTrack, keys.Function(0));
    return kGoOn;
}

int bhv_Main()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // Forwarding comes before the messages are read: the flag seen here was set by an earlier run,
    // and clearing it lets Matches accept a trigger message again in this run.
    if (Get(self, mb_Played) != 0)
    {
        Forward(self);
        Set(self, mb_Played, 0);
        AI_Obj_ChangeExtendedBits(object, 0, kExtendedHandled);
    }
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       if (!Matches(self, message))
                       {
                           return;
                       }
                       const std::int32_t type = Get(self, mi_VideoType);
                       // Counts from data: the product and the sum wrap as the machine's operators do.
                       const auto tens = static_cast<std::uint32_t>(Get(self, mi_VideoTens));
                       // Tens 83 and units 0 give 830, which HandOver takes for type 1; tens 1 and
                       // units 2 give 12, which is played here.
                       const std::int32_t number =
                           WrappingSum(Get(self, mi_VideoUnits), static_cast<std::int32_t>(tens * 10u));
                       // Set before HandOver, so the targets are told on the next run for a
                       // cinematic handed over as well.
                       Set(self, mb_Played, 1);
                       if (HandOver(type, number))
                       {
                           return;
                       }
                       Diag_Hook("Cam_VideoTrigger : playing its video");
                       Diag_Hook("Cam_VideoTrigger : video number", {static_cast<float>(number)});
                       Camera::fn_FadeToBlack(camera::Resolved(camera::Key::CameraObject));
                       AI_Video_PlayByType(type, number, 1, 0);
                   });
    return kGoOn;
}

} // namespace scripts::Cam_VideoTrigger
