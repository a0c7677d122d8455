// The enemy the Brute fights, the vectors derived from it, and the fight manager's record of it; the
// positions of its two feet.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/procedure.h"

namespace scripts::Brute
{

void fn_Target_Set(ObjRef brute, ObjRef enemy)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef previous = Get(self, mo_Enemy);
    if (enemy == kNoObject)
    {
        for (const Var<MATH_Vector> v : {mv_Enemy_Position, mv_Enemy_Sight, mv_ToEnemy, mv_ToEnemy_FlatDir,
                                         mv_ToEnemy_Dir, mv_FromEnemy, mv_FromEnemy_FlatDir, mv_FromEnemy_Dir,
                                         mv_FromEnemy_Smoothed})
        {
            Set(self, v, MATH_Vector{});
        }
        if (previous != kNoObject)
        {
            fn_EnemySpeedHistory_Fill(brute, {});
        }
    }
    else
    {
        const MATH_Vector at = PositionOf(enemy);
        MATH_Vector sight{};
        AI_Obj_GetSight(ObjectOf(enemy), &sight);
        const MATH_Vector home = Get(self, mv_Home);
        const MATH_Vector to{at.x - home.x, at.y - home.y, at.z - home.z};
        const MATH_Vector from{-to.x, -to.y, -to.z};
        Set(self, mv_Enemy_Position, at);
        Set(self, mv_Enemy_Sight, sight);
        Set(self, mv_ToEnemy, to);
        Set(self, mv_ToEnemy_FlatDir, UnitXY(to));
        Set(self, mv_ToEnemy_Dir, Unit(to));
        Set(self, mv_FromEnemy, from);
        Set(self, mv_FromEnemy_FlatDir, UnitXY(from));
        Set(self, mv_FromEnemy_Dir, Unit(from));
        const MATH_Vector smoothed = Get(self, mv_FromEnemy_Smoothed);
        if (IsZero(smoothed))
        {
            Set(self, mv_FromEnemy_Smoothed, from);
        }
        else
        {
            const float dt = AI_Time_GetFrameTime();
            Set(self, mv_FromEnemy_Smoothed,
                MATH_Vector{smoothed.x + (from.x - smoothed.x) * dt, smoothed.y + (from.y - smoothed.y) * dt,
                            smoothed.z + (from.z - smoothed.z) * dt});
        }
        if (previous == kNoObject)
        {
            MATH_Vector speed{};
            AI_Dyn_GetSpeed(ObjectOf(enemy), &speed);
            fn_EnemySpeedHistory_Fill(brute, speed);
        }
    }
    const ObjRef fight = Keys()[kFightManager];
    const ObjRef me = Get(self, mo_Me);
    const ObjRef registered = Get(self, mo_Enemy_Registered);
    if (registered != kNoObject && registered != previous)
    {
        Enemies_FightManager::fn_Actor_ReleaseTarget(fight, registered, me);
    }
    if (enemy != previous)
    {
        if (previous != kNoObject)
        {
            Enemies_FightManager::fn_Actor_ReleaseTarget(fight, previous, me);
        }
        if (enemy != kNoObject)
        {
            Enemies_FightManager::fn_Actor_SetTarget(fight, enemy, me);
        }
        Enemies_FightManager::fn_Actor_SetParamB(fight, me, enemy);
    }
    Set(self, mo_Enemy, enemy);
    Set(self, mo_Enemy_Registered, enemy);
}

void fnv_LeftFoot_GetPosition(ObjRef brute, MATH_Vector* out)
{
    Procedure frame(brute, kModel);
    *out = PositionOf(Get(frame.instance(), mo_LeftFoot));
}

void fnv_RightFoot_GetPosition(ObjRef brute, MATH_Vector* out)
{
    Procedure frame(brute, kModel);
    *out = PositionOf(Get(frame.instance(), mo_RightFoot));
}

} // namespace scripts::Brute
