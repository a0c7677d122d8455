// The Brute's frame update (track 0): the victim it bumps into, its timers, the zones' geometry, the
// action flags, the zones' hits, the grid keeping, the path, the navigation request, its own cell, and the
// enemy's tracking with its speed history.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/objects.h"

namespace scripts::Brute
{
namespace
{
constexpr std::int32_t kReportObjects = 10;
constexpr std::uint32_t kUpdateDynamics = 0x800000;
constexpr std::int32_t kHoldItemFlag = 128;

void TakeVictim(AI_Instance* self, OBJ_GameObject* object)
{
    if (LiveVictim(self) != kNoObject)
    {
        return;
    }
    std::uint32_t found[kReportObjects] = {};
    const std::int32_t n = AI_Col_CollectReportObjects(object, {found, kReportObjects}, kReportObjects, -1);
    for (std::int32_t i = 0; i < n && i < kReportObjects; ++i)
    {
        const ObjRef other = found[i];
        if (RunsModel(other, kBreakableModel))
        {
            // The breakable's state is the first int of its block.
            std::int32_t state = 0;
            objects::fni_GetFirstInt(other, &state);
            if (state == 0 || state == 2)
            {
                Set(self, mo_Victim, other);
            }
        }
        else if (RunsModel(other, kContainerModel))
        {
            Set(self, mo_Victim, other);
        }
    }
}

void CountTimers(AI_Instance* self, float dt)
{
    for (const Var<float> timer :
         {mf_Charge_Time, mf_Turn_Request, mf_Rodeo_Wait, mf_Path_Wait, mf_Nav_RequestWait, mf_Rodeo_MoveWait})
    {
        Set(self, timer, CountDown(Get(self, timer), dt));
    }
    for (std::int32_t i = 0; i < 2; ++i)
    {
        SetAt(self, maf_Hand_Glow, i, CountDown(GetAt(self, maf_Hand_Glow, i), dt));
    }
    Set(self, mf_Charge_LastTime, Get(self, mf_Charge_LastTime) + dt);
    Set(self, mf_State_Elapsed, Get(self, mf_State_Elapsed) + dt);
}

void RestoreZones(ObjRef me, AI_Instance* self, float dt)
{
    for (std::int32_t zone = 0; zone < 4; ++zone)
    {
        const float left = CountDown(GetAt(self, maf_AttackZone_Cooldown, zone), dt);
        SetAt(self, maf_AttackZone_Cooldown, zone, left);
        if (left <= 0.0f && GetAt(self, mab_AttackZone_Restored, zone) == 0)
        {
            fn_AttackZone_RestoreGeometry(me, zone);
            SetAt(self, mab_AttackZone_Restored, zone, 1);
        }
    }
}

common::GridMark MarkOf(const AI_Instance* self)
{
    return {Get(self, mb_Grid_CellMarked), Get(self, mi_Grid_PreviousCell), Get(self, mv_Home_Online)};
}
} // namespace

int bhv_FrameUpdate()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    Keys();
    const float dt = AI_Time_GetFrameTime();
    TakeVictim(self, object);
    CountTimers(self, dt);
    RestoreZones(me, self, dt);
    const std::int32_t action = AI_Act_GetAction(object);
    const bool hold = AI_Ani_HasSecondaryIndex(object) != 0 || (AI_Act_GetItemFlags(object) & kHoldItemFlag) != 0;
    const std::int32_t flags = Get(self, mi_ActionFlags);
    Set(self, mi_ActionFlags, hold ? flags | kFlagHold : flags & ~kFlagHold);
    fn_AttackZones_Update(me);
    if (Get(self, mi_Cinematic_State) != 4)
    {
        fn_Grid_KeepOnFreeCell(me);
    }
    fn_History_Init(me);
    if (InRange(action, 101, 131))
    {
        Set(self, mi_Attack_ItemFlags, AI_Act_GetItemFlags(object) & 0xFF);
        Set(self, mi_Attack_NextItemBits, AI_Act_GetNextItemBits(object));
    }
    AI_Dyn_SetFlags(object, kUpdateDynamics, 0);
    fn_Hand_UpdateFade(me);
    fn_SlowMotion_Update(me);
    fn_Turn_Enable(me, AI_Act_GetItemFlags(object) & 1);
    fn_Path_Advance(me);
    fn_Path_DebugDraw(me);
    fn_Navigation_ResumeTarget(me);
    fn_Grid_UpdateOwnCell(me);
    const ObjRef enemy = Get(self, mo_Enemy);
    if (enemy == kNoObject)
    {
        return kGoOn;
    }
    fn_Target_Set(me, enemy);
    fn_Sight_SetTarget(me, Get(self, mv_Enemy_Position));
    if (AI_Flow_EveryOtherFrame(object) != 0)
    {
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(ObjectOf(Get(self, mo_Enemy)), &speed);
        fn_Enemy_SpeedHistoryAdd(me, speed);
    }
    return kGoOn;
}

