// The orient-to-object behaviour: each frame it places the player along the running step (in the frame
// of the father he rides, when one was recorded), ends the step on time and hands track 2 over after the
// last one.
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kWallRunState = 1051;
constexpr std::int32_t kWallRunAction = 32;
constexpr std::int32_t kWallReportMask = 0x80;
constexpr std::int32_t kSlipperyWallMaterial = 0x10000;
constexpr std::int32_t kOrientbehaviourFallAction = 44;
constexpr std::int32_t kMoveFromStick = -1;
constexpr float kFacingCosine = 0.9659259f; // cos 15 degrees
constexpr std::int32_t kStepSlots = 2;

AI_Function* WallingBehaviour()
{
    static KeyCache<1> cache({{type::Function, kWallingKey}});
    cache.Refresh();
    return cache.Function(0);
}

AI_Function* NextBehaviour(const AI_Instance* instance, std::int32_t step)
{
    return ADDR32_ToPtrAs<AI_Function>(GetAt(instance, map_BlendSlotBehaviour, step));
}

// While wall-running: a slippery wall drops the player, and a wall no longer faced as the contact test
// wants hands the running track to the walling behaviour. True when the frame ends here.
bool LeftWallRun(ObjRef actor, OBJ_GameObject* player, AI_Instance* instance, float duration)
{
    if (AI_Col_FindReportByMaterial(player, kWallReportMask, kSlipperyWallMaterial) != -1)
    {
        Set(instance, mb_Button5Held, 0);
        fn_LeaveGroundDefault(actor, kOrientbehaviourFallAction, 0, 0, kNoAction, 0, 0, 0);
        return true;
    }
    if (Get(instance, mi_CurrentAction) == kWallRunAction)
    {
        float now = 0.0f;
        fn_GetRealTime(actor, &now);
        Set(instance, mf_WallingSideTime, now);
        return false;
    }
    std::int32_t elapsed = 0;
    fn_IsRealTimeElapsed(actor, &elapsed, Get(instance, mf_WallingSideTime), duration);
    if (!elapsed || !AI_Col_HasReport(player, kWallReportMask))
    {
        return false;
    }
    MATH_Vector sum{};
    AI_Col_SumReportNormals(player, kWallReportMask, &sum);
    MATH_Vector flat{sum.x, sum.y, 0.0f};
    MATH_Vector n{};
    AI_Vec_Normalize(&flat, &n);
    const MATH_Vector wall = Get(instance, mv_WallingDir);
    const float d = -(wall.x * n.x + wall.y * n.y + wall.z * n.z);
    const bool inverted = Get(instance, mb_WallingFront) != 0;
    if ((!inverted && d < kFacingCosine) || (inverted && d > kFacingCosine))
    {
        fn_SwitchCurrentTrack(actor, WallingBehaviour());
        return true;
    }
    return false;
}

