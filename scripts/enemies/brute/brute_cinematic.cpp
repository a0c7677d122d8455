// The Brute held by a cinematic or a cinematic link: it stops, plays its waiting action, waits for the
// cinematic or its delay, plays the link action another object lends it and goes back to the fight.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_cinematic.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cstring>

namespace scripts::Brute
{
namespace
{
// Values of mi_Cinematic_State. fn_Cinematic_Start sets 1 or 2, fn_Cinematic_Play moves on to 3,
// or straight to 4, and bhv_CinematicLink leads from there to 7. The spawner wait, 6, is entered
// when mi_Cinematic_Kind is not 0; otherwise 5 goes directly to 7.
constexpr std::int32_t kHeld = 1;
constexpr std::int32_t kHeldLinked = 2;
constexpr std::int32_t kWaiting = 3;
constexpr std::int32_t kLinkAction = 4;
constexpr std::int32_t kLeaving = 5;
constexpr std::int32_t kSpawnerWait = 6;
constexpr std::int32_t kHandOver = 7;
// These two are values of mi_State, not of mi_Cinematic_State, so kIdleState and kHeld may both be
// 1 without clashing.
constexpr std::int32_t kFightState = 10;
constexpr std::int32_t kIdleState = 1;
constexpr std::int32_t kZoneBits = 0x5;
constexpr MATH_Vector kGravity{0.0f, 0.0f, -50.0f};

// Gravity is removed along with the speed, otherwise the Brute would start to fall again while it
// is held. fn_Cinematic_Release puts the gravity back.
void Still(OBJ_GameObject* object)
{
    const MATH_Vector still{};
    AI_Dyn_SetGravity(object, &still);
    AI_Dyn_SetSpeed(object, &still);
}

// The periodic report of a state, on one frame in eleven.
void Periodic(OBJ_GameObject* object, const char* text)
{
    if (AI_Flow_EveryEleventhFrame(object) != 0)
    {
        Diag_Hook(text);
    }
}

// Not a plain question: fnb_CinematicLink_Release can end the link while answering, so ask only
// when the Brute is ready to go on.
bool Released(ObjRef me)
{
    std::int32_t released = 0;
    fnb_CinematicLink_Release(me, &released);
    return released != 0;
}

// The merge comes first, because the action to play belongs to the source object and must be
// available before it is set.
void PlayLinkAction(ObjRef me, AI_Instance* self)
{
    fn_Cinematic_MergeActions(me);
    fn_Action_Set(me, Get(self, mi_Cinematic_Action), -1);
    Set(self, mi_Cinematic_State, kLinkAction);
}

void Wait(ObjRef me, AI_Instance* self)
{
    // Clamping at zero makes the exact comparison below dependable: 0.02 left minus a frame of
    // 0.03 gives 0, not -0.01. The release is asked for only after the delay has run out, and
    // again on each pass until it is granted.
    const float left = std::max(Get(self, mf_Cinematic_Wait) - AI_Time_GetFrameTime(), 0.0f);
    Set(self, mf_Cinematic_Wait, left);
    if (left == 0.0f && Released(me))
    {
        PlayLinkAction(me, self);
    }
}

// Gives the Brute back to its normal behaviours. With an enemy it resumes in the fight, without
// one in idle, and mi_State is set to match before the behaviour is switched.
void HandOver(ObjRef me, AI_Instance* self)
{
    if (Get(self, mi_Mode) == kModeOnline)
    {
        fn_Mode_Set(me, kModeFighting);
    }
    if (Get(self, mi_Cinematic_Kind) != 0)
    {
        // The 0 leaves mi_Cinematic_State alone; a 1 would send it back to kLeaving.
        fn_Cinematic_Release(me, 0);
    }
    Set(self, mb_Cinematic_Ended, 1);
    const bool fighting = Get(self, mo_Enemy) != kNoObject;
    Set(self, mi_State, fighting ? kFightState : kIdleState);
    fn_Behaviour_Switch(me, FunctionIn(self, fighting ? mfn_Fight : mfn_Idle));
}
} // namespace

// Unpacks the message: f1 is the delay, i2 the link action, f2 a parameter, vec1.x the waiting
// action, vec1.y the kind and vec1.z the linked flag. Nothing is played yet; that is left to
// fn_Cinematic_Play.
void fn_Cinematic_Start(ObjRef brute, const AI_Message& message)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    Set(self, mi_Cinematic_State, kHeld);
    Set(self, mf_Cinematic_Wait, message.f1);
    Set(self, mi_Cinematic_Action, message.i2);
    std::int32_t param = 0;
    // The integer travels as raw bits in a float field, so the bytes are copied. A message
    // carrying the integer 1065353216 shows f2 as 1.0, and a cast would turn that into 1.
    std::memcpy(&param, &message.f2, sizeof param);
    Set(self, mi_Cinematic_Param, param);
    Set(self, mi_Cinematic_WaitAction, AI_RoundToInt(message.vec1.x));
    // The kind becomes 1 or 2 and not 0, so after this call bhv_CinematicLink takes its linked
    // branches.
    Set(self, mi_Cinematic_Kind, message.vec1.y == 1.0f ? 1 : 2);
    AI_Obj_SetUpdateDisabled(object, 1);
    Set(self, mo_Cinematic_ActionSource, message.object);
    // Any sender that does not run the link model is dropped, because the stored reference is
    // later passed to Enemies_CinematicLink calls.
    Set(self, mo_CinematicLink, RunsModel(message.sender, kCinematicLinkModel) ? message.sender : kNoObject);
    // The flag is raised here but not cleared, so a 1 set earlier still counts in the test below.
    if (message.vec1.z == 1.0f)
    {
        Set(self, mb_Cinematic_Linked, 1);
    }
    if (Get(self, mb_Cinematic_Linked) != 0)
    {
        Still(object);
        Set(self, mi_Cinematic_State, kHeldLinked);
        // A linked Brute starts its cinematic track at once; in state kHeldLinked that track does
        // nothing until fn_Cinematic_Play moves the state on.
        AI_Flow_SwitchTrack(2, Keys().Function(kCinematicLinkFn));
    }
}

