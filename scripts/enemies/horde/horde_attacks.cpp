#include "scripts/enemies/horde/horde_attacks.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_standins.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kGrantedFlag = 0x2000000;
constexpr std::int32_t kUnderAttackFlag = 0x1000000;

MATH_Vector FlatUnit(MATH_Vector v)
{
    v.z = 0.0f;
    AI_Vec_NormalizeXY(&v);
    return v;
}
} // namespace

void fn_Attack_CountUse(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t used = -1;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttacks) && used < 0; ++i)
    {
        used = GetAt(self, mai_AttackAction, i) == action ? i : -1;
    }
    if (used < 0)
    {
        return;
    }
    SetAt(self, mai_AttackUses, used, WrappingSum(GetAt(self, mai_AttackUses, used), 1));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttacks); ++i)
    {
        if (i != used && GetAt(self, mai_AttackAction, i) != 0)
        {
            SetAt(self, mai_AttackWeight, i, WrappingSum(GetAt(self, mai_AttackWeight, i), AI_Rand_Int(1, 5)));
        }
    }
}

void fn_Attack_Release(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_AttackGranted) == 0)
    {
        return;
    }
    Set(self, mb_AttackGranted, 0);
    Set(self, mb_Combo, 0);
    const ObjRef fight = Keys()[kFightManager];
    Enemies_FightManager::fn_Actor_ClearFlags(fight, Get(self, mo_Self), kGrantedFlag);
    Enemies_FightManager::fn_Actor_ClearFlags(fight, Get(self, mo_Target), kUnderAttackFlag);
    Enemies_FightManager::fn_Actor_AttackDone(fight, Get(self, mo_Target), value);
}

void fnv_GetAttackOffset(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mv_AttackOffset);
}

void fnv_GetAttackShift(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mv_AttackShift);
}

void fn_Sight_Set(ObjRef actor, ObjRef object, float blend, std::int32_t keepSide)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_Debug) != 0)
    {
        Diag_Hook("Set Sight: Force Instant = Actor");
    }
    if (!self || !ObjectOf(object))
    {
        return;
    }
    const MATH_Vector forward = Get(self, mv_Forward);
    MATH_Vector d = COL_Sub(PositionOf(object), Get(self, mv_Position));
    d = AI_Math_IsZero(d.x) != 0 && AI_Math_IsZero(d.y) != 0 ? forward : FlatUnit(d);
    if (keepSide != 0 && COL_Dot(d, forward) < 0.0f)
    {
        d = COL_Mul(d, -1.0f);
    }
    if (blend != 1.0f)
    {
        const MATH_Vector flat = FlatUnit(d);
        AI_Vec_Slerp(&forward, &flat, blend, &d);
    }
    MATH_Vector shift{};
    fnv_GetAttackShift(actor, &shift);
    MATH_Vector local{};
    AI_Obj_DirToLocal(frame.object(), &shift, &local);
    d = FlatUnit(d);
    AI_Obj_SetSightAndUp(frame.object(), d, MATH_Vector{0.0f, 0.0f, 1.0f});
    MATH_Vector speed{};
    AI_Obj_DirToWorld(frame.object(), &local, &speed);
    AI_Dyn_SetSpeed(frame.object(), &speed);
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    Set(self, mv_Forward, sight);
    fn_LookDir_Set(actor, d, 0);
    Set(self, mf_TurnTimer, 0.0f);
    Set(self, mf_Turn_Speed, 0.0f);
    fn_Self_Refresh(actor);
    if (Get(self, mo_Target) != kNoObject)
    {
        fn_Target_Set(actor, Get(self, mo_Target));
    }
}

} // namespace scripts::Horde
