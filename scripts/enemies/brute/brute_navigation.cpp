// The Brute's navigation (track 2): walking toward the player, following a grid path, turning on the spot
// and charging; the charge test, the probe of the way ahead that bends the Brute's direction round walls,
// and the navigation request that plans a new path.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cmath>

namespace scripts::Brute
{
namespace
{
// Each run of the track carries out one movement state: 13 walks straight at the player, 14
// follows the planned path, 15 turns on the spot, 16 charges and 17 ends the charge.
// bhv_Navigation calls ChooseWay when mi_State lies outside 10 to 20, and the handlers leave the
// next state in mi_State. The walk and the charge probe the way ahead with FindFreeDirection,
// which bends mv_Sight_Wanted away from blocked cells and sets mi_Nav_NeedPath when a path must be
// planned. Path entries run down toward the goal in entry 0, and an index of -1 means no path.
constexpr float kFarSq = 30.0f;
constexpr float kFightSq = 80.0f;
constexpr float kFrontCone = 0.707107f;
// Cosine of 150 degrees: for unit vectors, a dot product below it means within 30 degrees of
// straight back.
constexpr float kBackLimit = -0.866025f;
// The 5 x 5 block of cells round a probed point.
constexpr float kBlockRadius = 1.9f;
constexpr std::int32_t kBlockCells = 25;

bool PathUsable(ObjRef me)
{
    std::int32_t valid = 0;
    fni_Path_IsValid(me, &valid);
    return valid != 0;
}

bool Idle(ObjRef me)
{
    std::int32_t idle = 0;
    fni_FightManager_IsIdle(me, &idle);
    return idle != 0;
}

// The call does more than answer. It resets mi_Nav_NeedPath, may turn mv_Sight_Wanted and may
// clear the path, so it matters even where the result is dropped, as in ChargeEnd.
bool Free(ObjRef me, const AI_Instance* self, float length)
{
    std::int32_t free = 0;
    fni_Navigation_FindFreeDirection(me, &free, COL_Mul(Get(self, mv_Sight), length));
    return free != 0;
}

bool IsTurn(std::int32_t a)
{
    return InRange(a, 86, 93);
}

std::int32_t Sector(ObjRef me, const MATH_Vector& point)
{
    std::int32_t sector = 0;
    fni_Direction_GetSector(me, &sector, point);
    return sector;
}

// The idle action matches the foot side, 3 for side 1 and 2 for side 0. Callers test for both
// before calling where a running idle must not be restarted.
void Idle2(ObjRef me, AI_Instance* self)
{
    fn_Action_Set(me, Get(self, mi_Foot_Side) != 0 ? 3 : 2, -1);
}

// The walk and stop choice toward the current aim: a quarter or half turn toward the enemy when it lies
// aside, then the walk (side 0) or the stop on side 1.
void WalkOrTurn(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t a)
{
    // A turn in progress is left to finish before another is chosen.
    if (!IsTurn(a))
    {
        const std::int32_t sector = Sector(me, PositionOf(Get(self, mo_Enemy)));
        const std::int32_t side = Get(self, mi_Foot_Side) != 0 ? 1 : 0;
        std::int32_t turn = -1;
        if (sector == 5 || sector == 6)
        {
            turn = 87;
        }
        else if (sector == 9 || sector == 10)
        {
            turn = 89;
        }
        else if (sector == 11)
        {
            turn = 91;
        }
        if (turn != -1)
        {
            // The turn actions come in pairs by foot side: sector 9 with side 1 gives 89 + 1 = 90,
            // sector 5 with side 0 gives 87. The action is read back so that the tests below see
            // the new turn.
            fn_Action_Set(me, turn + side, -1);
            a = AI_Act_GetAction(object);
        }
        fn_Turn_Enable(me, 1);
    }
    const bool ended = Ended(object);
    // A running turn or walk is left alone. The next step is chosen when either has ended, or at
    // once from any other action.
    if ((IsTurn(a) && ended) || (!IsTurn(a) && a != 97) || (a == 97 && ended))
    {
        if (Get(self, mi_Foot_Side) != 0)
        {
            if (a != 161)
            {
                fn_Action_Set(me, 161, -1);
            }
            else if (ended)
            {
                // Side 1 needs the stop 161 first; its end changes the side to 0, and a later run
                // then starts the walk 97.
                Set(self, mi_Foot_Side, 0);
            }
        }
        else
        {
            fn_Action_Set(me, 97, -1);
        }
    }
}

bool EnemyBehindCharge(const AI_Instance* self)
{
    const MATH_Vector home = Get(self, mv_Home);
    const MATH_Vector enemy = PositionOf(Get(self, mo_Enemy));
    const MATH_Vector d = FlatUnit({enemy.x - home.x, enemy.y - home.y, 0.0f});
    const MATH_Vector s = Get(self, mv_Sight);
    // A negative dot product means the enemy lies more than 90 degrees off the sight, with height
    // left out.
    return d.x * s.x + d.y * s.y < 0.0f;
}

// State 13; true when it ended the run (reset).
bool WalkTowardPlayer(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t a)
{
    if (Get(self, mi_Path_Index) > 0)
    {
        Diag_Hook("Brute::bhv_Navigation: walking with a path");
    }
    fn_Sight_SetTarget(me, PositionOf(Get(self, mo_Target)));
    // The probe must come before mi_Nav_NeedPath is read below, because it rewrites that field.
    const bool free = Free(me, self, 3.8f);
    bool moving = false;
    bool decide = true;
    if (a == 79 || IsTurn(a) || a == 161)
    {
        decide = Ended(object);
    }
    else if (a == 97)
    {
        const float r = Progress(object);
        // The walk can be left at two points of its cycle, and the foot side is recorded there:
        // progress 0.5 gives side 1, 0.9 gives side 0, and 0.7 decides nothing.
        if (r > 0.4f && r < 0.6f)
        {
            Set(self, mi_Foot_Side, 1);
        }
        else if (r >= 0.85f)
        {
            Set(self, mi_Foot_Side, 0);
        }
        else
        {
            decide = false;
        }
    }
    if (decide)
    {
        if (free)
        {
            std::int32_t charge = 0;
            fni_Charge_CanStart(me, &charge);
            if (charge == 1)
            {
                // Charge stops on this flag or when the time runs out, so both are set afresh
                // before state 16 begins.
                Set(self, mb_Charge_Stop, 0);
                Set(self, mf_Charge_Time, 2.0f);
                fn_Action_Set(me, Get(self, mi_Foot_Side) != 0 ? 164 : 79, -1);
                Set(self, mi_State, 16);
                return true;
            }
        }
        else
        {
            // Mode 2 is one of the modes in which fn_Navigation_ResumeTarget searches for a path.
            Set(self, mi_Nav_Mode, 2);
            if (a != 2 && a != 3)
            {
                Idle2(me, self);
            }
        }
        moving = true;
    }
    const float d = DistanceSqTo(self, Get(self, mo_Target));
    if (d >= kFarSq && Get(self, mi_Nav_NeedPath) == 0)
    {
        WalkOrTurn(me, self, object, a);
    }
    else if (Get(self, mo_Enemy) != kNoObject)
    {
        // State 10 makes bhv_Navigation switch to the fight. When a path is needed the target must
        // be closer: a squared distance of 25 keeps walking, 16 goes to the fight.
        if (moving && (Get(self, mi_Nav_NeedPath) == 0 || d < 18.0f))
        {
            Set(self, mi_State, 10);
        }
    }
    else if (a != 2 && a != 3)
    {
        // Without an enemy, state 1 sends the Brute back to its idle behaviour at the end of this
        // run.
        Idle2(me, self);
        Set(self, mi_State, 1);
    }
    return false;
}

void FollowPath(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t a)
{
    if (!PathUsable(me))
    {
        if (Get(self, mi_Nav_Mode) == 1)
        {
            Diag_Hook("Brute::bhv_Navigation: following no path");
        }
        return;
    }
    const std::int32_t i = Get(self, mi_Path_Index);
    const MATH_Vector home = Get(self, mv_Home);
    const MATH_Vector sight = Get(self, mv_Sight);
    const MATH_Vector point = GetAt(self, mav_Path, i);
    if (i > 0)
    {
        const MATH_Vector before = GetAt(self, mav_Path, i - 1);
        // Taking the height of the next point makes the distance to it purely horizontal.
        const MATH_Vector p{home.x, home.y, before.z};
        const MATH_Vector toBefore{before.x - p.x, before.y - p.y, before.z - p.z};
        const MATH_Vector enemy = PositionOf(Get(self, mo_Enemy));
        // The path is dropped for a direct walk when the target is nearer than the next point and
        // both the coming leg and the enemy lie ahead.
        if (COL_Dot(toBefore, toBefore) > DistanceSqTo(self, Get(self, mo_Target)) &&
            COL_Dot(sight, {before.x - point.x, before.y - point.y, before.z - point.z}) > kFrontCone &&
            COL_Dot(sight, {enemy.x - home.x, enemy.y - home.y, enemy.z - home.z}) > kFrontCone)
        {
            fn_Path_Clear(me);
            Set(self, mi_State, 13);
            return;
        }
    }
    const bool nearPoint = DistanceSqXY(home, point) < 1.0f;
    if (!IsTurn(a))
    {
        // Within one unit of the current point the Brute already faces the next one, so that a
        // turn is started for the coming leg and not for a point underfoot.
        const MATH_Vector face = nearPoint && i >= 1 ? GetAt(self, mav_Path, i - 1) : point;
        if (Sector(me, face) == 11)
        {
            fn_Action_Set(me, Get(self, mi_Foot_Side) != 0 ? 92 : 91, -1);
            // The fresh action keeps the steering below from competing with a turn that has just
            // begun.
            a = AI_Act_GetAction(object);
        }
    }
    const MATH_Vector enemyCell = PositionOf(Get(self, mo_Enemy));
    // The path is finished at entry 0, or one entry earlier when the enemy's own cell is blocked.
    // Direct walking covers the rest.
    if (i < 1 || (i == 1 && nearPoint && (AI_Grid_GetCellAtPoint(&enemyCell) & Get(self, mi_Grid_BlockMask)) != 0))
    {
        fn_Path_Clear(me);
        Set(self, mi_State, 13);
        return;
    }
    if (!IsTurn(a))
    {
        fn_Turn_Enable(me, 1);
        fn_Sight_SetTarget(me, GetAt(self, mav_Path, i));
    }
    WalkOrTurn(me, self, object, a);
}

void Charge(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t a)
{
    // The charge passes through 79, 164 and 124 in that order, each started when the one before
    // has ended. The foot side is updated with each change, and steering waits for the next run.
    if (a == 79 && Ended(object))
    {
        Set(self, mi_Foot_Side, 1);
        fn_Action_Set(me, 164, -1);
        return;
    }
    if (a == 164 && Ended(object))
    {
        Set(self, mi_Foot_Side, 0);
        fn_Action_Set(me, 124, -1);
        return;
    }
    fn_Turn_Enable(me, 1);
    fn_Sight_SetTarget(me, PositionOf(Get(self, mo_Target)));
    const bool free = Free(me, self, 7.6f);
    // The probe looks 7.6 units ahead, twice as far as the walk's, so a wall is noticed earlier. A
    // blocked way, spent time, a stop request or an enemy already passed leads to the end state.
    if (Get(self, mb_Charge_Stop) != 0 || !free || Get(self, mf_Charge_Time) <= 0.0f || EnemyBehindCharge(self))
    {
        Set(self, mi_State, 17);
    }
}

void ChargeEnd(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t a)
{
    fn_Turn_Enable(me, 1);
    if (EnemyBehindCharge(self) || DistanceSqTo(self, Get(self, mo_Target)) < 15.0f)
    {
        // An enemy that is passed or within about 3.9 units is no longer aimed at: the target
        // becomes a point straight ahead, which keeps the Brute from swinging round as it stops.
        const MATH_Vector home = Get(self, mv_Home);
        const MATH_Vector sight = Get(self, mv_Sight);
        fn_Sight_SetTarget(me, {home.x + sight.x, home.y + sight.y, home.z + sight.z});
    }
    else
    {
        fn_Sight_SetTarget(me, PositionOf(Get(self, mo_Target)));
    }
    Free(me, self, 3.8f);
    // The stop 165 is started shortly before 124 ends. When it has ended, the foot side is 1 and
    // walking resumes.
    if (a == 124 && Progress(object) > 0.9f)
    {
        fn_Action_Set(me, 165, -1);
    }
    else if (a != 124 && Ended(object))
    {
        Set(self, mi_Foot_Side, 1);
        Set(self, mi_State, 13);
    }
}

// The choose step; true when it ended the run (reset).
bool ChooseWay(ObjRef me, AI_Instance* self)
{
    const float d = DistanceSqTo(self, Get(self, mo_Target));
    // A path matters only when the target is at least about 5.5 units away or the last probe asked
    // for one; otherwise the Brute walks directly.
    if (d >= kFarSq || Get(self, mi_Nav_NeedPath) == 1)
    {
        if (!PathUsable(me))
        {
            // A search needs an idle fight manager and no remaining path wait. Failing either, the
            // path is reset and the run ends.
            if (!Idle(me) || Get(self, mf_Path_Wait) != 0.0f)
            {
                fn_Path_Reset(me);
                return true;
            }
            if (const ObjRef enemy = Get(self, mo_Enemy); enemy != kNoObject)
            {
                fn_Path_Find(me, PositionOf(enemy));
                // An index still at -1 after the search means no path was found, so the Brute goes
                // idle instead of walking into the obstacle.
                if (Get(self, mi_Path_Index) == -1)
                {
                    Idle2(me, self);
                    fn_Camera_SendMessage202(me, me);
                    Set(self, mi_State, 2);
                    fn_Behaviour_Switch(me, FunctionIn(self, mfn_Idle));
                }
                else
                {
                    Set(self, mi_State, 14);
                }
                return true;
            }
        }
        else if (Get(self, mi_Path_Index) >= 0)
        {
            Set(self, mi_State, 14);
            return true;
        }
    }
    Set(self, mi_State, 13);
    return false;
}

// A way whose push points back is passed on a side when the way turned aside by 45 degrees is clear (an
// actor's cell in the way, not a wall across it): the wanted sight turns there. The side the push leans to
// is tried first. False when both sides are blocked too.
bool PassAside(AI_Instance* self, const MATH_Vector& home, const MATH_Vector& d, const MATH_Vector& push)
{
    constexpr float kHalf = 0.707107f;
    // The sign of this cross product tells the side of the push: for d = (1, 0) and push = (-0.9,
    // 0.2) it is 0.2, so side 1 is tried first and the way turns to (0.71, 0.71).
    const float lean = d.x * push.y - d.y * push.x;
    for (const float side : {lean < 0.0f ? -1.0f : 1.0f, lean < 0.0f ? 1.0f : -1.0f})
    {
        const MATH_Vector turned{kHalf * (d.x - side * d.y), kHalf * (d.y + side * d.x), d.z};
        if (!Blocked(CollectBlock(kBlockRadius, home, turned), Get(self, mi_Grid_BlockMask), kBlockCells))
        {
            Set(self, mv_Sight_Wanted, FlatUnit(turned));
            return true;
        }
    }
    return false;
}

// The probe of the way along the direction: the blocked cells of the 5 x 5 block round the probe point
// push the direction off walls; one retry along the sight when the push points back, then a pass aside.
void FindFreeDirection(ObjRef me, std::int32_t* out, const MATH_Vector& d, bool retry)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    Set(self, mi_Nav_NeedPath, 0);
    const MATH_Vector n = Unit(d);
    const MATH_Vector reachVector{d.x + 1.9f * n.x, d.y + 1.9f * n.y, d.z + 1.9f * n.z};
    // The reach is the probe length plus 1.9 and a margin of 1, so a probe of 3.8 gives 6.7.
    // Blocked cells beyond it do not push.
    const float length = std::sqrt(COL_Dot(reachVector, reachVector)) + 1.0f;
    // The marks stay off while the grid is read. Each way out below must turn them on again,
    // including the one through the retry.
    GridMarks_Off(me);
    const MATH_Vector home = Get(self, mv_Home);
    const GridBlock block = CollectBlock(kBlockRadius, home, d);
    MATH_Vector centre{};
    const MATH_Vector ahead{home.x + d.x, home.y + d.y, home.z + d.z};
    AI_Grid_SnapToCell(&ahead, &centre);
    const std::int32_t mask = Get(self, mi_Grid_BlockMask);
    MATH_Vector sum{};
    for (std::int32_t i = 0; i < block.count && i < kBlockCells; ++i)
    {
        SetAt(self, mai_Grid_Cells, i, block.cells[i]);
        if ((block.cells[i] & mask) == 0)
        {
            continue;
        }
        // Cells are stored row by row from one corner: index 7 gives column offset 0 and row
        // offset -1 from the centre cell.
        const MATH_Vector cell{centre.x + static_cast<float>(i % 5 - 2), centre.y + static_cast<float>(i / 5 - 2),
                               centre.z};
        MATH_Vector push{};
        fnv_Navigation_WallPush(me, &push, cell, length);
        sum = {sum.x + push.x, sum.y + push.y, sum.z + push.z};
    }
    // With no push left the way is free and the wanted sight stays as it is.
    if (IsZero(sum))
    {
        *out = 1;
    }
    else
    {
        const MATH_Vector s = FlatUnit(sum);
        const MATH_Vector current = Get(self, mv_Sight_Wanted);
        if (COL_Dot(s, current) >= kBackLimit || Get(self, mi_State) == 17)
        {
            MATH_Vector half{};
            // The wanted sight turns halfway toward the push, so a push 90 degrees aside turns it
            // by 45. In state 17 even a push straight back is taken, because a stopping Brute does
            // not look for another way.
            AI_Vec_Slerp(&current, &s, 0.5f, &half);
            half.z = 0.0f;
            Set(self, mv_Sight_Wanted, half);
            *out = 1;
        }
        else if (!retry && COL_Dot(s, Get(self, mv_Sight)) < kBackLimit)
        {
            // The retry probes the same length along the actual sight. It turns the marks off
            // itself, and its flag prevents a further retry.
            GridMarks_On(me);
            FindFreeDirection(me, out, COL_Mul(Get(self, mv_Sight), std::sqrt(COL_Dot(d, d))), true);
            return;
        }
        else if (PassAside(self, home, d, s))
        {
            *out = 1;
        }
        else
        {
            if (!PathUsable(me) && Idle(me))
            {
                const ObjRef enemy = Get(self, mo_Enemy);
                // The search only tests whether the enemy can be reached: a path ending within 2
                // units of it sets mi_Nav_NeedPath. The path itself is cleared below, and out
                // stays 0.
                fn_Path_Find(me, PositionOf(enemy));
                if (Get(self, mi_Path_Index) >= 0 && DistanceSqXY(PositionOf(enemy), GetAt(self, mav_Path, 0)) < 4.0f)
                {
                    Set(self, mi_Nav_NeedPath, 1);
                }
            }
            fn_Path_Clear(me);
        }
    }
    GridMarks_On(me);
}
} // namespace

