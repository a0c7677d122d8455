// The small procedures of the Brute's path state: clearing and resetting the path, whether it is usable,
// whether the fight manager lets the Brute search, and the sight toward the current path point.
#include "scripts/enemies/brute/brute.h"

#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/procedure.h"

namespace scripts::Brute
{

void fn_Path_Clear(ObjRef brute)
{
    Procedure frame(brute, kModel);
    Set(frame.instance(), mi_Path_Index, -1);
    Set(frame.instance(), mi_Nav_Mode, 1);
}

void fn_Path_Reset(ObjRef brute)
{
    Procedure frame(brute, kModel);
    Set(frame.instance(), mf_Path_Wait, 0.0f);
    Set(frame.instance(), mi_Nav_Mode, 1);
}

void fni_Path_IsValid(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    *out = Get(frame.instance(), mi_Path_Index) != -1 && Get(frame.instance(), mb_Path_Hold) == 0 ? 1 : 0;
}

void fni_FightManager_IsIdle(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    std::int32_t idle = 0;
    Enemies_FightManager::fni_IsIdle(Keys()[kFightManager], &idle);
    *out = idle != 0 && Get(frame.instance(), mf_Path_Wait) == 0.0f ? 1 : 0;
}

void fn_Navigation_SetModeBlocked(ObjRef brute)
{
    Procedure frame(brute, kModel);
    Set(frame.instance(), mi_Nav_Mode, 2);
}

void fn_Navigation_SightAtPathPoint(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, mi_Path_Index);
    if (index > 0)
    {
        fn_Sight_SetTarget(brute, GetAt(self, mav_Path, index));
    }
}

} // namespace scripts::Brute
