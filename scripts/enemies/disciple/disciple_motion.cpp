// The Disciple's motion track, run every frame after the behaviour tracks: it steers and turns the
// Disciple, ramps its animation speed, forgets the frame's hurt, keeps its collision zones in shape, tells
// the fight manager its state, marks its grid cell, and kills a Disciple fallen far from its location.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Disciple
{
namespace
{
// Runs the steps of the motion track in a fixed order on the current instance, then counts the
// frame and tests for a fall. Animation speed passes through shared fields: a change of action
// recomputes base, target and current frequency, and the ramp then moves the current one toward
// the target, scaled by frame time. Hurt data lasts until this track clears it, so code that needs
// it must read it earlier in the frame.
constexpr std::uint32_t kFirstFrameDynamics = 0x20000000;

// The frequency one step of the ramp's rate closer to the target, never past it.
float Toward(float value, float target, float step)
{
    // From 1.0 to 1.5 in steps of 0.2 this gives 1.2, then 1.4, then exactly 1.5 through std::min.
    // That exact landing is what lets the equality test in fn_AnimFreq_Update end the ramp. The
    // step must not be negative.
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}
} // namespace

void fn_AnimFreq_TrackAction(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    const std::int32_t item = AI_Act_GetActionItem(object);
    float ratio = 1.0f;
    // -1 in both fields marks that no action has been tracked yet, so the speed is taken from the
    // animation and the ratio stays 1.
    if (Get(self, mi_LastAction) == -1 && Get(self, mi_LastActionItem) == -1)
    {
        Set(self, f_AnimFreq, AI_Ani_GetSpeed(object, 0));
    }
    else if (action == Get(self, mi_LastAction) && item == Get(self, mi_LastActionItem))
    {
        return;
    }
    else
    {
        // Carries the current slowdown or speed-up over to the new action, so it must be read
        // before the base is replaced. With base 2 and frequency 1 the ratio is 0.5; a new base of
        // 3 then starts at 1.5, and a factor of 0.8 puts the target at 2.4.
        ratio = Get(self, f_AnimFreq) / Get(self, f_AnimFreq_Base);
    }
    Set(self, mi_LastAction, action);
    Set(self, mi_LastActionItem, item);
    const float base = AI_Ani_GetSpeed(object, 0);
    Set(self, f_AnimFreq_Base, base);
    Set(self, f_AnimFreq_Target, base * Get(self, f_AnimFreq_Factor));
    Set(self, f_AnimFreq, base * ratio);
    // fn_AnimFreq_Update returns early when the frequency is on target, without setting the
    // animation's speed, so that case has to be applied here.
    if (Get(self, f_AnimFreq_Target) == Get(self, f_AnimFreq))
    {
        AI_Ani_SetSpeed(object, 0, Get(self, f_AnimFreq));
    }
    // Written as a negated comparison so that NaN is reported along with zero and negative values.
    if (!(Get(self, f_AnimFreq) > 0.0f))
    {
        Diag_Hook("AI Error: The Action Item Frequency is INVALID. Tell Someone");
    }
}

void fn_AnimFreq_Update(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    // Must come first: the ramp below needs the target and frequency of the action playing now.
    fn_AnimFreq_TrackAction(me);
    const float dt = AI_Time_GetFrameTime();
    const float rate = Get(self, f_AnimFreq_Rate);
    const float ramp = Get(self, f_AnimFreq_Ramp);
    float speed = Get(self, f_AnimFreq_Speed);
    float accel = Get(self, f_AnimFreq_Accel);
    if (accel != ramp)
    {
        // The acceleration eases toward the ramp value while the speed is below its rate and
        // toward zero while above it; at the rate it takes the ramp value directly.
        accel = speed < rate   ? AI_Math_Lerp(accel, ramp, 0.2f * dt)
                : speed > rate ? AI_Math_Lerp(accel, 0.0f, 0.2f * dt)
                               : ramp;
    }
    Set(self, f_AnimFreq_Accel, accel);
    if (speed == rate && accel != ramp)
    {
        Set(self, f_AnimFreq_Accel, 0.0f);
        Set(self, f_AnimFreq_Ramp, 0.0f);
    }
    // Settled: a rate above its goal comes down to the goal at once.
    speed = speed < rate ? std::min(speed + Get(self, f_AnimFreq_Accel), rate) : std::min(speed, rate);
    Set(self, f_AnimFreq_Speed, speed);
    const float target = Get(self, f_AnimFreq_Target);
    // On arrival the whole ramp is zeroed, so the next change needs its rate and ramp set anew.
    // With a rate of 0 and a frequency off target, the step is 0 and the frequency holds.
    if (Get(self, f_AnimFreq) == target)
    {
        Set(self, f_AnimFreq_Accel, 0.0f);
        Set(self, f_AnimFreq_Ramp, 0.0f);
        Set(self, f_AnimFreq_Speed, 0.0f);
        Set(self, f_AnimFreq_Rate, 0.0f);
        return;
    }
    const float frequency = Toward(Get(self, f_AnimFreq), target, speed * dt);
    Set(self, f_AnimFreq, frequency);
    AI_Ani_SetSpeed(object, 0, frequency);
}

void fn_Hurt_ClearInfo(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The kind is the mark that a hurt is recorded. Code that fills the other fields must set it
    // too, or they are not cleared here.
    if (!self || Get(self, mi_Hurt_Kind) == 0)
    {
        return;
    }
    for (const Var<std::int32_t> field :
         {mi_Hurt_Kind, mi_Hurt_Source, mi_Hurt_Power, mi_Hurt_Direction, mi_Hurt_BitsA19, mi_Hurt_BitsA14,
          mi_Hurt_Flags, mi_Hurt_BitsB19, mi_Hurt_Extra})
    {
        Set(self, field, 0);
    }
    // Rank rests at 1, not 0, which is why it is kept out of the loop.
    Set(self, mi_Hurt_Rank, 1);
    Set(self, o_Hurt_Sender, kNoObject);
    Set(self, o_Hurt_Object, kNoObject);
    Set(self, v_Hurt_Position, MATH_Vector{});
    Set(self, v_Hurt_Direction, MATH_Vector{});
    Set(self, f_Hurt_Damage, 0.0f);
}

void fn_Zone_Update(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    const std::int32_t far = Get(self, mi_ZoneBits_Far);
    OBJ_GameObject* main = AI_Glob_GetObject(0);
    // The distance is squared, so 2.25 means 1.5 units on the ground plane.
    if (far != 0 && main && AI_Obj_GetDistanceSqXY(object, main) > 2.25f)
    {
        AI_Col_ChangeZoneMaskA(object, far, 0);
    }
    // Both low mask bits have to be set before zone 1 is recentred.
    if ((AI_Col_GetZoneMaskA(object) & 0x3) != 0x3)
    {
        return;
    }
    const MATH_Vector position = Get(self, v_Position);
    MATH_Vector centre1{};
    MATH_Vector centre0{};
    AI_Col_GetZoneWorldCenter(object, 1, &centre1);
    AI_Col_GetZoneWorldCenter(object, 0, &centre0);
    const MATH_Vector offset1 = COL_Sub(centre1, position);
    const MATH_Vector offset0 = COL_Sub(centre0, position);
    MATH_Vector local1{};
    MATH_Vector local0{};
    // The position was subtracted first because a direction is rotated but not shifted.
    AI_Obj_DirToLocal(object, &offset1, &local1);
    AI_Obj_DirToLocal(object, &offset0, &local0);
    const float size1 = AI_Col_GetZoneSize(object, 1);
    const float size0 = AI_Col_GetZoneSize(object, 0);
    // x and y go back as they were; only the height moves. With sizes 1.0 and 0.5 and local
    // heights 1.0 and 0.6, the first term is 1.7 - 0.5 + 1.0 = 2.2, and going 0.35 of the way to
    // 0.6 gives 1.64.
    AI_Col_SetZoneCenter(object, 1,
                         {local1.x, local1.y, AI_Math_Lerp(1.7f * size1 - size0 + local1.z, local0.z, 0.35f)});
}

int bhv_Motion()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    fn_Steer_Update(me);
    // The wanted sight has to be set before fn_Sight_Turn, which would otherwise work from the
    // previous one.
    fn_Sight_SetWanted(me, Get(self, v_Airborne_Vector), 0);
    fn_Sight_Turn(me);
    fn_AnimFreq_Update(me);
    fn_Hurt_ClearInfo(me);
    fn_Zone_Update(me);
    Enemies_FightManager::fn_Actor_SetParamA(Keys()[kFightManager], Get(self, o_Me), Get(self, mi_State));
    // True on the second pass after the stamp was 0, because the first pass only raises it to 1.
    if (Get(self, mi_FrameStamp) == 1)
    {
        AI_Dyn_SetFlags(object, 0, kFirstFrameDynamics);
    }
    Set(self, mi_FrameStamp, WrappingSum(Get(self, mi_FrameStamp), 1));
    Set(self, mi_HP_ThresholdReached, 0);
    fn_Grid_MarkCell(me);
    // Without a location there is no height to fall from: the test would measure from the origin.
    const ObjRef location = Get(self, o_Location);
    // The mi_Dead test keeps fn_Die from being called again for a Disciple already marked dead.
    // Only height is compared, so distance along the ground does not kill.
    if (Get(self, mi_Dead) == 0 && ObjectOf(location) &&
        AI_Math_IsNear(PositionOf(location).z, Get(self, v_Position).z, 100.0f) == 0)
    {
        fn_Die(me, 15, 0.0f);
    }
    return kGoOn;
}

} // namespace scripts::Disciple
