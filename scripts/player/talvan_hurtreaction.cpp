// The hurt reaction on the ground (track 2): it waits while timer 38 runs, plays the reaction through (a
// few reactions slide to their snap point or stop), then goes on foot, or falls when no ground is close.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kHoldTimer = 38;
constexpr std::int32_t kHurtreactionGroundReport = 64;
constexpr float kHurtreactionGroundReach = 0.1f;
constexpr std::int32_t kHurtreactionBodyZoneBits = 19;
// The reaction that ends at once and hands over with its own transitions.
constexpr std::int32_t kQuickReaction = 439;
constexpr std::int32_t kQuickFall = 44;
constexpr std::int32_t kQuickFallTransition = 436;
constexpr std::int32_t kQuickStepTransition = 437;
constexpr std::int32_t kHurtreactionFall = 433;
constexpr std::int32_t kSlideReactionA = 411;
constexpr std::int32_t kSlideReactionB = 413;
constexpr float kSlideRate = 2.0f;
constexpr std::int32_t kStopReaction = 416;

// Needs both the ground report and a ground point; a null point means that no ground was found and
// counts as not close.
bool GroundClose(ObjRef actor, OBJ_GameObject* player)
{
    if (!AI_Col_HasReport(player, kHurtreactionGroundReport))
    {
        return false;
    }
    MATH_Vector ground{};
    fn_vGetGroundBelowPlayer(actor, &ground);
    if (IsNullPoint(ground))
    {
        return false;
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    // This is the full distance in space, not the height alone, so a sideways offset counts too:
    // 0.03 across and 0.04 down gives 0.05 and passes, while 0.2 straight down fails.
    return COL_Length(COL_Sub(ground, position)) <= kHurtreactionGroundReach;
}
} // namespace

int bhv_HurtReaction()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    if (!instance)
    {
        return kGoOn;
    }
    float held = 0.0f;
    fn_GetTimerLeft(actor, &held, kHoldTimer);
    // While the timer has time left nothing below runs, so neither the slide nor the test for the
    // action's end is reached.
    if (held > 0.0f)
    {
        return StopTrack();
    }
    const std::int32_t action = Get(instance, mi_CurrentAction);
    const bool quick = action == kQuickReaction;
    // Reaction 439 skips the wait for the action's end and goes straight to the ground test,
    // changing the body zones on its way.
    if (quick)
    {
        AI_Col_ChangeZoneMaskA(player, kHurtreactionBodyZoneBits, 0);
    }
    else
    {
        // These adjustments come before the end test, so they are repeated on each pass while the
        // reaction plays: 411 and 413 keep sliding, and 416 has its speed set to zero again each
        // time.
        if (action == kSlideReactionA || action == kSlideReactionB)
        {
            fn_SlideToOrientTarget(actor, kSlideRate);
        }
        else if (action == kStopReaction)
        {
            const MATH_Vector still{};
            AI_Dyn_SetSpeed(player, &still);
        }
        if (!AI_Act_IsActionEnded(player))
        {
            return kGoOn;
        }
    }
    // The up vector is put back to world up before either exit, so both the fall and the walk
    // start upright whatever tilt the reaction left.
    AI_Obj_SetUp(player, {0.0f, 0.0f, 1.0f});
    if (!GroundClose(actor, player))
    {
        // The quick reaction falls with action 44 and transition 436; the others fall with 433 and
        // no transition of their own.
        fn_LeaveGroundDefault(actor, quick ? kQuickFall : kHurtreactionFall, 0, 0,
                              quick ? kQuickFallTransition : kNoAction, 0, 0, 1);
        // The turn target is zeroed only on the way into a fall; the exit on foot leaves it as it
        // is.
        Set(instance, mv_TurnTarget, MATH_Vector{});
        return StopTrack();
    }
    // Ground is close, so he goes back to movement; only the quick reaction names a transition
    // here, 437.
    fn_TransitionToMovementOnSight(actor, 0, quick ? kQuickStepTransition : kNoAction, 0, 0);
    return StopTrack();
}

} // namespace scripts::Talvan
