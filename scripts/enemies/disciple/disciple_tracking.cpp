// What the Disciple knows of itself and its target each frame: position, sight, the five cells round it,
// its speed history, the vectors to and from its target with the fight manager's registration, and the
// instant turn toward an object.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"

namespace scripts::Disciple
{
namespace
{
std::int32_t CellAt(const MATH_Vector& p)
{
    return AI_Grid_GetCellAtPoint(&p);
}

MATH_Vector SpeedOf(ObjRef object)
{
    MATH_Vector speed{};
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        AI_Dyn_GetSpeed(o, &speed);
    }
    return speed;
}

// Reads v_Position, so fn_Self_Update has to have run first in the frame. When the target's object
// is gone, its position and sight stay zero and the vectors are measured to the world origin.
void SetTargetVectors(AI_Instance* self, ObjRef target)
{
    MATH_Vector position{};
    MATH_Vector sight{};
    if (OBJ_GameObject* t = ObjectOf(target))
    {
        AI_Obj_GetPosition(t, &position);
        AI_Obj_GetSight(t, &sight);
    }
    const MATH_Vector here = Get(self, v_Position);
    const MATH_Vector to = COL_Sub(position, here);
    const MATH_Vector from = COL_Sub(here, position);
    Set(self, v_TargetPosition, position);
    Set(self, v_TargetSight, sight);
    Set(self, v_ToTarget, to);
    Set(self, v_ToTargetXY, FlatUnit(to));
    Set(self, v_ToTargetUnit, Unit(to));
    Set(self, v_ApproachOffset, from);
    Set(self, v_FromTargetXY, FlatUnit(from));
    Set(self, v_FromTargetUnit, Unit(from));
}

// v_FromTargetSmooth is cleared along with the vectors written above, so that fn_Target_Set starts
// the smoothing afresh on the next target.
void ClearTargetVectors(AI_Instance* self)
{
    for (auto v : {v_TargetPosition, v_TargetSight, v_ToTarget, v_ToTargetXY, v_ToTargetUnit, v_ApproachOffset,
                   v_FromTargetXY, v_FromTargetUnit, v_FromTargetSmooth})
    {
        Set(self, v, MATH_Vector{});
    }
}
} // namespace

// May run more than once in a frame: fn_Sight_SetToward calls it again after a turn. Position,
// sight and cells are then refreshed, while the speed sample and the blocked test are taken once
// for each frame stamp.
void fn_Self_Update(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    MATH_Vector here{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(object, &here);
    AI_Obj_GetSight(object, &sight);
    Set(self, v_Position, here);
    Set(self, v_Sight, sight);
    // The cell lookups and the blocked test run between this restore and fn_Grid_MarkCell; keep
    // them inside the pair, so that they read the grid without the Disciple's own mark.
    fn_Grid_RestoreCell(me);
    const MATH_Vector side = SideOf(sight);
    Set(self, mi_Grid_CellUnder, CellAt(here));
    Set(self, mi_Grid_CellRight, CellAt(COL_Add(here, side)));
    Set(self, mi_Grid_CellLeft, CellAt(COL_Sub(here, side)));
    Set(self, mi_Grid_CellAhead, CellAt(COL_Add(here, sight)));
    Set(self, mi_Grid_CellBehind, CellAt(COL_Sub(here, sight)));
    const std::int32_t stamp = Get(self, mi_FrameStamp);
    if (Get(self, mi_SelfStamp) != stamp)
    {
        fn_Speed_AddSample(me, COL_Mul(SpeedOf(me), 0.9f));
        std::int32_t blocked = 0;
        // Has to follow the writes of v_Position and v_Sight, which it reads back from the
        // instance.
        fni_Grid_IsBlockedAhead(me, &blocked, 1);
        Set(self, mi_Grid_BlockedAhead, blocked);
    }
    fn_Grid_MarkCell(me);
    Set(self, mi_SelfStamp, stamp);
}

void fn_Speed_AddSample(ObjRef me, const MATH_Vector& sample)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The factor is one sixth, so it has to change together with the number of samples AddSample
    // sums.
    Set(self, v_SpeedMean, COL_Mul(AddSample(self, v_SpeedHistory, sample), 0.16666667f));
}

// Blocked means that all three cells in a row are taken: the middle one and its two neighbours.
// From (0, 0) facing (1, 0), side 1 tests (1, 1), (1, -1) and (1, 0); side 2 tests the matching
// row behind. One free cell gives 0, as does another side value.
void fni_Grid_IsBlockedAhead(ObjRef me, std::int32_t* out, std::int32_t side)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (side != 1 && side != 2)
    {
        return;
    }
    const MATH_Vector sight = Get(self, v_Sight);
    const MATH_Vector here = Get(self, v_Position);
    const MATH_Vector p = side == 1 ? COL_Add(here, sight) : COL_Sub(here, sight);
    const MATH_Vector s = SideOf(sight);
    for (const MATH_Vector& q : {COL_Sub(p, s), COL_Add(p, s), p})
    {
        if (common::CellFreeAt(q))
        {
            return;
        }
        if (Get(self, mi_DebugDisplay) != 0)
        {
            Diag_Hook("Disciple:: blocked cell ahead", {q.x, q.y, q.z});
        }
    }
    *out = 1;
}

