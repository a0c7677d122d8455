// The wall action: one orient step onto what the player met in front of it, ending in the hang behaviour,
// started at once or, when the probe deferred it, once keyed timer 33 runs out.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kHangKey = 0xBB000019;
constexpr std::int32_t kWallActionTimer = 33;
constexpr std::int32_t kHangMoveMode = 8;
constexpr std::int32_t kHangEntryState = 1073;
constexpr float kReserveBelow = 3.1f;
constexpr float kLateStart = -0.5f;

// The cache holds a single key, hence the fixed index 0.
AI_Function* WallactionHang()
{
    static KeyCache<1> cache({{type::Function, kHangKey}});
    cache.Refresh();
    return cache.Function(0);
}

// Replays a wall action from the parameters kept in the mi_, mf_ and mv_Deferred fields. The order
// matters because several share a type: mi_DeferredWallKind is passed as the start action and
// mi_DeferredWallAction as the end action.
void StartDeferred(ObjRef actor, const AI_Instance* instance)
{
    fn_StartWallAction(actor, Get(instance, mf_DeferredWallHeight), Get(instance, mi_DeferredWallFlags),
                       Get(instance, mv_DeferredWallPoint), Get(instance, mi_DeferredWallOnTop),
                       Get(instance, mv_DeferredWallDir), Get(instance, mv_DeferredWallNormal),
                       Get(instance, mi_DeferredWallKind), Get(instance, mi_DeferredWallAction));
}
} // namespace

// Prepares the body first (weapon poses, father, zone mask, sight), then sets up one orient step
// that plays startAction and hands over to the hang behaviour with endAction. State 7 is entered
// last, without an action, since the orient step already brings its own.
void fn_StartWallAction(ObjRef actor, float height, std::int32_t flags, const MATH_Vector& target, std::int32_t onTop,
                        const MATH_Vector& direction, const MATH_Vector& normal, std::int32_t startAction,
                        std::int32_t endAction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (onTop)
    {
        fn_EndWeaponLayerPoses(actor);
        fn_ClearWeaponLayerPoses(actor);
        fn_SnapSword(actor, 3, 0);
    }
    fn_SetFootPlacementMode(actor, 0, 0.0f, 0.0f);
    OBJ_GameObject* father = AI_Obj_GetFather(player);
    // The player is detached just from a father that carries extended bit 0x20; with another kind
    // of father he stays attached during the step.
    if (father && AI_Obj_TestExtendedBits(father, 0x20))
    {
        AI_Obj_DetachFromFather(player);
    }
    AI_Col_ChangeZoneMaskB(player, 0x20, 0);
    // In state 8 the present sight is kept and the turn is left to the orient step, which ends
    // facing against the normal. Otherwise he is turned at once, opposite to direction.
    if (Get(instance, mi_State) != kHangMoveMode)
    {
        AI_Obj_SetSightAndUp(player, COL_Mul(direction, -1.0f), MATH_ZAxis);
    }
    fn_SetHangTypeFromFlags(actor, flags);
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    // The single transition has index 0, matching the count of 1 set just before. It lasts as long
    // as startAction does, so the movement and the animation end together.
    fn_TransitionToBhv_OrientToObject(actor, 0, target, COL_Mul(normal, -1.0f), MATH_ZAxis,
                                      AI_Act_GetActionDuration(player, startAction), startAction, 0, WallactionHang(),
                                      endAction);
    fn_StartOrientStep(actor, 1, 1);
    fn_MoveBodyZones(actor, {0.0f, 0.3f, 0.0f}, 0.5f);
    fn_StartZonePulse(actor, 0, 0.75f, 0.1f, 0.4f, 0.1f);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_WallActionTime, now);
    if (height < kReserveBelow)
    {
        fn_AnnounceLandingZone(actor, target, RefOf(AI_CurObject));
    }
    fn_EnterState7WithoutAction(actor, kHangEntryState, 1);
}

// The reply tells three cases apart. With 0.2 left and no force, id is 1 and i1 stays unset: still
// waiting. At -0.1 the action starts and i1 is 1 as well. At -0.6 the chance has passed and the
// message stays empty. With force, the action starts even while time is left.
void fn_RunDeferredWallAction(ObjRef actor, AI_Message* out, std::int32_t force)
{
    Procedure frame(actor, kModel);
    const float left = AI_Time_GetTimerLeft(kWallActionTimer);
    *out = AI_Message{};
    if (left <= kLateStart)
    {
        // A forced call that comes too late leaves the timer alone; an ordinary one stops it.
        if (!force)
        {
            AI_Time_StopTimer(kWallActionTimer);
        }
        return;
    }
    out->id = 1;
    if (left >= 0.0f && !force)
    {
        return;
    }
    StartDeferred(actor, frame.instance());
    // The timer is stopped once the action has started, so that the next call does not find it in
    // the starting window again.
    AI_Time_StopTimer(kWallActionTimer);
    out->i1 = 1;
}

} // namespace scripts::Talvan