int bhv_Navigation()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    if (Get(self, mi_Mode) != kModeFighting)
    {
        Diag_Hook("Brute::bhv_Navigation: not fighting");
    }
    const std::int32_t a = AI_Act_GetAction(object);
    if (Get(self, mi_Mode) == kModeOnline)
    {
        fn_BodyParts_Create(me);
        Set(self, mi_Mode, kModeFighting);
        Set(self, mi_Mode_Copy, kModeFighting);
    }
    else if (Get(self, mi_Mode) == kModeOffline)
    {
        Diag_Hook("Brute::bhv_Navigation: offline");
    }
    const std::int32_t flags = Get(self, mi_ActionFlags);
    // A held Brute, or one whose flagged action is still playing, is not moved, and the rest of
    // the track is stopped.
    if (((flags & kFlagWaitAction) != 0 && !Ended(object)) || (flags & kFlagHold) != 0)
    {
        return StopTrack();
    }
    std::int32_t state = Get(self, mi_State);
    // An enemy within about 8.9 units brings on the fight at once, except during a charge, which
    // must run through its own end state.
    if (LiveVictim(self) != kNoObject && Get(self, mo_Enemy) != kNoObject &&
        DistanceSqTo(self, Get(self, mo_Enemy)) < kFightSq && state != 16 && state != 17)
    {
        fn_Behaviour_Switch(me, FunctionIn(self, mfn_Fight));
        return StopTrack();
    }
    // Actions of this range play to their end undisturbed. 124 is left out because the charge
    // steers during it.
    if (InRange(a, 101, 131) && a != 124 && !Ended(object))
    {
        return StopTrack();
    }
    bool mark = false;
    if (!InRange(state, 10, 20))
    {
        if (ChooseWay(me, self))
        {
            return StopTrack();
        }
        // ChooseWay has stored 13 whenever it returns false, and the local copy must match for the
        // switch below.
        state = 13;
    }
    switch (state)
    {
    case 13:
        if (WalkTowardPlayer(me, self, object, a))
        {
            return StopTrack();
        }
        mark = true;
        break;
    case 14:
        FollowPath(me, self, object, a);
        break;
    case 15:
        // On side 1 action 80 plays first and its end changes the side to 0; then 97 starts. This
        // state stops the track on each run.
        fn_Sight_SetTarget(me, Get(self, mv_Nav_LookPoint));
        if (a != 97)
        {
            if (Get(self, mi_Foot_Side) != 0)
            {
                if (a != 80)
                {
                    fn_Action_Set(me, 80, -1);
                }
                else if (Ended(object))
                {
                    Set(self, mi_Foot_Side, 0);
                }
            }
            else
            {
                fn_Action_Set(me, 97, -1);
            }
        }
        return StopTrack();
    case 16:
        Charge(me, self, object, a);
        break;
    case 17:
        ChargeEnd(me, self, object, a);
        break;
    default:
        break;
    }
    if (Ended(object) || mark)
    {
        // The state is read again because the handlers may have changed it. The mark lets a walk
        // hand over at its decision points without waiting for the animation to end.
        const std::int32_t now = Get(self, mi_State);
        if (now == 10)
        {
            fn_Behaviour_Switch(me, FunctionIn(self, mfn_Fight));
        }
        else if (now == 1)
        {
            fn_Behaviour_Switch(me, FunctionIn(self, mfn_Idle));
        }
    }
    return kGoOn;
}

