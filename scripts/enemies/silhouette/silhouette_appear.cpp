// A Silhouette can enter the fight by an appearance: a set-up message stores its data, a start message
// starts it; the entry action plays after a delay and while its cinematic link allows, hurts the actors
// its body touches, tells the spawner when it is over and hands over to the watch with a fresh target.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_cinematic.h"
#include "scripts/enemies/silhouette/silhouette_messages.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Silhouette
{
namespace
{
// The phases run upward, but an appearance need not pass through all of them: the set-up gives 1
// or 2, the start gives 3 or goes straight to 4, and 6 is used only when no cinematic is followed.
// In phases 1 and 2 bhv_Appear does nothing, so an actor that was set up at once simply holds
// until fn_Appear_Start moves it on.
constexpr std::int32_t kPhaseSetUp = 1;
constexpr std::int32_t kPhaseSetUpAtOnce = 2;
constexpr std::int32_t kPhaseWaiting = 3;
constexpr std::int32_t kPhaseEntry = 4;
constexpr std::int32_t kPhaseOver = 5;
constexpr std::int32_t kPhaseSpawner = 6;
constexpr std::int32_t kPhaseDone = 7;
// Or-ed into the entry action's number when fn_Appear_Start plays it directly; bhv_Appear, which
// comes from the wait action, passes the number without it.
constexpr std::int32_t kRestart = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kTouchMost = 24;
constexpr float kBreaksAtOnce = 9999.0f;

// With gravity off and its speed at zero the actor keeps its place until the entry action moves
// it.
void Still(OBJ_GameObject* object, ObjRef me)
{
    fn_Gravity_Disable(me);
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(object, &still);
}

bool LinkEnded(ObjRef me)
{
    std::int32_t ended = 0;
    fnb_Cinematic_IsLinkEnded(me, &ended);
    return ended != 0;
}

void ReportWhileCinematic(OBJ_GameObject* object)
{
    if (AI_Flow_EveryEleventhFrame(object) != 0)
    {
        Diag_Hook("Silhouette: appearance waits for its cinematic");
    }
}

// Runs in the last phase. The victims of the entry are forgotten here so that a later attack can
// strike them again, and mb_AppearHits is cleared with them so that a repeated run does not empty
// the list a second time.
void Done(ObjRef me, AI_Instance* self)
{
    if (Get(self, mb_AppearHits) != 0)
    {
        Set(self, mb_AppearHits, 0);
        fn_Attack_ClearHits(me);
    }
    if (Get(self, mi_ActorMode) == kModeOnline)
    {
        fn_SetActorMode(me, kModeFighting);
    }
    if (Get(self, mi_AppearMode) != 0)
    {
        fn_Fall_Start(me, 0);
    }
    // An existing target is kept. Without one, a choice is made only if the spawner reports a
    // non-zero word or actor flag 16 is set, and the two filter words are zeroed before it.
    if (Get(self, mo_Target) == kNoObject)
    {
        std::int32_t word = 0;
        Enemies::fni_GetUsed(Get(self, mo_Spawner), &word);
        std::int32_t flagged = 0;
        fnb_ActorFlags_Test(me, &flagged, 16);
        if (word != 0 || flagged != 0)
        {
            Set(self, mi_Appear2180, 0);
            Set(self, mi_Filter_Word1392, 0);
            fn_Target_Choose(me, 0);
        }
    }
    Set(self, mi_State, 51);
    Play(me, kIdleAction);
}
} // namespace

void fn_Appear_Setup(ObjRef actor, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_AppearPhase, kPhaseSetUp);
    Set(self, mf_AppearDelay, message.f1);
    Set(self, mi_Cinematic_Action, message.i2);
    Set(self, mf_AppearValue, message.f2);
    Set(self, mi_WaitAction, AI_RoundToInt(message.vec1.x));
    // The mode becomes 1 or 2 here, never 0. Since bhv_Appear reads 0 as following the cinematic,
    // an appearance set up by this message runs on its own delay instead.
    Set(self, mi_AppearMode, message.vec1.y == 1.0f ? 1 : 2);
    Set(self, mo_Cinematic_ActionSource, message.object);
    Set(self, mo_Cinematic_Link, RunsModel(message.sender, kCinematicLinkModel) ? message.sender : kNoObject);
    float value = message.vec1.z;
    // The third component packs two flags into one float: 2 keeps the zone bits and 1 asks for an
    // immediate set-up. So 3 sets both (3 - 2 = 1), 2 sets only the first and 1 only the second.
    // Neither flag is cleared here, so a later message with 0 leaves earlier ones standing.
    if (value == 3.0f || value == 2.0f)
    {
        Set(self, mb_AppearKeepZoneBits, 1);
        value -= 2.0f;
    }
    if (value == 1.0f)
    {
        Set(self, mi_Cinematic_Immediate, 1);
    }
    if (Get(self, mi_Cinematic_Immediate) != 0)
    {
        Still(frame.object(), actor);
        Set(self, mi_AppearPhase, kPhaseSetUpAtOnce);
        fn_Behaviour_Switch(actor, Keys().Function(kAppearFn));
    }
}