// Answers 1 between fn_Cinematic_Start and fn_Cinematic_Play; from the waiting state on, the
// answer is 0.
void fni_Cinematic_IsHeld(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    const std::int32_t state = Get(frame.instance(), mi_Cinematic_State);
    *out = state == kHeld || state == kHeldLinked ? 1 : 0;
}

void fn_Cinematic_Play(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // In kHeldLinked the track was already switched by fn_Cinematic_Start, so it is switched here
    // for the other states only.
    if (Get(self, mi_Cinematic_State) != kHeldLinked)
    {
        AI_Flow_SwitchTrack(2, Keys().Function(kCinematicLinkFn));
    }
    else if (Get(self, mi_Mode) == kModeOnline)
    {
        fn_Mode_Set(brute, kModeFighting);
    }
    // Both the turn request and the turn speed are cleared, so no turn begun in the fight carries
    // on into the cinematic.
    fn_Turn_SetRequest(brute, 0.0f);
    fn_Turn_SetSpeed(brute, 0.0f);
    Still(object);
    AI_Col_ChangeZoneMaskA(object, 0, -1);
    std::int32_t action = Get(self, mi_Cinematic_WaitAction);
    Set(self, mi_Cinematic_State, kWaiting);
    // With no delay the link action may start right away. If the release is refused, the waiting
    // action plays and Wait asks again on later passes.
    if (!(Get(self, mf_Cinematic_Wait) > 0.0f))
    {
        fn_Cinematic_MergeActions(brute);
        if (Released(brute))
        {
            Set(self, mi_Cinematic_State, kLinkAction);
            action = Get(self, mi_Cinematic_Action);
        }
    }
    if (action == -1)
    {
        Diag_Hook("AI Error: Bad Animation use in cinematic", {static_cast<float>(brute)});
    }
    fn_Action_Set(brute, action, -1);
}