// The player's position, sight and up at progress t of the step.
void OrientbehaviourPlace(OBJ_GameObject* player, AI_Instance* instance, std::int32_t step, float t)
{
    MATH_Vector position = GetAt(instance, mav_BlendToPos, step);
    MATH_Vector sight = GetAt(instance, mav_BlendToSight, step);
    const MATH_Vector up = GetAt(instance, mav_OrientStepUp, step);
    MATH_Vector origin{};
    OBJ_GameObject* father = ObjectOf(Get(instance, mo_OrientFather));
    if (!father && Get(instance, mo_OrientFather) != kNoObject)
    {
        // The level destroyed the father during the step: the rest of the path goes on in world axes from
        // where the player stands.
        Set(instance, mo_OrientFather, kNoObject);
        if (!IsNullPoint(position))
        {
            MATH_Vector here{};
            AI_Obj_GetPosition(player, &here);
            const MATH_Vector along = Lerp(Get(instance, mv_BlendFromPos), position, t);
            const MATH_Vector shift{here.x - along.x, here.y - along.y, here.z - along.z};
            Set(instance, mv_BlendFromPos, COL_Add(Get(instance, mv_BlendFromPos), shift));
            position = COL_Add(position, shift);
            SetAt(instance, mav_BlendToPos, step, position);
        }
    }
    if (father)
    {
        // The stored path turns with the father, so that a turning carrier keeps the player on it.
        MATH_Vector fatherSight{};
        AI_Obj_GetSight(father, &fatherSight);
        const MATH_Vector before = Get(instance, mv_OrientFatherSight);
        const MATH_Vector z{0.0f, 0.0f, 1.0f};
        const float a = AI_Vec_SignedAngle(&before, &fatherSight, &z);
        if (!IsNullPoint(position))
        {
            Set(instance, mv_BlendFromPos, TurnedBy(Get(instance, mv_BlendFromPos), a));
            position = TurnedBy(position, a);
            SetAt(instance, mav_BlendToPos, step, position);
        }
        if (!IsNullPoint(sight))
        {
            Set(instance, mv_BlendFromSight, TurnedBy(Get(instance, mv_BlendFromSight), a));
            sight = TurnedBy(sight, a);
            SetAt(instance, mav_BlendToSight, step, sight);
        }
        Set(instance, mv_OrientFatherSight, fatherSight);
        AI_Obj_GetPosition(father, &origin);
    }
    if (!IsNullPoint(position))
    {
        AI_Obj_SetPosition(player, COL_Add(origin, Lerp(Get(instance, mv_BlendFromPos), position, t)));
    }
    MATH_Vector newSight{};
    if (IsNullPoint(sight))
    {
        AI_Obj_GetSight(player, &newSight);
    }
    else
    {
        newSight = Slerp(Get(instance, mv_BlendFromSight), sight, t);
    }
    MATH_Vector newUp{};
    if (IsNullPoint(up))
    {
        AI_Obj_GetWorldAxisZ(player, &newUp);
    }
    else
    {
        newUp = Slerp(Get(instance, mv_OrientStartUp), up, t);
    }
    AI_Obj_SetSightAndUp(player, newSight, newUp);
}

void OrientbehaviourEndStep(ObjRef actor, AI_Instance* instance, std::int32_t step)
{
    std::int32_t action = GetAt(instance, mai_BlendSlotActionB, step);
    if (action == kMoveFromStick)
    {
        fn_iGetMovementActionBasedOnJoy(actor, &action, Get(instance, mf_StickStrength));
    }
    if (action != kNoAction)
    {
        fn_SetAction(actor, action);
    }
    Set(instance, mi_OrientStep, step + 1);
    if (step + 1 != Get(instance, mi_OrientStepCount))
    {
        fn_StartOrientStep(actor, 0, Get(instance, mi_OrientStopMotion));
    }
    else
    {
        fn_SwitchBehaviour(actor, NextBehaviour(instance, step));
    }
}
} // namespace

int bhv_OrientToObject()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return kGoOn;
    }
    const std::int32_t step = Get(instance, mi_OrientStep);
    if (step < 0 || step >= kStepSlots || step >= Get(instance, mi_OrientStepCount))
    {
        // The steps are over but the lock held the hand-over back: only the switch is tried again.
        if (step >= 1 && step <= kStepSlots)
        {
            fn_SwitchBehaviour(actor, NextBehaviour(instance, step - 1));
        }
        return kGoOn;
    }
    const float duration = GetAt(instance, maf_JumpParams, step);
    if (Get(instance, mi_SubState) == kWallRunState && LeftWallRun(actor, player, instance, duration))
    {
        return kGoOn;
    }
    const float start = Get(instance, mf_TurnStartTime);
    float t = 0.0f;
    fn_GetRealTimeRatio(actor, &t, start, duration);
    OrientbehaviourPlace(player, instance, step, t);
    if (Get(instance, mi_OrientStopMotion) != 0)
    {
        fn_SetSpeed(actor, MATH_Vector{});
    }
    std::int32_t ended = 0;
    fn_IsRealTimeElapsed(actor, &ended, start, duration);
    if (ended)
    {
        OrientbehaviourEndStep(actor, instance, step);
    }
    return kGoOn;
}

} // namespace scripts::Talvan