void fn_Appear_Start(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // An at-once set-up has already switched the behaviour, so on that path only the actor mode
    // may still need changing.
    if (Get(self, mi_AppearPhase) != kPhaseSetUpAtOnce)
    {
        fn_Behaviour_Switch(actor, Keys().Function(kAppearFn));
    }
    else if (Get(self, mi_ActorMode) == kModeOnline)
    {
        fn_SetActorMode(actor, kModeFighting);
    }
    Set(self, mf_TurnWindow, 0.0f);
    Set(self, mf_TurnSpeed, 0.0f);
    Still(object, actor);
    AI_Col_ChangeZoneMaskA(object, 0, Get(self, mb_AppearKeepZoneBits) != 0 ? 0x4 : kAllBits);
    std::int32_t action = Get(self, mi_WaitAction);
    Set(self, mi_AppearPhase, kPhaseWaiting);
    // With no delay left and the link ended there is nothing to wait for: the waiting phase just
    // set is replaced by the entry and the entry action is played. In the other cases the wait
    // action plays and bhv_Appear counts the delay down.
    if (!(Get(self, mf_AppearDelay) > 0.0f))
    {
        fn_Actions_Merge(actor);
        if (LinkEnded(actor))
        {
            Set(self, mi_AppearPhase, kPhaseEntry);
            action = Get(self, mi_Cinematic_Action) | kRestart;
        }
    }
    // This catches a bad number from either source, because or-ing the restart bit into -1 still
    // gives -1.
    if (action == -1)
    {
        Diag_Hook("AI Error: Bad Animation use in cinematic");
    }
    fn_Action_Change(actor, action, -1, 0, 0);
}

// True only between the set-up and the start. Once fn_Appear_Start has moved the phase to waiting
// or entry the answer is 0, even though the appearance is still playing.
void fnb_IsAppearing(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const std::int32_t phase = Get(frame.instance(), mi_AppearPhase);
    *out = phase == kPhaseSetUp || phase == kPhaseSetUpAtOnce ? 1 : 0;
}

void fn_Appear_RestoreInitAction(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (Get(frame.instance(), mo_Cinematic_ActionSource) != kNoObject)
    {
        AI_Act_RestoreInitAction(frame.object());
    }
}