void fni_Charge_CanStart(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    const float d = DistanceSqTo(self, Get(self, mo_Target));
    // The distances are squared, so a charge needs a target between 8 and 25 units away, besides
    // foot side 1, a last-charge time of at least 1 and the enemy in sector 1.
    if (Get(self, mi_Foot_Side) != 1 || Get(self, mf_Charge_LastTime) < 1.0f || d < 64.0f || d > 625.0f ||
        Sector(brute, PositionOf(Get(self, mo_Enemy))) != 1)
    {
        return;
    }
    GridMarks_Off(brute);
    const MATH_Vector sight = Get(self, mv_Sight);
    const MATH_Vector here = PositionOf(brute);
    MATH_Vector point{here.x + sight.x * 2.9f, here.y + sight.y * 2.9f, here.z + sight.z * 2.9f};
    std::int32_t result = 1;
    const std::int32_t mask = Get(self, mi_Grid_BlockMask);
    // The four probes lie 2.9, 4.9, 6.9 and 8.9 units along the sight, and the first blocked one
    // ends the test.
    for (std::int32_t probe = 0; probe < 4 && result == 1; ++probe)
    {
        if (probe > 0)
        {
            point = {point.x + sight.x * 2.0f, point.y + sight.y * 2.0f, point.z + sight.z * 2.0f};
        }
        if (Blocked(CollectBlock(kBlockRadius, point, sight), mask))
        {
            result = 0;
        }
    }
    GridMarks_On(brute);
    if (result == 1)
    {
        // A successful test sets the time back to 0, so another charge is refused until it has
        // reached 1 again. Calling this therefore has an effect beyond the answer.
        Set(self, mf_Charge_LastTime, 0.0f);
    }
    *out = result;
}

