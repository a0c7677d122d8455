// The boss model's set-up, start, removal and mode-watch tracks.
#include "scripts/enemies/boss_fights/sivrena_life.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_slowmotion.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/boss_fights/sivrena_update.h"
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/kit/trackend.h"

namespace scripts::Sivrena
{
namespace
{
constexpr int kInitStateByte = 48;
constexpr std::uint32_t kInitDynamicsFlags = 0x40000004;
constexpr std::int32_t kWaitForMessages = 0x4000;
} // namespace

// Puts a new boss instance into its first state. mo_Now_Me is filled before the helper procedures
// run, because procedures of this boss read their own reference from that field, for example as
// the sender of a request.
int bhv_Init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    common::Body_InitDynamics(object, kInitStateByte, kInitDynamicsFlags);
    AI_Obj_ChangeExtendedBits(object, kWaitForMessages, 0);
    AI_Dyn_SetSecondLimit(object, 20.0f);
    Set(self, mo_Now_Me, me);
    AI_Col_ChangeZoneMaskB(object, 0, 32);

    fn_Navigation_UpdateState(me);
    fn_SetTarget(me, kNoObject);
    fn_AnimFrequency_SetTarget(me, 1, 1.0f);
    fn_Orbit_Attach(me);

    // Mode 2 is handled like 0 in bhv_ModeWatch, and effect state 0 keeps the slot out of the
    // weapon sweep until an element is turned on.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttachments); ++i)
    {
        SetAt(self, mao_Attachment, i, kNoObject);
        SetAt(self, mai_FX_State, i, 0);
        SetAt(self, mai_Attachment_Mode, i, 2);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kThresholds); ++i)
    {
        SetAt(self, mai_Duel_Done, i, 0);
        SetAt(self, maf_Duel_HP, i, 0.0f);
        SetAt(self, mai_Tornado_Done, i, 0);
        SetAt(self, maf_Tornado_HP, i, 0.0f);
    }

    Set(self, mi_RandomSeed, AI_Rand_Int(1, Get(self, mi_RandomSeed_Limit)));
    // The first waits are drawn at random, here between 5 and 20. This timer, mf_Timer52 and
    // mf_SlowMotion_Delay stand still during a cinematic, while mf_LOS_Delay keeps running.
    Set(self, mf_Timer412, AI_Rand_Float(5.0f, 20.0f));
    Set(self, mf_Timer52, AI_Rand_Float(2.0f, 15.0f));
    Set(self, mf_MoveDelay, 0.0f);
    Set(self, mf_LOS_Delay, AI_Rand_Float(0.5f, 1.0f));
    Set(self, mf_SlowMotion_Delay, AI_Rand_Float(10.0f, Get(self, mf_SlowMotion_DelayLimit)));
    Set(self, mi_AnimFreq_LastAction, -1);
    Set(self, mi_AnimFreq_LastItem, -1);
    Set(self, mf_Attack_Elapsed, 0.0f);
    Set(self, msg_Saved2, AI_Message{});
    Set(self, msg_Saved1, AI_Message{});
    Set(self, mo_SightObject, kNoObject);
    Set(self, mi_LOS_Seen, 1);

    // These calls come after the plain field writes and may replace them: fn_Sight_Reset leaves
    // mf_LOS_Delay and mi_LOS_Seen at 0, whatever was set above.
    fn_Mode_Set(me, kModeSetUp);
    fn_Setup_Pelvis(me);
    fn_Player_Float_Clear(me);
    fn_Attack_ClearHits(me);
    fn_Sight_Reset(me);
    return kGoOn;
}

// Gives the boss its first action, points focus and look-at at the main actor, and only then
// switches to the idle behaviour, which therefore starts with both in place. With no main actor
// both hold kNoObject and mi_Cry_FlagA is 12 instead of 1.
int bhv_Start()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    fn_Action_Change(me, 1, -1, 1, 1);
    const ObjRef mainActor = RefOf(AI_Glob_GetObject(0));
    Set(self, mi_Cry_FlagA, mainActor != kNoObject ? 1 : 12);
    Set(self, mo_Focus, mainActor);
    Set(self, mi_Cry_FlagB, 1);
    Set(self, mo_LookAt_Target, mainActor);
    fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Idle));
    return kGoOn;
}

int bhv_Remove()
{
    fn_Mode_Set(RefOf(AI_CurObject), kModeRemoved);
    return kGoOn;
}

// Carries out a wanted change to online mode and keeps the attachments, target and slow motion in
// step with the instance's fields.
int bhv_ModeWatch()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    // Only a change to online is handled here. Writing mi_Mode at the end makes the two fields
    // equal, so the manager and spawner are told once per change and not on every run.
    if (Get(self, mi_Mode_Wanted) != Get(self, mi_Mode) && Get(self, mi_Mode_Wanted) == kModeOnline)
    {
        fn_CombatManager_Toggle(me, 1);
        Enemies_Spawner::fn_Child_Activate(Get(self, mo_Spawner), Get(self, mo_Now_Me));
        Set(self, mi_Mode, kModeOnline);
    }
    // The modes are applied again on each run, so an attachment that is put into a slot later
    // still gets its setting. Empty slots are passed over, and a mode other than 0, 1 or 2 leaves
    // the attachment as it is.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttachments); ++i)
    {
        if (OBJ_GameObject* attachment = ObjectOf(GetAt(self, mao_Attachment, i)))
        {
            const std::int32_t mode = GetAt(self, mai_Attachment_Mode, i);
            if (mode == 0 || mode == 2)
            {
                AI_Mdf_EnableType9(attachment, 0, 0);
            }
            else if (mode == 1)
            {
                AI_Mdf_EnableType9(attachment, 0, 1);
            }
        }
    }
    // Catches a target written straight into mo_Target by passing it through fn_SetTarget.
    if (Get(self, mo_Target) != Get(self, mo_Target_Reported))
    {
        fn_SetTarget(me, Get(self, mo_Target));
    }
    // When a rewind is ending, a boss left without a mode is sent back to set-up with action 5.
    // The slow motion scale returns to 1 in either case.
    if (AI_Vcr_IsRewindFinishing() != 0)
    {
        if (Get(self, mi_Mode) == kModeNone)
        {
            fn_Mode_Set(me, kModeSetUp);
            fn_Action_Change(me, 5, -1, 1, 1);
        }
        fn_SlowMotion_Rescale(me, 1, 1.0f);
        Set(self, mi_ModeWatch_Flag, 0);
    }
    return kGoOn;
}

} // namespace scripts::Sivrena
