// The crow's cinematic link: the settings its manager sends a new crow of a slot with a cinematic, the
// wait, the copied action played, and the release of its slot before it rejoins the flock.
#include "scripts/enemies/coordination/crow.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/coordination/crow_shared.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Crow
{
namespace
{
// Values of mi_CinematicState. The set-up leaves 1 or 2, the start leads to 3 or 4, and the
// behaviour then moves on through 5 and 6 to 8. A crow without a cinematic kind goes from 5
// straight to 8.
constexpr std::int32_t kSettingsSet = 1;
constexpr std::int32_t kHeld = 2;
constexpr std::int32_t kWaiting = 3;
constexpr std::int32_t kPlaying = 4;
constexpr std::int32_t kReleased = 5;
constexpr std::int32_t kSlotReleased = 6;
constexpr std::int32_t kBackToFlock = 8;

bool CinematicRunning()
{
    std::int32_t running = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &running);
    return running != 0;
}

// The kind-less waits report on the frames where both frame phases meet.
void ReportIdleWait(OBJ_GameObject* object)
{
    // Asking for both phases keeps a wait that lasts many frames from reporting on each of them.
    if (AI_Flow_EveryFifthFrame(object) != 0 && AI_Flow_EveryEleventhFrame(object) != 0)
    {
        Diag_Hook("Crow::bhv_Cinematic : no cinematic kind");
    }
}
} // namespace

// Yes only between the set-up and the start. From kWaiting on the answer is 0, so a second message
// 10 is reported instead of starting the cinematic again.
void fni_Cinematic_IsSet(ObjRef crow, std::int32_t* out)
{
    Procedure frame(crow, kModel);
    const std::int32_t state = Get(frame.instance(), mi_CinematicState);
    *out = (state == kSettingsSet || state == kHeld) ? 1 : 0;
}

// This is more than a question: for a held crow with a live link, a yes also calls fn_End on that
// link. Ask only when the crow is ready to play at once. A crow that is not held, or whose link is
// gone, gets a yes without the link being touched.
void fni_Cinematic_CanStart(ObjRef crow, std::int32_t* out)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    const ObjRef link = Get(self, mo_CinematicLink);
    if (Get(self, mi_CinematicHold) == 0 || !ObjectOf(link))
    {
        return;
    }
    std::int32_t ended = 0;
    Enemies_CinematicLink::fni_IsEnded(link, &ended);
    if (ended == 1)
    {
        *out = 0;
        return;
    }
    Enemies_CinematicLink::fn_End(link);
}

void fn_Cinematic_CopyActions(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* source = ObjectOf(Get(self, mo_ActionSource));
    if (!source)
    {
        return;
    }
    const std::int32_t action = Get(self, mi_CinematicAction);
    if (action < 0)
    {
        Diag_Hook("Action To merge is Invalid");
    }
    // First and last action of the range are the same, so a single action is copied.
    AI_Act_CopyActionsFrom(frame.object(), source, action, action);
}

void fn_Cinematic_RestoreActions(ObjRef crow)
{
    Procedure frame(crow, kModel);
    if (ObjectOf(Get(frame.instance(), mo_ActionSource)))
    {
        AI_Act_RestoreInitAction(frame.object());
    }
}

void fn_Cinematic_Setup(ObjRef crow, const AI_Message& settings)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    // The track switch below takes no crow, so without this return it would run even for a crow
    // that has no instance.
    if (!self)
    {
        return;
    }
    Set(self, mi_CinematicState, kSettingsSet);
    Set(self, mf_CinematicDelay, settings.f1);
    Set(self, mi_CinematicAction, settings.i2);
    Set(self, mf_CinematicAnimFrequency, settings.f2);
    Set(self, mi_CinematicParam, AI_TruncToInt32(settings.vec1.x));
    // The kind is 1 or 2 after any set-up, so bhv_Cinematic then follows its branches for a crow
    // with a kind.
    Set(self, mi_CinematicKind, settings.vec1.y == 1.0f ? 1 : 2);
    Set(self, mo_ActionSource, settings.object);
    // A sender of another model is not kept as the link; fni_Cinematic_CanStart then has no link
    // to ask and says yes.
    const bool fromLink = IsOfModel(InstanceOf(settings.sender), Enemies_CinematicLink::kModel);
    Set(self, mo_CinematicLink, fromLink ? settings.sender : kNoObject);
    // One float carries two flags: 2 for the offset and 1 for the hold. With 3.0 the offset is
    // set, 1.0 remains and the hold is set too; with 2.0 only the offset is set. Small whole
    // numbers are exact in a float, so the equality tests hold.
    float flags = settings.vec1.z;
    if (flags == 3.0f || flags == 2.0f)
    {
        Set(self, mi_CinematicOffset, 1);
        flags -= 2.0f;
    }
    if (flags == 1.0f)
    {
        Set(self, mi_CinematicHold, 1);
    }
    if (Get(self, mi_CinematicHold) != 0)
    {
        Set(self, mi_CinematicState, kHeld);
        // bhv_Cinematic has no case for kHeld, so on track 2 the crow does nothing until
        // fn_Cinematic_Start changes the state.
        AI_Flow_SwitchTrack(2, Keys().Function(kCinematicFn));
    }
}

