// The Brute's approach from afar (track 2): it announces itself to the fight manager, waits for its turn
// to search a grid path, and hands over to its navigation; and its grid path search.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cmath>

namespace scripts::Brute
{
namespace
{
// Values of mi_State that bhv_Approach acts on; 4 and 5 are also handled there, as plain numbers.
constexpr std::int32_t kAnnounce = 1;
constexpr std::int32_t kSearch = 2;
constexpr std::int32_t kHandOver = 7;
// Compared with a squared distance, so no root is needed: the limit is about 94.9 units.
constexpr float kAnnounceDistanceSq = 9000.0f;
constexpr std::int32_t kIdleModeBits = 0x80000;
constexpr std::int32_t kPoints = static_cast<std::int32_t>(kPathPoints);
constexpr float kHighest = 15.0f;

// Exact comparison, suited to points snapped to cell centres, where the same cell gives the same
// floats; unsnapped points would differ by rounding.
bool Same(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

MATH_Vector Centre(const MATH_Vector& p)
{
    MATH_Vector out{};
    AI_Grid_SnapToCell(&p, &out);
    return out;
}

bool PathValid(ObjRef me)
{
    std::int32_t valid = 0;
    fni_Path_IsValid(me, &valid);
    return valid != 0;
}

// Index -1 is the mark for having no path; bhv_Approach tests it after a search.
void NoPath(AI_Instance* self)
{
    Set(self, mi_Nav_Mode, 5);
    Set(self, mi_Path_Index, -1);
}

} // namespace

// Each pass handles one state. Announcing leads to the hand-over once the enemy is near, searching
// leads there once a path is found, and the hand-over switches track 2 to the function in
// mfn_Return.
int bhv_Approach()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    if (BehaviourWaits(me, self, object, "Brute::bhv_Approach: offline"))
    {
        return StopTrack();
    }
    if (Get(self, mo_Enemy) == kNoObject)
    {
        fn_Target_Set(me, kMainActor);
    }
    // Read again after the default target is set, so this pass already works with the new enemy.
    const ObjRef enemy = Get(self, mo_Enemy);
    const std::int32_t action = AI_Act_GetAction(object);
    switch (Get(self, mi_State))
    {
    case kAnnounce:
        if (action != 2)
        {
            fn_Action_Set(me, 2, -1);
        }
        Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(self, mo_Me), kIdleModeBits);
        if (DistanceSqTo(self, enemy) <= kAnnounceDistanceSq)
        {
            Set(self, mi_State, kHandOver);
        }
        break;
    case kSearch:
    {
        if (PathValid(me))
        {
            break;
        }
        std::int32_t idle = 0;
        fni_FightManager_IsIdle(me, &idle);
        // When the fight manager is not idle, the path is reset and the track stopped before any
        // search is spent.
        if (idle == 0)
        {
            fn_Path_Reset(me);
            return StopTrack();
        }
        if (enemy != kNoObject)
        {
            fn_Path_Find(me, PositionOf(enemy));
            // fn_Path_Find returns nothing, so its outcome is read from the index. On -1 the state
            // stays and a later pass tries again.
            if (Get(self, mi_Path_Index) != -1)
            {
                Set(self, mi_Nav_NeedPath, 1);
                Set(self, mi_State, kHandOver);
            }
        }
        break;
    }
    case kHandOver:
    {
        const bool cinematicEnded = Get(self, mb_Cinematic_Ended) != 0;
        const bool recovery = action == 7 || action == 8 || action == 9;
        // Three ways out: a valid path, an ended cinematic, or a recovery action played to its
        // end. Action 8 counts as recovery if already running, but only 7 or 9 is started below.
        const bool done = PathValid(me) || cinematicEnded || (recovery && Ended(object));
        fn_Camera_FocusOn(me, me);
        if (!done)
        {
            if (!recovery)
            {
                fn_Action_Set(me, Get(self, mi_Foot_Side) != 0 ? 9 : 7, -1);
            }
            break;
        }
        if (Get(self, mo_Spawner) != kNoObject)
        {
            Diag_Hook("Brute::bhv_Approach: spawned Brute hands over");
        }
        fn_Behaviour_Switch(me, FunctionIn(self, mfn_Return));
        break;
    }
    case 4:
    case 5:
        fn_Behaviour_Switch(me, FunctionIn(self, mfn_Return));
        break;
    default:
        break;
    }
    return kGoOn;
}

