// What the flock manager and the combat managers call on a crow: its setters, its answers and its grid
// cell.
#include "scripts/enemies/coordination/crow.h"

#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/crow_shared.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Crow
{
namespace
{
// The comparison is exact, so a vector with one tiny component still counts as set.
bool IsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// A null value keeps the reference already held, so the setters built on this cannot be used to
// forget an object; fn_Reference_Remove does that for the manager.
void SetObjectUnlessNull(ObjRef crow, Var<ObjRef> var, ObjRef value)
{
    Procedure frame(crow, kModel);
    if (value != kNoObject)
    {
        Set(frame.instance(), var, value);
    }
}

// Zero stands for "not given" and leaves the stored vector as it was, which means the exact world
// origin cannot be set through here.
void SetVectorUnlessZero(ObjRef crow, Var<MATH_Vector> var, const MATH_Vector& value)
{
    Procedure frame(crow, kModel);
    if (!IsZero(value))
    {
        Set(frame.instance(), var, value);
    }
}

// Both grid flags must be non-zero. The cell is the one under the stored mv_GridPosition, so
// marking and clearing hit the same cell only while that field is unchanged between the two calls.
void WriteGridCell(ObjRef crow, std::int32_t value)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_GridMarkEnabled) == 0 || Get(self, mi_GridMarkActive) == 0)
    {
        return;
    }
    const MATH_Vector at = Get(self, mv_GridPosition);
    // Outside the loaded grid (or without one) there is no cell to write.
    if (AI_Grid_IsPointInside(&at) != 0)
    {
        AI_Grid_SetCellAtPoint(&at, value);
    }
}
} // namespace

void fn_SetManager(ObjRef crow, ObjRef manager)
{
    SetObjectUnlessNull(crow, mo_Manager, manager);
}

void fn_SetMaster(ObjRef crow, ObjRef master)
{
    SetObjectUnlessNull(crow, mo_Master, master);
}

void fn_SetLocation(ObjRef crow, ObjRef location)
{
    SetObjectUnlessNull(crow, mo_Location, location);
}

// Written without a filter, unlike the object setters, because 0 is a real value here: it makes
// the crow a follower.
void fn_SetLeader(ObjRef crow, std::int32_t leader)
{
    Procedure frame(crow, kModel);
    Set(frame.instance(), mi_IsLeader, leader);
}

void fn_SetSpawnPosition(ObjRef crow, const MATH_Vector& position)
{
    SetVectorUnlessZero(crow, mv_SpawnPosition, position);
}

void fn_SetDestination(ObjRef crow, const MATH_Vector& position)
{
    SetVectorUnlessZero(crow, mv_Destination, position);
}

void fn_Attack_Done(ObjRef crow, std::int32_t result)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_AttackEngaged) == 0)
    {
        return;
    }
    // Cleared before the fight manager is called, so a second call for the same attack stops at
    // the test above and the result is reported once.
    Set(self, mi_AttackEngaged, 0);
    const ObjRef fight = Keys()[kFightManager];
    Enemies_FightManager::fn_Actor_ClearFlags(fight, Get(self, mo_Self), 0x2000000);
    Enemies_FightManager::fn_Actor_ClearFlags(fight, Get(self, mo_Target), 0x1000000);
    Enemies_FightManager::fn_Actor_AttackDone(fight, Get(self, mo_Target), result);
}

void fn_Reference_Remove(ObjRef crow, ObjRef object)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    AI_Instance* gone = InstanceOf(object);
    // Another crow going away concerns no reference of this one.
    if (!ObjectOf(object) || IsOfModel(gone, kModel))
    {
        return;
    }
    // The model alone decides this case; the object is not compared with mo_Manager.
    if (IsOfModel(gone, CrowManager::kModel))
    {
        Set(self, mo_Manager, kNoObject);
    }
    else if (Designates(Get(self, mo_Target), object))
    {
        Set(self, mo_Target, kNoObject);
    }
    else if (Designates(Get(self, mo_SecondReference), object))
    {
        Set(self, mo_SecondReference, kNoObject);
    }
    else
    {
        // Reached by an object that is neither a manager nor one of the two references held.
        Diag_Hook("Object Model Type is NOT supported");
    }
}

void fnv_GetChannelPosition(ObjRef crow, MATH_Vector* out)
{
    Procedure frame(crow, kModel);
    *out = PositionOf(Get(frame.instance(), mo_Channel30));
}

// The query is a set of bits and the first test that matches decides, so 0x3 returns mi_InfoA and
// the 0x2 part is ignored.
void fni_GetInfo(ObjRef crow, std::int32_t* out, std::int32_t query)
{
    // These bits are tested before 0x200: a query of 0x240 gives 0, while 0x200 alone gives 1.
    // Bits not listed anywhere also give 0.
    constexpr std::int32_t kAnsweredNo = 0x40 | 0x80 | 0x400 | 0x800 | 0x8000 | 0x10000 | 0x800000 | 0x1000000;
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (query & 0x1)
    {
        *out = Get(self, mi_InfoA);
    }
    else if (query & 0x2)
    {
        *out = Get(self, mi_Life);
    }
    else if (query & 0x4)
    {
        *out = Get(self, mi_InfoC);
    }
    else if (query & 0x10)
    {
        *out = 1;
    }
    else if (query & kAnsweredNo)
    {
        *out = 0;
    }
    else
    {
        *out = (query & 0x200) ? 1 : 0;
    }
}

void fn_Grid_MarkCell(ObjRef crow)
{
    Procedure frame(crow, kModel);
    WriteGridCell(crow, Get(frame.instance(), mi_GridCellValue));
}

void fn_Grid_ClearCell(ObjRef crow)
{
    // A cleared cell holds 1, not 0.
    WriteGridCell(crow, 1);
}

} // namespace scripts::Crow