void fn_Cinematic_Start(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // A held crow was already put on the cinematic track by the set-up; what it may still need is
    // activation.
    if (Get(self, mi_CinematicState) != kHeld)
    {
        AI_Flow_SwitchTrack(2, Keys().Function(kCinematicFn));
    }
    else if (Get(self, mi_LifeState) == kInactive)
    {
        fn_SetLifeState(crow, kActive);
    }
    // This value serves only the test against -1 below; the action set at the end is 2 on every
    // path.
    std::int32_t action = Get(self, mi_CinematicParam);
    if (Get(self, mf_CinematicDelay) > 0.0f)
    {
        Set(self, mi_CinematicState, kWaiting);
    }
    else
    {
        // Without a delay the actions are copied before the permission is asked. If it is refused,
        // the state becomes kWaiting and the behaviour copies them again when it gets its yes.
        fn_Cinematic_CopyActions(crow);
        std::int32_t may = 0;
        fni_Cinematic_CanStart(crow, &may);
        Set(self, mi_CinematicState, may == 1 ? kPlaying : kWaiting);
        if (may == 1)
        {
            action = Get(self, mi_CinematicAction);
        }
    }
    if (action == -1)
    {
        Diag_Hook("AI Error: Bad Animation use in cinematic", {static_cast<float>(Get(self, mo_Self))});
    }
    AI_Act_SetAction(frame.object(), 2);
}

void fn_Cinematic_End(ObjRef crow, std::int32_t flag)
{
    Procedure frame(crow, kModel);
    fn_Cinematic_RestoreActions(crow);
    // A flag of 0 undoes the action copy but keeps the state, which kBackToFlock relies on so as
    // not to fall back to kReleased.
    if (flag != 0)
    {
        Set(frame.instance(), mi_CinematicState, kReleased);
    }
    AI_Col_ChangeZoneMaskA(frame.object(), 0x5, 0);
}

void fn_Msg_Cinematic(ObjRef crow, const AI_Message& message)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    switch (message.i1)
    {
    case 3:
        // Kind 1 ignores this message and ends when its own action does.
        if (Get(self, mi_CinematicKind) == 2)
        {
            fn_Cinematic_End(crow, 1);
        }
        break;
    case 9:
        fn_Cinematic_Setup(crow, message);
        break;
    // Message 10 needs settings that are kept and not yet started; message 8 starts without that
    // test.
    case 10:
    {
        std::int32_t set = 0;
        fni_Cinematic_IsSet(crow, &set);
        if (set == 0)
        {
            Diag_Hook("Actor has Not yet initialize it's cinematic settings");
            break;
        }
        fn_Cinematic_Start(crow);
        break;
    }
    case 8:
        fn_Cinematic_Start(crow);
        break;
    default:
        break;
    }
}

int bhv_Cinematic()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef crow = RefOf(object);
    const bool kind = Get(self, mi_CinematicKind) != 0;
    // A crow without a kind is idle once no cinematic runs. While one runs, neither idle nor kind
    // holds, and most steps below simply wait.
    const bool idle = !kind && !CinematicRunning();
    switch (Get(self, mi_CinematicState))
    {
    case kWaiting:
        if (idle)
        {
            ReportIdleWait(object);
        }
        else if (kind)
        {
            // With a delay of 0.03 and frames of 0.02, the first frame leaves 0.01 and the second
            // gives -0.01, stored as 0, and asks for permission. After a refusal the stored 0
            // makes the crow ask again on the next frame.
            const float left = Get(self, mf_CinematicDelay) - AI_Time_GetFrameTime();
            Set(self, mf_CinematicDelay, left > 0.0f ? left : 0.0f);
            std::int32_t may = 0;
            if (left <= 0.0f)
            {
                fni_Cinematic_CanStart(crow, &may);
            }
            if (may == 1)
            {
                fn_Cinematic_CopyActions(crow);
                AI_Act_SetAction(object, 0);
                Set(self, mi_CinematicState, kPlaying);
            }
        }
        break;
    case kPlaying:
        if (idle)
        {
            Set(self, mi_CinematicState, kReleased);
        }
        else if (AI_Act_IsActionEnded(object) != 0)
        {
            fn_Cinematic_End(crow, 1);
            Set(self, mf_CinematicDelay, 0.0f);
        }
        break;
    case kReleased:
        if (idle)
        {
            Set(self, mi_CinematicState, kBackToFlock);
        }
        else if (kind)
        {
            // The slot is given back once, since the state moves on in the same step.
            CrowManager::fn_Slot_Release(Get(self, mo_Manager), crow);
            Set(self, mi_CinematicState, kSlotReleased);
        }
        break;
    case kSlotReleased:
    {
        std::int32_t all = 0;
        if (kind)
        {
            // The crow stays here until the manager reports every slot released, so one that
            // finishes early waits for the others.
            CrowManager::fni_AllSlotsReleased(Get(self, mo_Manager), &all);
        }
        if (all != 0)
        {
            Set(self, mi_CinematicState, kBackToFlock);
        }
        else if (idle)
        {
            ReportIdleWait(object);
        }
        break;
    }
    case kBackToFlock:
        if (Get(self, mi_LifeState) == kInactive)
        {
            fn_SetLifeState(crow, kActive);
        }
        if (kind)
        {
            // Flag 0 matters here: 1 would set kReleased and send the crow through the slot
            // release again.
            fn_Cinematic_End(crow, 0);
        }
        // With a target the crow gets mode 3 and action 14; without one it gets mode 2, the mode
        // in which bhv_Fly moves it, and action 7.
        Set(self, mi_Mode, Get(self, mo_Target) != kNoObject ? 3 : 2);
        AI_Act_SetAction(object, Get(self, mo_Target) != kNoObject ? 14 : 7);
        break;
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::Crow