// Called with the unchanged target too, which refreshes the vectors each time; the manager calls
// are made only when the target or its registration differs.
void fn_Target_Set(ObjRef me, ObjRef target)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef old = Get(self, o_Target);
    const bool newFrame = Get(self, mi_TargetStamp) != Get(self, mi_FrameStamp);
    if (target != kNoObject)
    {
        SetTargetVectors(self, target);
        if (newFrame)
        {
            const MATH_Vector offset = Get(self, v_ApproachOffset);
            const MATH_Vector smooth = Get(self, v_FromTargetSmooth);
            MATH_Vector blended = offset;
            if (!IsZero(smooth))
            {
                // Covers half the angle that is left: an offset that jumps from (1, 0, 0) to (0,
                // 1, 0) is first smoothed to about (0.71, 0.71, 0). A second call in the same
                // frame would turn it further, hence the test of newFrame.
                AI_Vec_Slerp(&smooth, &offset, 0.5f, &blended);
            }
            Set(self, v_FromTargetSmooth, blended);
            if (old == kNoObject)
            {
                // With no earlier target the history holds nothing of this one, so it is filled
                // with its speed. A change from one target straight to another keeps the old
                // samples.
                fn_LeadHistory_Fill(me, SpeedOf(target));
            }
        }
    }
    else
    {
        ClearTargetVectors(self);
        if (newFrame && old != kNoObject)
        {
            fn_LeadHistory_Fill(me, MATH_Vector{});
        }
    }
    const ObjRef fight = Keys()[kFightManager];
    const ObjRef self_ = Get(self, o_Me);
    const ObjRef registered = Get(self, o_Target_Registered);
    // If o_Target was changed without the manager being told, the registration is first moved onto
    // the old target, so that the release below matches what is registered.
    if (registered != old)
    {
        if (registered != kNoObject)
        {
            Enemies_FightManager::fn_Actor_ReleaseTarget(fight, registered, self_);
        }
        if (old != kNoObject)
        {
            Enemies_FightManager::fn_Actor_SetTarget(fight, old, self_);
        }
    }
    if (target != old)
    {
        if (target == kNoObject)
        {
            // Tests the reference and not the object, so a target whose object is already gone is
            // released as well.
            if (old != kNoObject)
            {
                Enemies_FightManager::fn_Actor_ReleaseTarget(fight, old, self_);
            }
            Enemies_FightManager::fn_Actor_SetParamB(fight, self_, kNoObject);
        }
        else
        {
            if (ObjectOf(old))
            {
                Enemies_FightManager::fn_Actor_ReleaseTarget(fight, old, self_);
            }
            Enemies_FightManager::fn_Actor_SetTarget(fight, target, self_);
            Enemies_FightManager::fn_Actor_SetParamB(fight, self_, target);
        }
    }
    Set(self, mi_TargetStamp, Get(self, mi_FrameStamp));
    Set(self, o_Target, target);
    Set(self, o_Target_Registered, target);
}

void fn_Sight_SetToward(ObjRef me, ObjRef toward, float blend, std::int32_t lineOnly)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    if (Get(self, mi_DebugDisplay) != 0)
    {
        Diag_Hook("Set Sight: Force Instant = Actor", {static_cast<float>(toward)});
    }
    if (toward == kNoObject)
    {
        return;
    }
    common::InstantTurn turn{Get(self, v_Position), Get(self, v_Sight), {}, blend, lineOnly != 0, false};
    fnv_SpeedMean_Get(me, &turn.velocity);
    MATH_Vector d{};
    MATH_Vector world{};
    if (common::fnb_Turn_Instant(
            object, turn, PositionOf(toward), &d, &world,
            "AI Error: Worst Error - The Z Should always be Positive, otherwise we can get a bad sight"))
    {
        Talvan::fn_SetSpeed(me, world);
    }
    MATH_Vector now{};
    AI_Obj_GetSight(object, &now);
    Set(self, v_Sight, now);
    fn_Sight_SetWanted(me, d, 0);
    Set(self, f_PauseTimer, 0.0f);
    Set(self, f_TurnStep, 0.0f);
    // The cells ahead and beside were found with the old sight and are looked up again here; the
    // target is then set again from the fresh position.
    fn_Self_Update(me);
    if (const ObjRef target = Get(self, o_Target); target != kNoObject)
    {
        fn_Target_Set(me, target);
    }
}

} // namespace scripts::Disciple
