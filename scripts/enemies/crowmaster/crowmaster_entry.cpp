// The CrowMaster's entry through a cinematic or a spawner: the cinematic announces the hand-over (the entry
// waits hidden, linked or not), then the entry plays its action after the delay, lands, waits for its
// spawner and hands over to the combat or the approach.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_cinematic.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <bit>

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kEntryAnnounced = 1;
constexpr std::int32_t kEntryLinked = 2;
constexpr std::int32_t kEntryDelay = 3;
constexpr std::int32_t kEntryAction = 4;
constexpr std::int32_t kEntryLanded = 5;
constexpr std::int32_t kEntrySpawner = 6;
constexpr std::int32_t kEntryDone = 7;
constexpr std::int32_t kStateWaiting = 1;
constexpr std::int32_t kStateCombat = 11;

// running starts at 0, so the answer is no unless the call writes another value.
bool CinematicRuns()
{
    std::int32_t running = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &running);
    return running != 0;
}

// Mode 0 is an entry no cinematic announced: its states only report while a cinematic runs.
void ReportEveryEleventh(OBJ_GameObject* object, const char* text)
{
    if (AI_Flow_EveryEleventhFrame(object) != 0)
    {
        Diag_Hook(text);
    }
}

// Any mode other than 0 counts the delay down and then starts the entry action. Mode 0 only
// reports and returns, so nothing here takes it out of this state.
void Delay(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t mode)
{
    if (mode == 0)
    {
        if (!CinematicRuns())
        {
            Diag_Hook("CrowMaster: entry delay without a cinematic");
        }
        else
        {
            ReportEveryEleventh(object, "CrowMaster: entry delay");
        }
        return;
    }
    // The clamp makes the delay end on exactly 0.0, which the equality test below relies on: 0.01
    // left with a frame of 0.03 gives 0.0, not -0.02.
    const float left = std::max(Get(self, mf_Cinematic_Delay) - AI_Time_GetFrameTime(), 0.0f);
    Set(self, mf_Cinematic_Delay, left);
    std::int32_t done = 0;
    // The comma expression asks for done only once the delay is over. While the answer is not 1
    // the delay stays at 0 and the question is put again on the next run.
    if (left == 0.0f && (fnb_Cinematic_IsEntryDone(me, &done), done == 1))
    {
        fn_Actions_Merge(me);
        fn_SetAction(me, Get(self, mi_Cinematic_Action), -1, 0, 0);
        Set(self, mi_Cinematic_State, kEntryAction);
    }
}

// Ends the entry by switching to another behaviour. The target held at this moment decides which
// one, and mi_State is set before the switch so that it already matches the new behaviour.
void Done(ObjRef me, AI_Instance* self, std::int32_t mode)
{
    if (Get(self, mi_ActorMode) == kModeSetUp)
    {
        EnterOnline(me, self);
    }
    if (mode == 1 || mode == 2)
    {
        fn_Fall_Start(me, 0);
    }
    Set(self, mb_Entered, 1);
    if (Get(self, mo_Target) != kNoObject)
    {
        Set(self, mi_State, kStateCombat);
        fn_SwitchBehaviour(me, FunctionIn(self, mfn_Bhv_Combat));
    }
    else
    {
        Set(self, mi_State, kStateWaiting);
        fn_SwitchBehaviour(me, FunctionIn(self, mfn_Bhv_Approach));
    }
}
} // namespace

void fn_Msg_CinematicInit(ObjRef actor, const AI_Message* message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The message's generic fields carry the entry's settings, so whoever sends it must pack them
    // in just this layout.
    Set(self, mi_Cinematic_State, kEntryAnnounced);
    Set(self, mf_Cinematic_Delay, message->f1);
    Set(self, mi_Cinematic_Action, message->i2);
    // The parameter travels as raw bits in a float field. A conversion instead of the bit cast
    // would change it: the integer 1 sent this way is a tiny float that would convert to 0.
    Set(self, mi_Cinematic_Param, std::bit_cast<std::int32_t>(message->f2));
    Set(self, mi_Cinematic_EndAction, AI_RoundToInt(message->vec1.x));
    // Only 1 or 2 can come from here, so mode 0 stays the mark of an entry that was not announced.
    Set(self, mi_Cinematic_Mode, message->vec1.y == 1.0f ? 1 : 2);
    Set(self, mo_Cinematic_ActionSource, message->object);
    fn_Visible_Set(actor, 0);
    Diag_Hook("cine init HIDE");
    fn_Dialog_EndSpeech(actor);
    Set(self, mi_Cinematic_Count, 0);
    // The sender is kept only when it is a cinematic link; any other sender clears a link left
    // from before.
    const bool link = IsOfModelKey(InstanceOf(message->sender), Enemies_CinematicLink::kModelKey);
    Set(self, mo_CinematicLink, link ? message->sender : kNoObject);
    // The flag is only raised here, never lowered, so one that was already set also takes the
    // linked branch below.
    if (message->vec1.z == 1.0f)
    {
        Set(self, mb_Cinematic_Linked, 1);
    }
    if (Get(self, mb_Cinematic_Linked) == 1)
    {
        // Gravity and speed are both zeroed so that the hidden figure does not fall or drift while
        // it waits.
        const MATH_Vector still{};
        AI_Dyn_SetGravity(frame.object(), &still);
        AI_Dyn_SetSpeed(frame.object(), &still);
        // bhv_CinematicEntry has no case for this state, so the behaviour idles until something
        // else moves the state on.
        Set(self, mi_Cinematic_State, kEntryLinked);
        fn_SwitchBehaviour(actor, Keys().Function(kEntryFn));
    }
}

// The state is read once per run, so a new state acts on the next run. If a mode 0 cinematic stops
// during the action, one run sets landed, the next sets done and the third calls Done.
int bhv_CinematicEntry()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const std::int32_t mode = Get(self, mi_Cinematic_Mode);
    switch (Get(self, mi_Cinematic_State))
    {
    case kEntryDelay:
        Delay(me, self, object, mode);
        break;
    case kEntryAction:
        // Mode 0 leaves the action when the cinematic stops, whether or not the action has ended.
        // For the other modes nothing in this case changes the state.
        if (mode == 0 && !CinematicRuns())
        {
            Set(self, mi_Cinematic_State, kEntryLanded);
        }
        if (mode == 0)
        {
            ReportEveryEleventh(object, "CrowMaster: entry action");
        }
        if (AI_Act_IsActionEnded(object) != 0)
        {
            fn_Fall_Start(me, 1);
            Set(self, mf_Cinematic_Delay, 0.0f);
        }
        break;
    case kEntryLanded:
        if (mode == 0)
        {
            if (!CinematicRuns())
            {
                Set(self, mi_Cinematic_State, kEntryDone);
            }
            ReportEveryEleventh(object, "CrowMaster: entry landed");
        }
        else
        {
            // The spawner is told first and polled from the next run on, in the state set below.
            Enemies_Spawner::fn_Slot_SetFlag(Get(self, mo_Spawner), Get(self, mo_Now_Me));
            Set(self, mi_Cinematic_State, kEntrySpawner);
        }
        break;
    case kEntrySpawner:
        if (mode == 1 || mode == 2)
        {
            // Starting from 0 keeps the entry waiting unless the spawner reports that it is idle.
            std::int32_t idle = 0;
            Enemies_Spawner::fni_IsIdle(Get(self, mo_Spawner), &idle);
            if (idle != 0)
            {
                Set(self, mi_Cinematic_State, kEntryDone);
            }
        }
        break;
    case kEntryDone:
        Done(me, self, mode);
        break;
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::CrowMaster