// Leaves its result in mi_Path_Index, mav_Path, mi_Path_NextCell and mi_Nav_Mode. The early
// returns come first, so a call may end with the former path untouched.
void fn_Path_Find(ObjRef brute, const MATH_Vector& destination)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (IsZero(destination))
    {
        Diag_Hook("Not a Valid Position to check");
    }
    // A search sets this wait to 2.0, and no new one begins until it is exactly zero again.
    if (Get(self, mf_Path_Wait) != 0.0f)
    {
        return;
    }
    if (AI_Grid_GetCount() <= 0 || AI_Grid_IsPointInside(&destination) == 0)
    {
        Set(self, mi_Nav_Mode, 5);
        // Off the grid, only a path at its last point, index 0, is cleared; a higher index is
        // kept.
        if (Get(self, mi_Path_Index) == 0)
        {
            fn_Path_Clear(brute);
        }
        return;
    }
    const MATH_Vector home = Get(self, mv_Home);
    const MATH_Vector from = Centre(home);
    const MATH_Vector to = Centre(destination);
    if (Same(from, to))
    {
        return;
    }
    // Home at height 2 and destination at 18 differ by 16, so there is no path; a destination at
    // 17 differs by exactly 15 and is still searched.
    if (std::fabs(destination.z - home.z) > kHighest)
    {
        NoPath(self);
        return;
    }
    Enemies_FightManager::fn_ResetSharedDelay(Keys()[kFightManager]);
    // The hold is raised by a failed search. The next call that gets this far only reports no path
    // and lowers the hold at the end, and the one after may search again.
    if (Get(self, mb_Path_Hold) != 0)
    {
        NoPath(self);
    }
    else
    {
        AI_Grid_SetFilterObjectA(nullptr);
        AI_Grid_SetFilterObjectB(nullptr);
        Set(self, mf_Path_Wait, 2.0f);
        Set(self, mf_Nav_RequestWait, 1.5f);
        MATH_Vector path[kPoints] = {};
        // The Brute's own cell mark is lifted for the test, so that it does not block its own
        // start, and is put back right after.
        fn_Grid_RestoreCell(brute);
        std::int32_t n = AI_Grid_TestSegment(frame.object(), path, kPoints, &home, &destination, 0, 1, 30, 30, 30, 1.9f,
                                             static_cast<std::uint32_t>(Get(self, mi_Grid_BlockMask)));
        fn_Grid_MarkCell(brute);
        // The count is the engine's: cut to the path's room before any use.
        n = n < 0 ? -1 : std::min(n, kPoints);
        if (n != -1 && IsZero(path[0]))
        {
            n = -1;
        }
        if (n == -1)
        {
            NoPath(self);
            Set(self, mb_Path_Hold, 1);
        }
        else if (n > 0)
        {
            // The Brute's reference direction is always the first step's, and the point before the last is
            // never kept.
            const std::int32_t kept = common::fni_Path_CleanUp(
                path, n, {.referenceSkipsRepeat = false, .keepsBeforeLast = false, .zeroesAfter = false});
            if (IsZero(path[0]))
            {
                Diag_Hook("AI Error: Bad Path");
            }
            if (kept < 0)
            {
                Diag_Hook("AI Error: Path CleanUp made too big a clean-up");
                NoPath(self);
                Set(self, mb_Path_Hold, 1);
            }
            else if (kept > 0)
            {
                fn_Grid_RestoreCell(brute);
                common::fn_Navigation_PathAvoidWalls(path, kept, Get(self, mb_Path_Debug) != 0);
                fn_Grid_MarkCell(brute);
                // The path is stored goal first: with 4 points kept the index starts at 3, the
                // nearest step, and 0 is the goal.
                Set(self, mi_Path_Index, kept - 1);
            }
            else
            {
                Set(self, mi_Path_Index, 0);
            }
            // Every slot is overwritten, so no point of an earlier path remains.
            for (std::int32_t i = 0; i < kPoints; ++i)
            {
                SetAt(self, mav_Path, i, path[i]);
            }
        }
        else
        {
            Set(self, mi_Path_Index, 0);
        }
        if (Get(self, mi_Path_Index) >= 0)
        {
            fn_Grid_RestoreCell(brute);
            const MATH_Vector goal = GetAt(self, mav_Path, 0);
            // A goal cell that carries an actor's mark makes the path useless. The Brute's own
            // mark is lifted first, so only others count.
            if ((AI_Grid_GetCellAtPoint(&goal) & kActorMark) != 0)
            {
                Diag_Hook("No Path Available to destination. GRID Pathfinding bug");
                fn_Path_DebugDraw(brute);
                NoPath(self);
            }
            else
            {
                // The path ends in another cell than the one asked for, which mode 4 records.
                if (!Same(goal, to))
                {
                    Set(self, mi_Nav_Mode, 4);
                }
                const MATH_Vector current = GetAt(self, mav_Path, Get(self, mi_Path_Index));
                // Taken before the Brute's mark returns, so the remembered cell value does not
                // include it.
                Set(self, mi_Path_NextCell, AI_Grid_GetCellAtPoint(&current));
            }
            fn_Grid_MarkCell(brute);
        }
        return;
    }
    // Reached only through the hold branch, since the search branch has already returned.
    if (Get(self, mb_Path_Hold) != 0)
    {
        if (AI_Flow_EveryFifthFrame(frame.object()) != 0)
        {
            Diag_Hook("PathFinding: UNABLE to select a valid PATH");
        }
        Set(self, mb_Path_Hold, 0);
    }
}

} // namespace scripts::Brute
