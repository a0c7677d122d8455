// The boss model's monitor on track 4 (orientation, animation speed, the music and scripted events due at
// its health thresholds, the fight manager's view of its state, the fall-out check) and its placement
// once its pose is taken (the look-at and the head's channels following the body's).
#include "scripts/enemies/boss_fights/sivrena_update.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_hurt.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_movement.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Sivrena
{
namespace
{
constexpr std::uint32_t kStillDynamics = 0x20000000;
constexpr float kFallOutHeight = 100.0f;
constexpr std::int32_t kDuelStart = 91;

// The duels already counted done when a fall-out makes the next one the deadly one.
std::int32_t DuelsDoneByFallOut(const AI_Instance* self)
{
    // For fights 0 and 1 this is one less than the number of duel thresholds that ThresholdTables
    // writes. Sivrena's fight 1 has four, so three are counted done and only the 0.004 one is
    // left.
    const std::int32_t fight = Get(self, mi_Fight);
    if (IsSivrena(self))
    {
        return fight == 0 ? 2 : fight == 1 ? 3 : 0;
    }
    if (IsTorveli(self))
    {
        return fight == 0 ? 2 : fight == 1 ? 1 : 0;
    }
    return 0;
}

// Ends the fight when the boss's height is no longer within 100 of the reference object's. It
// applies only online and only while that reference resolves.
void FallOutCheck(ObjRef me, AI_Instance* self)
{
    OBJ_GameObject* reference = ObjectOf(Get(self, mo_HeightReference));
    if (Get(self, mi_Mode) != kModeOnline || !reference)
    {
        return;
    }
    if (AI_Math_IsNear(PositionOf(RefOf(reference)).z, Get(self, mv_Nav_Position).z, kFallOutHeight) != 0)
    {
        return;
    }
    // The health and the finished duels are written before the action changes, so that action 91
    // starts with both already in place.
    fn_HP_Set(me, 0);
    for (std::int32_t i = 0; i < DuelsDoneByFallOut(self); ++i)
    {
        SetAt(self, mai_Duel_Done, i, 1);
    }
    fn_Action_Change(me, kDuelStart, -1, 1, 1);
}
} // namespace

// Runs on the current object and instance, and answers kGoOn on every path so that the track keeps
// running.
int bhv_Monitor()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    fn_Orientation_Update(me);
    fn_AnimSpeed_Update(me);
    if (Get(self, mi_Hurt_Kind) != 0)
    {
        fn_Hurt_Clear(me);
    }
    fn_Attachment_FollowUpdate(me);

    std::int32_t due = 0;
    fnb_Music_IsDue(me, &due);
    if (due != 0)
    {
        fn_Music_Execute(me);
    }
    due = 0;
    fnb_Relay_IsDue(me, &due);
    // The relay is held back at 4 percent of health or less: a ratio of 0.05 lets it through, 0.03
    // does not.
    if (due != 0 && Get(self, mf_HP_Ratio) > 0.04f)
    {
        fn_Relay_Send(me);
    }
    // State 161 keeps whatever look-at target was set for it; in other states the object in global
    // slot 0 is written again on each run.
    if (Get(self, mi_State) != 161)
    {
        Set(self, mo_LookAt_Target, RefOf(AI_Glob_GetObject(0)));
    }
    Enemies_FightManager::fn_Actor_SetParamA(Keys()[kFightManager], Get(self, mo_Now_Me), Get(self, mi_State));
    // Tested before the count goes up, so with a count that starts at 0 this happens on the second
    // run.
    if (Get(self, mi_FrameCount) == 1)
    {
        AI_Dyn_SetFlags(object, 0, kStillDynamics);
    }
    Set(self, mi_FrameCount, WrappingSum(Get(self, mi_FrameCount), 1));
    // Recorded before the fall-out check, so a health that the check sets to 0 still differs from
    // mi_HP_Previous afterwards.
    Set(self, mi_HP_Previous, Get(self, mi_HP));
    FallOutCheck(me, self);
    return kGoOn;
}

int bhv_Placement()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    // The look-at comes first so that the copies below pass on the body's channels as it left
    // them; in the other order the head would trail behind the body.
    fn_LookAt_Update(me, 0, Get(self, mo_LookAt_Channel), -2.09439f, 0.174533f, 0.349066f, 0.698132f);
    OBJ_GameObject* headNeck = ObjectOf(Get(self, mo_Head_Channel29));
    OBJ_GameObject* neck = ObjectOf(Get(self, mo_Head_Bone));
    if (headNeck && neck)
    {
        AI_Obj_CopyPlacement(headNeck, neck);
    }
    OBJ_GameObject* headTop = ObjectOf(Get(self, mo_Head_Channel30));
    OBJ_GameObject* top = ObjectOf(Get(self, mo_LookAt_Channel));
    if (headTop && top)
    {
        AI_Obj_CopyPlacement(headTop, top);
    }
    return kGoOn;
}

// Moves the animation speed towards its target by the rate times the frame time. From 1.0 towards
// 0.5 at a rate of 2 and a frame of 0.1 it goes to 0.8. Once the two are equal the ramp fields are
// zeroed and the speed is not sent again.
void fn_AnimSpeed_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    fn_AnimFrequency_Update(actor);
    const float weight = Get(self, mf_AnimFreq_RampWeight);
    if (Get(self, mf_AnimFreq_RampState) != weight)
    {
        // The ramp heads for its weight while the rate is below the ramp's maximum and falls back
        // towards 0 once the rate has reached it.
        const float toward = Get(self, mf_AnimFreq_Rate) < Get(self, mf_AnimFreq_RampMax) ? weight : 0.0f;
        Set(self, mf_AnimFreq_RampState, AI_Math_Lerp(Get(self, mf_AnimFreq_RampState), toward, 0.2f * dt));
    }
    fn_AnimFrequency_Update(actor);
    const float current = Get(self, mf_AnimSpeed_Current);
    const float target = Get(self, mf_AnimSpeed_Target);
    if (current == target)
    {
        for (const Var<float> v :
             {mf_AnimFreq_Rate, mf_AnimFreq_RampMax, mf_AnimFreq_RampState, mf_AnimFreq_RampWeight})
        {
            Set(self, v, 0.0f);
        }
        return;
    }
    const float step = Get(self, mf_AnimFreq_Rate) * dt;
    // The min and max stop the step at the target itself, so the exact comparison above can become
    // true and end the ramp.
    const float next = current < target ? std::min(target, current + step) : std::max(target, current - step);
    Set(self, mf_AnimSpeed_Current, next);
    AI_Ani_SetSpeed(frame.object(), 0, next);
}

} // namespace scripts::Sivrena
