/*
 * Gathers what the actor knows of itself and its target into instance variables. fn_Self_Refresh
 * writes the position and forward vector from which the target record, the side tests and the
 * neighbouring cells are worked out, so it has to run before fn_Target_Set in a frame. A change of
 * target made through fn_Target_Set also updates the fight manager and the registered target. The
 * layout part builds on that record: it asks for a slot round the target and derives the turn
 * values from the slot and the target direction.
 */
#include "scripts/enemies/horde/horde_target.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_navigation.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kAllResults = 63;

// The exact comparison is enough because a cleared vector is written as plain zeros.
bool TargetIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Forward crossed with up: a forward of (0, 1, 0) gives (1, 0, 0). The result is one unit long
// only when forward is level.
MATH_Vector Right(const AI_Instance* self)
{
    return COL_Cross(Get(self, mv_Forward), MATH_Vector{0.0f, 0.0f, 1.0f});
}

std::int32_t CellAt(const MATH_Vector& p)
{
    return AI_Grid_GetCellAtPoint(&p);
}

// A history of samples: shifted down by one, the sample last; the mean (the sum times the factor) kept.
template <class Run>
void Push(AI_Instance* self, Run history, Var<MATH_Vector> mean, float factor, const MATH_Vector& sample)
{
    const auto count = static_cast<std::int64_t>(history.count);
    // The sum starts with the new sample and adds entries 1 and up as they move down, so the
    // oldest drops out. Six entries of 2 and a sample of 8 give (5 * 2 + 8) / 6 = 3. The factor
    // has to be one over the number of entries.
    MATH_Vector sum = sample;
    for (std::int64_t i = 0; i + 1 < count; ++i)
    {
        const MATH_Vector next = GetAt(self, history, i + 1);
        SetAt(self, history, i, next);
        sum = COL_Add(sum, next);
    }
    SetAt(self, history, count - 1, sample);
    Set(self, mean, COL_Mul(sum, factor));
}

// The fight manager's record of whom the actor attacks follows the target.
void TellFightManager(const AI_Instance* self, ObjRef previous, ObjRef target)
{
    const ObjRef fight = Keys()[kFightManager];
    const ObjRef me = Get(self, mo_Self);
    const ObjRef registered = Get(self, mo_RegisteredTarget);
    // Brings the manager in line first when mo_Target no longer matches what was registered. With
    // A registered, B as the previous target and C as the new one, A is released and B set here,
    // then B is released and C set below.
    if (registered != previous)
    {
        if (registered != kNoObject)
        {
            Enemies_FightManager::fn_Actor_ReleaseTarget(fight, registered, me);
        }
        if (previous != kNoObject)
        {
            Enemies_FightManager::fn_Actor_SetTarget(fight, previous, me);
        }
    }
    // An unchanged target sends nothing. A cleared one skips fn_Actor_SetTarget but is still
    // passed to fn_Actor_SetParamB.
    if (target != previous)
    {
        if (previous != kNoObject)
        {
            Enemies_FightManager::fn_Actor_ReleaseTarget(fight, previous, me);
        }
        if (target != kNoObject)
        {
            Enemies_FightManager::fn_Actor_SetTarget(fight, target, me);
        }
        Enemies_FightManager::fn_Actor_SetParamB(fight, me, target);
    }
}
} // namespace

