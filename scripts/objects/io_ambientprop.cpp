/*
 * Makes a prop wait for a random time, play an action together with its companions and then appear
 * at another spot near its home. bhv_Setup records the home and bhv_Start installs the message
 * function; a start message or mi_StartAtOnce leads to fn_Start, which draws the first wait and
 * puts bhv_Main on track 4. From then on bhv_Main alternates between waiting and acting, with the
 * prop's current action as its only state marker. The home has to be recorded before fn_Start
 * runs, because fn_Relocate measures from it.
 */
#include "scripts/objects/io_ambientprop.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/effect_shared.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::IO_AmbientProp
{
namespace
{
constexpr auto mi_Started = VarOf<std::int32_t>(kVars, "mi_Started");
constexpr auto mf_Timer = VarOf<float>(kVars, "mf_Timer");
constexpr auto mf_OffsetXMin = VarOf<float>(kVars, "mf_OffsetXMin");
constexpr auto mf_OffsetZMax = VarOf<float>(kVars, "mf_OffsetZMax");
constexpr auto mf_Wait = VarOf<float>(kVars, "mf_Wait");
constexpr auto mf_WaitMin = VarOf<float>(kVars, "mf_WaitMin");
constexpr auto mi_StartAtOnce = VarOf<std::int32_t>(kVars, "mi_StartAtOnce");
constexpr auto mf_OffsetXMax = VarOf<float>(kVars, "mf_OffsetXMax");
constexpr auto mf_OffsetYMin = VarOf<float>(kVars, "mf_OffsetYMin");
constexpr auto mf_OffsetYMax = VarOf<float>(kVars, "mf_OffsetYMax");
constexpr auto mv_Home = VarOf<MATH_Vector>(kVars, "mv_Home");
constexpr auto mf_WaitMax = VarOf<float>(kVars, "mf_WaitMax");
constexpr auto mf_OffsetZMin = VarOf<float>(kVars, "mf_OffsetZMin");
constexpr auto mao_Companions = RunOf<ObjRef>(kVars, "mao_Companions");
// Factor on the frame time while the prop is out of sight: at 0.5 a wait of 10 takes 20 unseen.
constexpr auto mf_UnseenRate = VarOf<float>(kVars, "mf_UnseenRate");

constexpr int kMainTrack = 4;
constexpr std::uint32_t kCameraKey = 0xcc000403;
constexpr std::int32_t kWaiting = 0;
constexpr std::int32_t kActing = 1;
constexpr float kSightCosine = 0.7f;
constexpr float kSightDistance = 100.0f;
constexpr int kWaitDraws = 3;

KeyCache<2>& Keys()
{
    static KeyCache keys({KeySpec{type::Object, kCameraKey}, KeySpec{type::Function, kMainKey}});
    keys.Refresh();
    return keys;
}

// The prop and its set companions play the action.
void PlayAll(OBJ_GameObject* prop, const AI_Instance* self, std::int32_t action)
{
    AI_Act_SetAction(prop, action);
    for (std::uint32_t i = 0; i < kCompanions; ++i)
    {
        if (OBJ_GameObject* companion = ObjectOf(GetAt(self, mao_Companions, i)))
        {
            AI_Act_SetAction(companion, action);
        }
    }
}

// An empty companion slot counts as ended, so only objects that exist can hold up the move.
bool AllEnded(OBJ_GameObject* prop, const AI_Instance* self)
{
    if (!AI_Act_IsActionEnded(prop))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < kCompanions; ++i)
    {
        OBJ_GameObject* companion = ObjectOf(GetAt(self, mao_Companions, i));
        if (companion && !AI_Act_IsActionEnded(companion))
        {
            return false;
        }
    }
    return true;
}

// True when the camera's sight cone test gives a distance other than 0. A cosine of 0.7 is an
// angle of about 45.6 degrees. Without a camera object the prop counts as unseen.
bool Seen(OBJ_GameObject* prop)
{
    OBJ_GameObject* camera = Keys().Object(0);
    return camera &&
           AI_Obj_GetDistanceInSightCone(camera, PositionOf(RefOf(prop)), kSightCosine, kSightDistance, 1) != 0.0f;
}
} // namespace