void fnv_Navigation_WallPush(ObjRef brute, MATH_Vector* out, const MATH_Vector& point, float reach)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = {};
    const MATH_Vector home = Get(self, mv_Home);
    const MATH_Vector sight = Get(self, mv_Sight);
    // The push is measured from a spot 1.9 units ahead of the Brute and points from the blocked
    // cell toward that spot.
    const MATH_Vector v{home.x + 1.9f * sight.x - point.x, home.y + 1.9f * sight.y - point.y,
                        home.z + 1.9f * sight.z - home.z};
    const float g = std::sqrt(COL_Dot(v, v));
    // Cells out of reach give no push, and the lower limit avoids a division by a distance near
    // zero.
    if (g < 0.001f || g > reach)
    {
        return;
    }
    // The push fades to nothing at the reach. With a distance of 2 and a reach of 6.7, m is about
    // 0.35, which gives 0.95 during the walk 97 and 0.42 otherwise; very near cells are capped at
    // 4.
    const float m = 1.0f / g - 1.0f / reach;
    const float s = std::min(m * (AI_Act_GetAction(frame.object()) == 97 ? 2.7f : 1.2f), 4.0f);
    *out = {v.x / g * s, v.y / g * s, 0.0f};
}

void fni_Navigation_FindFreeDirection(ObjRef brute, std::int32_t* out, const MATH_Vector& direction)
{
    FindFreeDirection(brute, out, direction, false);
}

