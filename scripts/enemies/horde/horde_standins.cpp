// stand-in: see horde_standins.h.
#include "scripts/enemies/horde/horde_standins.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"

#include <initializer_list>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kStateOff = 1200;
constexpr std::int32_t kStateDown = 1002;
constexpr float kDeathTime = 10.6f;

void Log(const char* name, ObjRef actor, std::initializer_list<double> values = {})
{
    Talvan::LogStandIn(name, actor, values);
}

MATH_Vector Unit(const MATH_Vector& v)
{
    MATH_Vector out{};
    AI_Vec_Normalize(&v, &out);
    return out;
}
} // namespace

void fn_Anim_SetFrequencyFactor(ObjRef actor, std::int32_t override, float factor)
{
    Log("Horde::fn_Anim_SetFrequencyFactor", actor, {static_cast<double>(override), factor});
}

void fn_Anim_UpdateFrequency(ObjRef actor)
{
    Log("Horde::fn_Anim_UpdateFrequency", actor);
}

void fn_Pelvis_Setup(ObjRef actor)
{
    Log("Horde::fn_Pelvis_Setup", actor);
}

void fn_PartGen_Attach(ObjRef actor)
{
    Log("Horde::fn_PartGen_Attach", actor);
}

void fn_ExtraChannels_Randomise(ObjRef actor)
{
    Log("Horde::fn_ExtraChannels_Randomise", actor);
}

void fn_Head_LookAt(ObjRef actor, std::int32_t slot, ObjRef head, float yaw0, float yaw1, float pitch0,
                    float pitch1)
{
    Log("Horde::fn_Head_LookAt", actor,
        {static_cast<double>(slot), static_cast<double>(head), yaw0, yaw1, pitch0, pitch1});
}

void fn_WeaponTrail_Fade(ObjRef actor)
{
    Log("Horde::fn_WeaponTrail_Fade", actor);
}

void fn_Boost_Update(ObjRef actor)
{
    Log("Horde::fn_Boost_Update", actor);
}

void fn_HeadModifier_Set(ObjRef actor, ObjRef head, std::int32_t a, std::int32_t b)
{
    Log("Horde::fn_HeadModifier_Set", actor, {static_cast<double>(head), static_cast<double>(a), static_cast<double>(b)});
}

void Attack_DoCharge(ObjRef actor, std::int32_t* out)
{
    Log("Horde::Attack_DoCharge", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::Attack_DoCharge"));
}

void fni_Target_IsLineBlocked(ObjRef actor, std::int32_t* out)
{
    Log("Horde::fni_Target_IsLineBlocked", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::fni_Target_IsLineBlocked"));
}

void fn_Approach_Start(ObjRef actor)
{
    Log("Horde::fn_Approach_Start", actor);
}

void fn_Approach_End(ObjRef actor, ObjRef object, std::int32_t startIdle)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Log("Horde::fn_Approach_End", actor, {static_cast<double>(object), static_cast<double>(startIdle)});
    if (!self)
    {
        return;
    }
    fn_Dest_SetKind(actor, 1);
    Set(self, mi_PathStatus, 0);
    Set(self, mo_ApproachObject, kNoObject);
    Set(self, mv_Approach_Dest, MATH_Vector{});
    fn_Target_Set(actor, object);
    if (startIdle != 0)
    {
        std::int32_t idle = -1;
        Action_GetBest_Idle(actor, &idle);
        fn_Action_Set(actor, idle, -1, 1, 1);
    }
}

void fni_Approach_ShouldLeave(ObjRef actor, std::int32_t* out)
{
    Log("Horde::fni_Approach_ShouldLeave", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::fni_Approach_ShouldLeave", 1.0));
}

void fni_Wall_CheckCrash(ObjRef actor, std::int32_t* out, ObjRef object, float damage, std::int32_t mask,
                         std::int32_t always)
{
    Log("Horde::fni_Wall_CheckCrash",
        actor, {static_cast<double>(object), damage, static_cast<double>(mask), static_cast<double>(always)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::fni_Wall_CheckCrash"));
}

void fni_Ground_HasFloorAhead(ObjRef actor, std::int32_t* out)
{
    Log("Horde::fni_Ground_HasFloorAhead", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Horde::fni_Ground_HasFloorAhead", 1.0));
}

void fn_Wall_Orient(ObjRef actor, std::int32_t mask, float angle, float factor)
{
    Log("Horde::fn_Wall_Orient", actor, {static_cast<double>(mask), angle, factor});
}

void fn_FX_Impact(ObjRef actor, std::int32_t kind, std::int32_t mask, float strength, float spread)
{
    Log("Horde::fn_FX_Impact", actor, {static_cast<double>(kind), static_cast<double>(mask), strength, spread});
}

void fn_LookDir_Set(ObjRef actor, const MATH_Vector& direction, std::int32_t immediate)
{
    Procedure frame(actor, kModel);
    Log("Horde::fn_LookDir_Set", actor, {direction.x, direction.y, direction.z, static_cast<double>(immediate)});
    Set(frame.instance(), mv_LookDir, direction);
    Set(frame.instance(), mv_LookPoint, COL_Add(Get(frame.instance(), mv_Position), direction));
}

} // namespace scripts::Horde