void fnb_CinematicLink_Release(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    *out = 1;
    const ObjRef link = Get(self, mo_CinematicLink);
    // A Brute without a link has nothing to wait for and answers 1.
    if (!self || Get(self, mb_Cinematic_Linked) == 0 || link == kNoObject)
    {
        return;
    }
    std::int32_t ended = 0;
    Enemies_CinematicLink::fni_IsEnded(link, &ended);
    if (ended != 0)
    {
        *out = 0;
        return;
    }
    Enemies_CinematicLink::fn_End(link);
}

void fn_Cinematic_MergeActions(ObjRef brute)
{
    // Tells the shared merge which of the Brute's variables hold the action and the object it
    // comes from.
    static constexpr common::CinematicCopy kMerge = {
        .model = {kModelKey}, .action = mi_Cinematic_Action, .source = mo_Cinematic_ActionSource};
    common::Actions_Merge(kMerge, brute);
}

// Ends the hold on the body: own action set, gravity, zero speed and zone mask. A non-zero release
// also moves the state to kLeaving, as at the end of the link action.
void fn_Cinematic_Release(ObjRef brute, std::int32_t release)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    fn_Cinematic_RestoreAction(brute);
    if (release != 0)
    {
        Set(self, mi_Cinematic_State, kLeaving);
    }
    const MATH_Vector still{};
    AI_Dyn_SetGravity(object, &kGravity);
    AI_Dyn_SetSpeed(object, &still);
    AI_Col_ChangeZoneMaskA(object, kZoneBits, 0);
}

void fn_Cinematic_RestoreAction(ObjRef brute)
{
    Procedure frame(brute, kModel);
    // Without a source object no action was lent, so there is nothing to restore.
    if (Get(frame.instance(), mo_Cinematic_ActionSource) != kNoObject)
    {
        AI_Act_RestoreInitAction(frame.object());
    }
}

// One step of the state machine per pass. With a kind set, the delay, the link and the spawner
// decide when to go on; without one, the end of the running cinematic does.
int bhv_CinematicLink()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const bool linked = Get(self, mi_Cinematic_Kind) != 0;
    const bool running = CinematicRunning();
    switch (Get(self, mi_Cinematic_State))
    {
    case kWaiting:
        if (linked)
        {
            Wait(me, self);
        }
        else if (!running)
        {
            Diag_Hook("Brute::bhv_CinematicLink: waiting without a cinematic");
        }
        else
        {
            Periodic(object, "Brute::bhv_CinematicLink: waiting for the cinematic");
        }
        break;
    case kLinkAction:
        // When the cinematic stops before the action has ended, the Brute leaves without waiting
        // for the action and without calling fn_Cinematic_Release.
        if (!linked && !running)
        {
            Set(self, mi_Cinematic_State, kLeaving);
            break;
        }
        if (!linked)
        {
            Periodic(object, "Brute::bhv_CinematicLink: playing in the cinematic");
        }
        if (Ended(object))
        {
            fn_Cinematic_Release(me, 1);
            Set(self, mf_Cinematic_Wait, 0.0f);
        }
        break;
    case kLeaving:
        if (linked)
        {
            if (Get(self, mo_Spawner) != kNoObject)
            {
                // Sent once, since the state moves on in the same pass; kSpawnerWait then asks the
                // spawner on each pass until it reports idle.
                Enemies_Spawner::fn_Slot_SetFlag(Get(self, mo_Spawner), Get(self, mo_Me));
            }
            Set(self, mi_Cinematic_State, kSpawnerWait);
            break;
        }
        Periodic(object, "Brute::bhv_CinematicLink: leaving the cinematic");
        if (!running)
        {
            Set(self, mi_Cinematic_State, kHandOver);
        }
        break;
    case kSpawnerWait:
        if (linked && Get(self, mo_Spawner) != kNoObject)
        {
            std::int32_t idle = 0;
            Enemies_Spawner::fni_IsIdle(Get(self, mo_Spawner), &idle);
            if (idle != 0)
            {
                Set(self, mi_Cinematic_State, kHandOver);
            }
        }
        break;
    case kHandOver:
        HandOver(me, self);
        break;
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::Brute