void fn_Navigation_ResumeTarget(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t mode = Get(self, mi_Nav_Mode);
    if (RunsBehaviour(self, mfn_Return) || mode != 1)
    {
        fn_Path_CheckGoalMoved(brute);
    }
    if (Get(self, mf_Nav_RequestWait) != 0.0f)
    {
        return;
    }
    // The mode is read again because the check of the goal may have changed it.
    const std::int32_t now = Get(self, mi_Nav_Mode);
    if (now == 1)
    {
        // A path already being followed needs no search; the wait is renewed so that the next
        // request comes later.
        Set(self, mf_Nav_RequestWait, 1.5f);
        return;
    }
    // Modes 2 and 3 go on to the search, and mode 4 does so only without a usable path.
    if (now != 2 && now != 3 && !(now == 4 && !PathUsable(brute)))
    {
        return;
    }
    // The fight manager's consent gates the search alone.
    if (Idle(brute) && Get(self, mo_Target) != kNoObject)
    {
        fn_Path_Find(brute, PositionOf(Get(self, mo_Target)));
    }
    // The path is tested even when no search was made, so one that is still usable is followed.
    // Otherwise the Brute goes idle in state 2.
    if (!PathUsable(brute))
    {
        Idle2(brute, self);
        Set(self, mi_State, 2);
        fn_Behaviour_Switch(brute, FunctionIn(self, mfn_Idle));
    }
    else
    {
        Set(self, mi_Nav_Mode, 1);
        Set(self, mi_State, 14);
        fn_Behaviour_Switch(brute, FunctionIn(self, mfn_Return));
    }
}

} // namespace scripts::Brute