void fn_Enemy_SpeedHistoryAdd(ObjRef brute, const MATH_Vector& speed)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    constexpr std::int32_t kSamples = 10;
    MATH_Vector sum{};
    for (std::int32_t i = 0; i < kSamples; ++i)
    {
        const MATH_Vector v = i + 1 < kSamples ? GetAt(self, mav_Enemy_SpeedHistory, i + 1) : speed;
        SetAt(self, mav_Enemy_SpeedHistory, i, v);
        sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
    }
    Set(self, mv_Enemy_SpeedAverage, MATH_Vector{sum.x * 0.1f, sum.y * 0.1f, sum.z * 0.1f});
}

void fn_Path_Advance(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t i = Get(self, mi_Path_Index);
    if (!self || i < 0)
    {
        return;
    }
    const MATH_Vector point = GetAt(self, mav_Path, i);
    MATH_Vector p = Get(self, mv_Home);
    p.z = point.z;
    const float r = AI_Dyn_GetSpeedNorm(frame.object()) < 0.75f ? 0.35f : 0.5f;
    if (AI_Vec_IsInBox(&point, &p, r) != 0)
    {
        Set(self, mi_Path_Index, i - 1);
        if (i > 0)
        {
            if (i == 1)
            {
                Set(self, mi_Nav_NeedPath, 0);
            }
            const MATH_Vector next = GetAt(self, mav_Path, i - 1);
            Set(self, mi_Path_NextCell, AI_Grid_GetCellAtPoint(&next));
            fn_Navigation_SightAtPathPoint(brute);
        }
        return;
    }
    if (i > 0)
    {
        const MATH_Vector next = GetAt(self, mav_Path, i - 1);
        const MATH_Vector a{p.x - point.x, p.y - point.y, p.z - point.z};
        const MATH_Vector b{next.x - point.x, next.y - point.y, next.z - point.z};
        if (a.x * b.x + a.y * b.y + a.z * b.z > 0.0f)
        {
            Set(self, mi_Path_Index, i - 1);
        }
    }
}

void fn_Path_DebugDraw(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_Path_Debug) == 0)
    {
        return;
    }
    const std::int32_t last = Get(self, mi_Path_Index);
    for (std::int32_t i = 0; i <= last && i < static_cast<std::int32_t>(kPathPoints); ++i)
    {
        const MATH_Vector p = GetAt(self, mav_Path, i);
        Diag_Hook("Brute: path point", {p.x, p.y, p.z});
        if (i > 0)
        {
            const MATH_Vector q = GetAt(self, mav_Path, i - 1);
            Diag_Hook("Brute: path segment", {q.x, q.y, q.z, p.x, p.y, p.z});
        }
    }
}

void fn_Grid_KeepOnFreeCell(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    GridMarks_Off(brute);
    AI_Grid_ClearCellTypes();
    AI_Grid_AddCellType(32);
    AI_Grid_AddCellType(8);
    const MATH_Vector here = PositionOf(brute);
    // The query's clearance is judged by whole cells: a step between two path cells may cross a corner cell
    // that lacks the full margin though the Brute stays well off the wall, and sent back each frame it would
    // never pass. A cell's margin is asked before it is sent back.
    MATH_Vector point{};
    for (const float radius : {2.1f, 1.0f})
    {
        AI_Grid_QueryFromPoint(radius, Get(self, mi_Grid_BlockMask), &here, &point);
        if (!IsZero(point))
        {
            break;
        }
    }
    if (!IsZero(point))
    {
        point.z = here.z;
        if (point.x != here.x || point.y != here.y)
        {
            AI_Obj_SetPosition(object, point);
        }
    }
    else
    {
        AI_Obj_SetPosition(object, Get(self, mv_Home));
    }
    fn_History_Init(brute);
    GridMarks_On(brute);
}

void fn_Grid_UpdateOwnCell(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    common::GridMark mark = MarkOf(self);
    common::UpdateOccupation(mark, Get(self, mv_Home));
    Set(self, mb_Grid_CellMarked, mark.marked);
    Set(self, mi_Grid_PreviousCell, mark.previous);
    Set(self, mv_Home_Online, mark.centre);
}

void fn_Path_CheckGoalMoved(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, mi_Path_Index);
    if (Get(self, mf_Nav_RequestWait) != 0.0f || Get(self, mo_Enemy) == kNoObject || index < 0)
    {
        return;
    }
    MATH_Vector enemy = Get(self, mv_Enemy_Position);
    enemy.z = GetAt(self, mav_Path, index).z;
    const MATH_Vector goal = GetAt(self, mav_Path, 0);
    const float dx = enemy.x - goal.x;
    const float dy = enemy.y - goal.y;
    const float dz = enemy.z - goal.z;
    if (dx * dx + dy * dy + dz * dz > 3.0f)
    {
        Set(self, mi_Nav_Mode, 3);
    }
}

void fn_AttackZones_Update(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t zone = 0; zone < static_cast<std::int32_t>(kZones); ++zone)
    {
        if (GetAt(self, mai_AttackZone_State, zone) == 1)
        {
            std::int32_t touched = 0;
            fn_AttackZone_CollectHits(brute, &touched, GetAt(self, mao_AttackZone, zone), {0.0f, -1.0f, 1.0f});
        }
    }
}

} // namespace scripts::Brute