int bhv_Appear()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const bool followsCinematic = Get(self, mi_AppearMode) == 0;
    std::int32_t touched = 0;
    switch (Get(self, mi_AppearPhase))
    {
    case kPhaseWaiting:
        if (!followsCinematic)
        {
            // The clamp makes the exact comparison with zero below reliable: with 0.02 s left and
            // a frame of 0.03 s the result is 0, not -0.01. The delay then stays at 0 while the
            // link is still running.
            const float delay = std::max(Get(self, mf_AppearDelay) - AI_Time_GetFrameTime(), 0.0f);
            Set(self, mf_AppearDelay, delay);
            if (delay == 0.0f && LinkEnded(me))
            {
                fn_Actions_Merge(me);
                fn_Action_Change(me, Get(self, mi_Cinematic_Action), -1, 0, 0);
                Set(self, mb_AppearHits, 1);
                Set(self, mi_AppearPhase, kPhaseEntry);
            }
        }
        else if (!CinematicRunning())
        {
            Diag_Hook("Silhouette: appearance without a cinematic");
        }
        else
        {
            ReportWhileCinematic(object);
        }
        break;
    case kPhaseEntry:
        // The touch test runs on each pass of the entry, and the hit list keeps a victim from
        // being hurt again every frame. The target and the held object are not spared here, as
        // skipTargets is 0.
        if (Get(self, mb_AppearHits) != 0)
        {
            fnb_Appear_HitActors(me, &touched, 0, 4, 2);
        }
        if (followsCinematic)
        {
            if (!CinematicRunning())
            {
                Set(self, mi_AppearPhase, kPhaseOver);
                return kGoOn;
            }
            ReportWhileCinematic(object);
        }
        if (ActionEnded(object))
        {
            fn_Fall_Start(me, 1);
            Set(self, mf_AppearDelay, 0.0f);
        }
        break;
    // After a cinematic there is no spawner to inform, so the phase goes straight to done.
    // Otherwise the actor's slot is flagged first, and the next phase waits until the spawner
    // reports idle.
    case kPhaseOver:
        if (followsCinematic)
        {
            if (!CinematicRunning())
            {
                Set(self, mi_AppearPhase, kPhaseDone);
            }
        }
        else
        {
            Enemies_Spawner::fn_Slot_SetFlag(Get(self, mo_Spawner), Get(self, mo_Now_Me));
            Set(self, mi_AppearPhase, kPhaseSpawner);
        }
        Set(self, mi_State, 51);
        Play(me, 51);
        break;
    case kPhaseSpawner:
        if (!followsCinematic)
        {
            std::int32_t idle = 0;
            Enemies_Spawner::fni_IsIdle(Get(self, mo_Spawner), &idle);
            if (idle != 0)
            {
                Set(self, mi_AppearPhase, kPhaseDone);
            }
        }
        break;
    case kPhaseDone:
        Done(me, self);
        break;
    default:
        break;
    }
    return kGoOn;
}

// The result tells whether the body touched anything, not whether anything was hurt: it is 1 even
// if each touched object was skipped or had been hit before. While the main actor's special mode
// is on, nothing is tested and the result is 0.
void fnb_Appear_HitActors(ObjRef actor, std::int32_t* out, std::int32_t skipTargets, std::int32_t a, std::int32_t b)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    std::int32_t timePower = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(Keys()[kCombatManager], &timePower);
    if (timePower != 0)
    {
        return;
    }
    // One place more than the most that may touch, to tell too many apart.
    std::uint32_t touched[kTouchMost + 1] = {};
    const std::int32_t count = AI_Col_CollectObjectsInZone(frame.object(), {touched, kTouchMost + 1}, 2, 2, -1, 0, 0);
    // A count of 25 fills the array and means too many; then nobody is hurt, not even the first
    // 24.
    if (count > kTouchMost)
    {
        Diag_Hook("AI Error: Too many body collision for the AI", {static_cast<float>(count)});
        return;
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ObjRef hit = touched[i];
        // The existence test comes first, so that an empty target or held reference cannot match a
        // touched object that no longer exists.
        if (!ObjectOf(hit) || (skipTargets != 0 && (ObjectOf(hit) == ObjectOf(Get(self, mo_Target)) ||
                                                    ObjectOf(hit) == ObjectOf(Get(self, mo_Held)))))
        {
            continue;
        }
        if (HitList_Take(actor, hit))
        {
            const float damage =
                RunsModel(hit, kContainerModel) ? kBreaksAtOnce : static_cast<float>(Get(self, mi_HitDamage));
            fn_Msg_SendHurt(actor, hit, a, 3, 5, 5, b, Get(self, mi_HitValue), damage, {1.0f, 1.0f, 1.0f}, 0.0f);
        }
    }
    *out = count >= 1 ? 1 : 0;
}

// One shared bit is enough, unlike fnb_HurtFlags_Test, which wants the whole mask: flags 16 with
// mask 17 give 1 here.
void fnb_ActorFlags_Test(ObjRef actor, std::int32_t* out, std::int32_t mask)
{
    Procedure frame(actor, kModel);
    *out = (Get(frame.instance(), mi_ActorFlags) & mask) != 0 ? 1 : 0;
}

} // namespace scripts::Silhouette
