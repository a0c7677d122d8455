// The jump take-off: the player turns toward the direction it asked for, waits for the action's blend to
// end and then leaves: the jump toward its target, the air state, and the flight behaviour (or, with a
// hang target, one short step facing the ledge first). Jumps repeated within 2 s are counted up to 4.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr float kRepeatWindow = 2.0f;
constexpr std::int32_t kMaxRepeat = 4;
constexpr float kLedgeStepTime = 0.1f;
const MATH_Vector kTakeoffUp{0.0f, 0.0f, 1.0f};

// The static cache is refreshed before the read. If the key names nothing the result is null, and
// fn_SwitchCurrentTrack then leaves the running behaviour in place.
AI_Function* AirBehaviour()
{
    static KeyCache<1> cache({{type::Function, kAirKey}});
    cache.Refresh();
    return cache.Function(0);
}
} // namespace

// Returns kGoOn while the turn and blend last and StopTrack once the player has left the ground.
// Progress lives in the instance variables, because no local survives from one call to the next.
int bhv_JumpTakeOff()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return kGoOn;
    }
    const MATH_Vector target = Get(instance, mv_TurnTarget);
    if (!IsZero(target))
    {
        float t = 0.0f;
        // The ratio runs from mf_TurnStartTime over the duration in maf_JumpParams[0]. The slerp
        // starts from the stored first sight, not the current one, so the turn does not depend on
        // the frame rate.
        fn_GetRealTimeRatio(actor, &t, Get(instance, mf_TurnStartTime), GetAt(instance, maf_JumpParams, 0));
        const MATH_Vector from = Get(instance, mv_TurnStart);
        MATH_Vector sight{};
        AI_Vec_Slerp(&from, &target, t, &sight);
        AI_Obj_SetSightAndUp(player, sight, kTakeoffUp);
    }
    // The take-off waits for the action's transition to end.
    if (AI_Act_IsInTransition(player))
    {
        return kGoOn;
    }
    // A zero target means no turn is wanted, so clearing it keeps this direction out of a later
    // take-off.
    Set(instance, mv_TurnTarget, MATH_Vector{});
    AI_Dyn_SetFlags(player, 0, 0x40000000);
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
    AI_Obj_DetachFromFather(player);
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    Set(instance, mv_TakeOffPos, position);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_FallStartTime, now);
    if (Get(instance, mb_JumpHasTarget))
    {
        const MATH_Vector jumpTarget = Get(instance, mv_AutoTargetPoint);
        AI_Dyn_JumpTo(player, &jumpTarget, Get(instance, mf_JumpHeight));
    }
    fn_SetState(actor, state::Air);
    fn_SetPlayerState(actor, substate::TakeOffAndFall.first + 1);
    fn_PlayFigureAction(actor, 0, 0.5f);
    if (!Get(instance, mb_HangTargetSet))
    {
        // The count restarts at 0 when the window has passed. Within it, 3 becomes 4, but 4
        // becomes 5, which is over the limit and wraps to 0.
        std::int32_t count = 0;
        std::int32_t elapsed = 0;
        fn_IsRealTimeElapsed(actor, &elapsed, Get(instance, mf_JumpRepeatTime), kRepeatWindow);
        if (!elapsed)
        {
            count = Get(instance, mi_JumpRepeatCount) + 1;
            count = count > kMaxRepeat ? 0 : count;
        }
        Set(instance, mi_JumpRepeatCount, count);
        // Each take-off without a hang target restamps the time, so the window slides: jumps at 0,
        // 1.5 and 3 s all count as repeats.
        Set(instance, mf_JumpRepeatTime, now);
        fn_SwitchCurrentTrack(actor, AirBehaviour());
        return StopTrack();
    }
    // The normal is negated below so that the player faces into the ledge. The air behaviour is
    // handed to the orient step here instead of being switched to directly.
    const MATH_Vector normal = Get(instance, mv_LedgeNormal);
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    fn_TransitionToBhv_OrientToObject(actor, 0, MATH_Vector{kNullPoint, kNullPoint, kNullPoint},
                                      MATH_Vector{-normal.x, -normal.y, -normal.z}, kTakeoffUp, kLedgeStepTime,
                                      kNoAction, 0, AirBehaviour(), kNoAction);
    fn_StartOrientStep(actor, 0, 0);
    return StopTrack();
}

} // namespace scripts::Talvan