void fn_Target_Set(ObjRef actor, ObjRef target)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef previous = Get(self, mo_Target);
    // The stored position, not the engine's: the distances below are only as fresh as the last
    // fn_Self_Refresh.
    const MATH_Vector here = Get(self, mv_Position);
    if (OBJ_GameObject* t = ObjectOf(target))
    {
        MATH_Vector at{};
        MATH_Vector sight{};
        AI_Obj_GetPosition(t, &at);
        AI_Obj_GetSight(t, &sight);
        Set(self, mv_TargetPos, at);
        Set(self, mv_TargetSight, sight);
        const MATH_Vector to = COL_Sub(at, here);
        const MATH_Vector from = COL_Sub(here, at);
        Set(self, mv_ToTarget, to);
        Set(self, mv_TargetDirXY, FlatUnit(to));
        Set(self, mv_TargetDir, Unit(to));
        Set(self, mv_FromTarget, from);
        Set(self, mv_FromTargetDirXY, FlatUnit(from));
        Set(self, mv_FromTargetDir, Unit(from));
        const MATH_Vector smooth = Get(self, mv_FromTargetSmooth);
        // A zero vector means there is nothing to smooth from, so the value starts at the current
        // offset. After that it closes a share of the gap equal to the frame time: with a gap of
        // 10 and a frame of 0.1 s it moves by 1.
        Set(self, mv_FromTargetSmooth,
            TargetIsZero(smooth) ? from : COL_Add(smooth, COL_Mul(COL_Sub(from, smooth), AI_Time_GetFrameTime())));
        // Coming from no target, the whole history is filled with the present speed, so the mean
        // is right at once and need not climb from zero. A change from one target to another keeps
        // the history.
        if (previous == kNoObject)
        {
            MATH_Vector velocity{};
            AI_Dyn_GetSpeed(t, &velocity);
            fn_TargetVelocity_Reset(actor, velocity);
        }
    }
    else
    {
        // With no object behind the reference, the whole record is zeroed so that no reader works
        // with the last target's place. The zero in mv_FromTargetSmooth also makes the smoothing
        // start afresh.
        for (auto v : {mv_TargetPos, mv_TargetSight, mv_ToTarget, mv_TargetDirXY, mv_TargetDir, mv_FromTarget,
                       mv_FromTargetDirXY, mv_FromTargetDir, mv_FromTargetSmooth})
        {
            Set(self, v, MATH_Vector{});
        }
        if (previous != kNoObject)
        {
            fn_TargetVelocity_Reset(actor, {});
        }
    }
    // Has to come before the two writes below: it reads mo_RegisteredTarget to learn what the
    // manager was last told.
    TellFightManager(self, previous, target);
    Set(self, mo_Target, target);
    Set(self, mo_RegisteredTarget, target);
}

void fn_Self_Refresh(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    MATH_Vector at{};
    MATH_Vector forward{};
    AI_Obj_GetPosition(object, &at);
    AI_Obj_GetSight(object, &forward);
    Set(self, mv_Position, at);
    Set(self, mv_Forward, forward);
    // The own mark would read as an obstacle round the actor.
    fn_Cell_Release(actor);
    const MATH_Vector right = Right(self);
    // The neighbours lie one right or forward vector from the actor's position, so a vector that
    // is not level reaches a shorter way across the ground.
    Set(self, mi_Cell_Here, CellAt(at));
    Set(self, mi_Cell_SideA, CellAt(COL_Add(at, right)));
    Set(self, mi_Cell_SideB, CellAt(COL_Sub(at, right)));
    Set(self, mi_Cell_Ahead, CellAt(COL_Add(at, forward)));
    Set(self, mi_Cell_Behind, CellAt(COL_Sub(at, forward)));
    MATH_Vector velocity{};
    AI_Dyn_GetSpeed(object, &velocity);
    // The own history holds nine tenths of the measured speed, and mv_AttackShift is therefore a
    // mean of those reduced samples.
    fn_Velocity_Record(actor, COL_Mul(velocity, 0.9f));
    std::int32_t blocked = 0;
    fni_Side_IsBlocked(actor, &blocked, 1);
    Set(self, mb_AheadBlocked, blocked);
    // The mark returns only after the last cell test; set earlier, it could count as an obstacle
    // in the test of the way ahead.
    fn_Cell_Mark(actor);
}

// The factor is one sixth, to match the six entries; a history of another length needs another
// factor.
void fn_Velocity_Record(ObjRef actor, const MATH_Vector& velocity)
{
    Procedure frame(actor, kModel);
    Push(frame.instance(), mav_VelocityHistory, mv_AttackShift, 0.16666667f, velocity);
}

// With every entry equal, the mean is the value itself, so it is written without summing.
void fn_TargetVelocity_Reset(ObjRef actor, const MATH_Vector& velocity)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(mav_TargetVelocityHistory.count); ++i)
    {
        SetAt(self, mav_TargetVelocityHistory, i, velocity);
    }
    Set(self, mv_AttackOffset, velocity);
}

// A factor of 0.1 turns the sum of the ten entries into their mean.
void fn_TargetVelocity_Record(ObjRef actor, const MATH_Vector& velocity)
{
    Procedure frame(actor, kModel);
    Push(frame.instance(), mav_TargetVelocityHistory, mv_AttackOffset, 0.1f, velocity);
}