int bhv_Messages()
{
    const AI_Instance* self = AI_CurInstance;
    const ObjRef prop = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (effects::IsStart(message))
                       {
                           // A repeated start would draw a new wait and move the prop in the
                           // middle of its cycle.
                           if (!Get(self, mi_Started))
                           {
                               fn_Start(prop);
                           }
                       }
                       else if (effects::IsStop(message))
                       {
                           AI_Flow_StopTrack(kMainTrack);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    Set(AI_CurInstance, mv_Home, PositionOf(RefOf(AI_CurObject)));
    AI_Msg_EnableReceive(AI_CurObject);
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache messages({KeySpec{type::Function, kMessagesKey}});
    messages.Refresh();
    AI_Flow_SwitchTrack(0, messages.Function(0));
    if (Get(AI_CurInstance, mi_StartAtOnce) == 1)
    {
        fn_Start(RefOf(AI_CurObject));
    }
    return kGoOn;
}

// One frame of the cycle. While the action is kActing it only checks for the end; otherwise it
// adds to the timer and starts the act once the wait is reached.
int bhv_Main()
{
    OBJ_GameObject* prop = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (AI_Act_GetAction(prop) == kActing)
    {
        // The prop moves only after the slowest companion has finished, so the shared action is
        // not cut short.
        if (AllEnded(prop, self))
        {
            PlayAll(prop, self, kWaiting);
            fn_Relocate(RefOf(prop));
        }
        return kGoOn;
    }
    const float dt = AI_Time_GetFrameTime();
    Set(self, mf_Timer, Get(self, mf_Timer) + (Seen(prop) ? dt : dt * Get(self, mf_UnseenRate)));
    if (Get(self, mf_Timer) >= Get(self, mf_Wait))
    {
        PlayAll(prop, self, kActing);
        // The next wait is drawn as the act begins, but the timer stands still until the act is
        // over, so the wait is counted from the end of the act.
        fn_NewWait(RefOf(prop));
        Set(self, mf_Timer, 0.0f);
    }
    return kGoOn;
}

// The wait and the place are set before the track is switched, so bhv_Main has a valid wait from
// its first frame. The waiting action makes it begin with the timer branch.
void fn_Start(ObjRef prop)
{
    Procedure frame(prop, kModel);
    if (AI_Instance* self = frame.instance())
    {
        Set(self, mi_Started, 1);
        fn_NewWait(prop);
        fn_Relocate(prop);
        AI_Flow_SwitchTrack(kMainTrack, Keys().Function(1));
        AI_Act_SetAction(frame.object(), kWaiting);
    }
}

void fn_NewWait(ObjRef prop)
{
    Procedure frame(prop, kModel);
    AI_Instance* self = frame.instance();
    for (int i = 0; i < kWaitDraws; ++i)
    {
        // Each draw replaces the one before. Removing the extra draws would change the offsets
        // that fn_Relocate gets from the same random sequence.
        Set(self, mf_Wait, AI_Rand_Float(Get(self, mf_WaitMin), Get(self, mf_WaitMax)));
    }
}

void fn_Relocate(ObjRef prop)
{
    Procedure frame(prop, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Starts from the home and not from the current position, so the moves do not add up: with
    // home x at 10 and offsets from -2 to 2, x stays between 8 and 12.
    MATH_Vector at = Get(self, mv_Home);
    at.x += AI_Rand_Float(Get(self, mf_OffsetXMin), Get(self, mf_OffsetXMax));
    at.y += AI_Rand_Float(Get(self, mf_OffsetYMin), Get(self, mf_OffsetYMax));
    at.z += AI_Rand_Float(Get(self, mf_OffsetZMin), Get(self, mf_OffsetZMax));
    AI_Obj_SetPosition(frame.object(), at);
}

} // namespace scripts::IO_AmbientProp
