// Morvek's upkeep track: its timers, the final fight's ground effects, the wait bit of a held action, the
// hits, the navigation picture, the effect fades, the contact hurt of the pursuit and the target vectors.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/pursuer/morvek_glow.h"
#include "scripts/enemies/pursuer/morvek_messages.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/trackend.h"

namespace scripts::Morvek
{
namespace
{
// Each of these loses the frame time once per pass of bhv_Upkeep. A variable added here must be a
// time left; the taunt clock runs upwards and is handled apart.
constexpr Var<float> kCountdowns[] = {
    V<float>("mf_Dialog_Cooldown"), V<float>("mf_PlayerVoice_Cooldown"), V<float>("mf_Stage2_Time"),
    V<float>("mf_Spike_Interval"),  V<float>("mf_Spike_Time"),           V<float>("mf_TentacleWarning_Cooldown"),
    V<float>("mf_Recover_Time"),    V<float>("mf_Sight_TurnHold"),       mf_SpawnFX_Timer,
    V<float>("mf_Nav_PathDelay"),   V<float>("mf_Nav_CheckDelay"),       V<float>("mf_Death_Time"),
    V<float>("mf_Attack_Cooldown")};
// An AI array of the two glow slots: its dimension word is no countdown.
constexpr auto maf_Attachment_FadeTime = ArrayOf<float>(kVars, "maf_Attachment_FadeTime");
constexpr auto kUpkeepTauntClock = V<float>("mf_Taunt_Clock");
constexpr auto kUpkeepTauntClockPrev = V<float>("mf_Taunt_ClockPrev");
constexpr auto kUpkeepHurtParam = V<std::int32_t>("mi_Hurt_Param");
constexpr auto kUpkeepNavSight = V<MATH_Vector>("mv_Nav_Sight");
constexpr auto kUpkeepTargetPosition = V<MATH_Vector>("mv_Target_Position");
constexpr auto kBreakableState = CrossOf<std::int32_t>(kReads, "BreakableState");
constexpr std::int32_t kReportObjects = 10;
constexpr std::uint32_t kUpdateDynamics = 0x800000;
constexpr std::int32_t kHoldItemFlag = 128;
constexpr float kSpawnInterval = 6.0f;
constexpr float kContactDamage = 9999999.0f;

using common::CountDown;

// A model key that resolves to no model matches no object.
bool RunsModelKey(ObjRef object, KeyIndex model)
{
    const AI_Model* m = ADDR32_ToPtrAs<AI_Model>(Keys()[model]);
    return m && AI_Inst_IsModel(ObjectOf(object), m) != 0;
}

// The pursuer crushes the breakables that stand (state 0 or 3) and every container it runs into.
void ContactHurt(ObjRef me, const AI_Instance* self, OBJ_GameObject* object)
{
    std::uint32_t found[kReportObjects] = {};
    const std::int32_t n = AI_Col_CollectReportObjects(object, {found, kReportObjects}, kReportObjects, -1);
    // Bounded by the buffer as well as by the returned count, so a count above 10 can't read past
    // the array.
    for (std::int32_t i = 0; i < n && i < kReportObjects; ++i)
    {
        const ObjRef other = found[i];
        bool hurt = RunsModelKey(other, kContainerModel);
        // The breakable test comes second and replaces the container's answer, so for a breakable
        // the state alone decides: 0 or 3 is hurt, 1 is spared. The state is read only after the
        // model matches, because the variable belongs to that model.
        if (RunsModelKey(other, kBreakableModel))
        {
            const std::int32_t state = Get(InstanceOf(other), kBreakableState);
            hurt = state == 0 || state == 3;
        }
        if (hurt)
        {
            fn_Msg_SendHurt(me, other, 5, 3, 5, 5, 2, Get(self, kUpkeepHurtParam), kContactDamage,
                            Get(self, kUpkeepNavSight), 0.0f);
        }
    }
}
} // namespace

int bhv_Upkeep()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    // During the idle behaviour nothing below runs: no timers, hits, navigation or effects.
    if (RunsBehaviour(Keys()[kIdleFn]))
    {
        return kGoOn;
    }
    const float dt = AI_Time_GetFrameTime();
    for (Var<float> timer : kCountdowns)
    {
        Set(self, timer, CountDown(Get(self, timer), dt));
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(maf_Attachment_FadeTime.count); ++i)
    {
        SetAt(self, maf_Attachment_FadeTime, i, CountDown(GetAt(self, maf_Attachment_FadeTime, i), dt));
    }
    // The old value must be saved before the frame time is added. The pair then spans this frame,
    // for instance 12.00 and 12.03 after 0.03 s; in the other order both would be equal.
    Set(self, kUpkeepTauntClockPrev, Get(self, kUpkeepTauntClock));
    Set(self, kUpkeepTauntClock, Get(self, kUpkeepTauntClock) + dt);
    const bool finalBoss = InFinalBossMode(self);
    // In phase 2, or outside the final fight, the timer only gets its single count from the list
    // above and isn't refilled.
    if (finalBoss && Get(self, mi_FinalFight_Phase) != 2)
    {
        // Counted twice in these phases: a ground effect every 3 s of frame time.
        Set(self, mf_SpawnFX_Timer, CountDown(Get(self, mf_SpawnFX_Timer), dt));
        // A timer that has already run out gives an effect in this same pass. After the refill to
        // 6.0, frames of 1/30 s take off 2/30 each, so the next one comes about 90 passes later.
        if (Get(self, mf_SpawnFX_Timer) <= 0.0f)
        {
            fn_FX_SpawnGround(me);
            Set(self, mf_SpawnFX_Timer, kSpawnInterval);
        }
    }
    const bool held = AI_Ani_HasSecondaryIndex(object) != 0 || AI_Act_TestItemFlags(object, kHoldItemFlag) != 0;
    // Only the kWaitHold bit changes; the other wait flags keep their values. It is worked out
    // anew on each pass, so a value set elsewhere lasts only until the next one.
    Set(self, mi_WaitFlags, held ? Get(self, mi_WaitFlags) | kWaitHold : Get(self, mi_WaitFlags) & ~kWaitHold);
    fn_Hits_Update(me);
    if (finalBoss)
    {
        fn_Navigation_Refresh(me);
    }
    fn_Navigation_UpdateState(me);
    AI_Dyn_SetFlags(object, kUpdateDynamics, 0);
    fn_FX_BeamFlare_Update(me);
    fn_FX_RadialBlur_Update(me);
    fn_FX_Flash_Update(me);
    // Path following and grid cells belong to the final fight, contact damage to the other modes;
    // a pass does one or the other.
    if (finalBoss)
    {
        fn_Navigation_FollowPath(me);
        fn_Navigation_PathDebugDisplay(me);
        fn_Navigation_UpdateRequest(me);
        fn_Grid_UpdateOccupiedCell(me);
    }
    else
    {
        ContactHurt(me, self, object);
    }
    if (const ObjRef target = Get(self, mo_Target); target != kNoObject)
    {
        // Comes before the destination is set, so a position that fn_SetTarget writes to
        // mv_Target_Position is used in the same pass.
        fn_SetTarget(me, target);
        // In state 999 the target is still set again, but the destination is left as it stands.
        if (Get(self, mi_State) != 999)
        {
            fn_SetDestination(me, Get(self, kUpkeepTargetPosition));
        }
        // The target's speed is sampled and smoothed only in the frames this call lets through,
        // while the target and destination above are handled on each pass.
        if (AI_Flow_EveryOtherFrame(object) != 0)
        {
            MATH_Vector speed{};
            AI_Dyn_GetSpeed(ObjectOf(target), &speed);
            fn_Target_SmoothSpeed(me, speed);
        }
    }
    return kGoOn;
}

} // namespace scripts::Morvek