// The answer is written as 0 before the checks, so a missing instance or another value of which
// reads as not blocked.
void fni_Side_IsBlocked(ObjRef actor, std::int32_t* out, std::int32_t which)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || (which != 1 && which != 2))
    {
        return;
    }
    const MATH_Vector forward = Get(self, mv_Forward);
    const MATH_Vector p = COL_Add(Get(self, mv_Position), which == 1 ? forward : COL_Mul(forward, -1.0f));
    const MATH_Vector right = Right(self);
    // Both sides are tried before the middle, and the first free cell ends the search with 0; only
    // three occupied cells give 1.
    for (const MATH_Vector& point : {COL_Sub(p, right), COL_Add(p, right), p})
    {
        std::int32_t free = 0;
        Disciple::fnb_Grid_IsCellFree(actor, &free, CellAt(point));
        if (free != 0)
        {
            return;
        }
        if (Get(self, mb_Debug) != 0)
        {
            Diag_Hook("Horde:: blocked", {point.x, point.y, point.z});
        }
    }
    *out = 1;
}

void fn_Layout_Query(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef target = Get(self, mo_Target);
    if (!self || target == kNoObject)
    {
        return;
    }
    const common::LayoutSlot slot =
        common::LayoutSlot_Find(Keys()[kCombatManager], target, Get(self, mo_Self), kAllResults);
    Set(self, mi_Layout_Slot, slot.slot);
    // Without a slot the destination is zeroed, while mf_Layout_ResultB keeps its earlier value.
    if (slot.slot == -1)
    {
        Set(self, mv_Dest_Snapped, MATH_Vector{});
        return;
    }
    Set(self, mv_Dest_Snapped, slot.centre);
    Set(self, mf_Layout_ResultB, static_cast<float>(slot.resultB));
}

void fn_Layout_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::uint32_t down = Get(self, mfn_Behaviour_Down);
    // The test for 0 keeps an unset variable from matching a track that runs no function.
    const bool runsDown = down != 0 && ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)) == down;
    if (!self || Get(self, mo_Target) == kNoObject || runsDown || CinematicRunning() || Get(self, mi_Surface) != 1)
    {
        return;
    }
    if (Get(self, mf_Layout_Timer) >= 0.0f)
    {
        fn_Layout_Query(actor);
        if (Get(self, mi_Layout_Slot) == -1)
        {
            // A positive timer marks the missing slot and lets the idle at the end of the
            // procedure start.
            Set(self, mf_Layout_Timer, 2.0f);
        }
    }
    if (Get(self, mi_Layout_Slot) == 0)
    {
        // From the slot's centre to the target. Its dot product with the actor's own direction to
        // the target is 1 when, on level ground, the actor stands on the slot's side, 0 a quarter
        // turn away and -1 on the far side.
        const MATH_Vector b = COL_Sub(Get(self, mv_TargetPos), Get(self, mv_Dest_Snapped));
        if (b.x != 0.0f || b.y != 0.0f)
        {
            const MATH_Vector u = FlatUnit(b);
            Set(self, mf_Turn_Dot, COL_Dot(u, Get(self, mv_TargetDir)));
            Set(self, mv_Turn_Cross, COL_Cross(u, Get(self, mv_TargetDir)));
        }
        else
        {
            // The slot's centre lies on the target, so there is no direction to normalise; fixed
            // values take its place.
            Set(self, mf_Turn_Dot, 0.0f);
            Set(self, mv_Turn_Cross, MATH_Vector{0.0f, 1.0f, 0.0f});
        }
        // At 0 the slot is still asked for in the next frame, but the idle below stays off because
        // it needs a timer above 0.
        Set(self, mf_Layout_Timer, 0.0f);
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    const bool standing = (state >= 50 && state <= 53) || (state >= 150 && state <= 299);
    // The idle waits for the current action to end, so it cuts nothing short, and it leaves the
    // states 50 to 53 and 150 to 299 alone.
    if (Get(self, mf_Layout_Timer) > 0.0f && !standing && AI_Act_IsActionEnded(frame.object()) != 0)
    {
        fn_Action_Set(actor, 23, -1, 1, 1);
    }
}

} // namespace scripts::Horde
