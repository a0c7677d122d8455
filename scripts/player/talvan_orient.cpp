// The orient-to-object steps: one or two timed steps that carry the player to a position, sight and up
// axis (relative to the father he rides when one was recorded), each with its actions, ending on a chosen
// behaviour.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Bounds the slots that fn_ResetOrientSteps fills, and matches kStepSlots, the limit the running
// behaviour checks before it indexes the same arrays. The two have to change together.
constexpr std::int32_t kMaxTransitionSteps = 2;

// The behaviours the steps switch to, resolved once per world generation.
KeyCache<2>& OrientBehaviours()
{
    // The order of the keys is the index used below: 0 is the orient behaviour, 1 the ground move.
    static KeyCache<2> cache({{type::Function, kOrientToObjectKey}, {type::Function, kGroundMoveKey}});
    cache.Refresh();
    return cache;
}
} // namespace

// Opens a run by setting the step index back to 0. It has to come before fn_StartOrientStep, which
// reads that index to choose its slot; the behaviour ends the run once the index reaches this
// count.
void fn_SetNbBhv_OrientToObjectTransitions(ObjRef actor, std::int32_t count)
{
    Procedure frame(actor, kModel);
    if (count <= 0 || count > kMaxTransitionSteps)
    {
        Diag_Hook("Talvan->fn_SetNbBhv_OrientToObjectTransitions : i_NbTransitions > 0 && i_NbTransitions <= "
                  "C_MaxTransitionSteps",
                  {static_cast<float>(count)});
    }
    Set(frame.instance(), mi_OrientStepCount, count);
    Set(frame.instance(), mi_OrientStep, 0);
}

// Fills one slot and moves nothing: fn_StartOrientStep begins the movement. A null position, sight
// or up means that the behaviour leaves that part of the player's placement as it is. An end
// action of -1 is replaced, when the step ends, by a movement action taken from the stick.
void fn_TransitionToBhv_OrientToObject(ObjRef actor, std::int32_t step, const MATH_Vector& position,
                                       const MATH_Vector& sight, const MATH_Vector& up, float duration,
                                       std::int32_t startAction, std::int32_t fitAnimation, AI_Function* next,
                                       std::int32_t endAction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (duration <= 0.0f)
    {
        Diag_Hook("Talvan->fn_TransitionToBhv_OrientToObject : f_Time <= 0.0.", {duration});
    }
    OBJ_GameObject* father = AI_Obj_GetFather(frame.object());
    // There is one father for the whole run, so the last slot filled decides it for every step.
    Set(instance, mo_OrientFather, RefOf(father));
    MATH_Vector stored = position;
    // A target of (10, 0, 2) with the father at (8, 0, 0) is stored as (2, 0, 2), and the
    // behaviour adds the father's current position back each frame. A null position stays null, as
    // the offset would turn "do not move" into a real target.
    if (father && !IsNullPoint(position))
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(father, &at);
        stored = COL_Sub(position, at);
    }
    SetAt(instance, mav_BlendToPos, step, stored);
    SetAt(instance, mav_BlendToSight, step, sight);
    SetAt(instance, mav_OrientStepUp, step, up);
    // The slot arrays carry other meanings here than their names suggest: maf_JumpParams holds the
    // step's duration and mai_BlendSlotCount the flag for fitting the animation to it.
    SetAt(instance, maf_JumpParams, step, duration);
    SetAt(instance, mai_BlendSlotActionA, step, startAction);
    SetAt(instance, mai_BlendSlotCount, step, fitAnimation);
    SetAt(instance, mai_BlendSlotActionB, step, endAction);
    // Used for the last step of the run only; an earlier step goes on to the next slot instead.
    SetAt(instance, map_BlendSlotBehaviour, step, ADDR32_FromPtr(next));
}

void fn_StartOrientStep(ObjRef actor, std::int32_t stopMotion, std::int32_t stopMotionEveryFrame)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    const std::int32_t step = Get(instance, mi_OrientStep);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    // The behaviour measures both its progress and the end of the step from this time.
    Set(instance, mf_TurnStartTime, now);
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    if (OBJ_GameObject* father = ObjectOf(Get(instance, mo_OrientFather)))
    {
        MATH_Vector at{};
        MATH_Vector fatherSight{};
        AI_Obj_GetPosition(father, &at);
        AI_Obj_GetSight(father, &fatherSight);
        // The start is an offset from the father, like the stored target, so that both ends of the
        // blend are in the same frame.
        Set(instance, mv_BlendFromPos, COL_Sub(position, at));
        // The behaviour turns the path by the angle between this sight and the father's current
        // one, then stores the new sight for the next frame.
        Set(instance, mv_OrientFatherSight, fatherSight);
    }
    else
    {
        Set(instance, mv_BlendFromPos, position);
    }
    MATH_Vector sight{};
    MATH_Vector up{};
    AI_Obj_GetSight(player, &sight);
    AI_Obj_GetWorldAxisZ(player, &up);
    Set(instance, mv_BlendFromSight, sight);
    Set(instance, mv_OrientStartUp, up);
    const std::int32_t startAction = GetAt(instance, mai_BlendSlotActionA, step);
    if (startAction != kNoAction)
    {
        fn_SetAction(actor, startAction);
    }
    // Comes after the action is set, because the fit reads the duration of the action now playing.
    if (GetAt(instance, mai_BlendSlotCount, step) != 0)
    {
        fn_FitAnimToTime(actor, 0, GetAt(instance, maf_JumpParams, step));
    }
    if (stopMotion == 1)
    {
        const MATH_Vector still{};
        AI_Dyn_SetSpeed(player, &still);
    }
    Set(instance, mi_OrientStopMotion, stopMotionEveryFrame);
    fn_SwitchBehaviour(actor, OrientBehaviours().Function(0));
}

// Gives both slots a one-second step without actions or fitting, followed by the ground move.
// Targets, the father and the step counters keep their values.
void fn_ResetOrientSteps(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::uint32_t groundMove = OrientBehaviours()[1];
    for (std::int32_t step = 0; step < kMaxTransitionSteps; ++step)
    {
        SetAt(instance, maf_JumpParams, step, 1.0f);
        SetAt(instance, mai_BlendSlotActionA, step, kNoAction);
        SetAt(instance, mai_BlendSlotCount, step, 0);
        SetAt(instance, mai_BlendSlotActionB, step, kNoAction);
        SetAt(instance, map_BlendSlotBehaviour, step, groundMove);
    }
}

void fn_FitAnimToTime(ObjRef actor, std::int32_t animationPlayer, float seconds)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    const float duration = AI_Act_GetItemDuration(player, AI_Act_GetAction(player), AI_Act_GetActionItem(player));
    // A duration of 1.5 at speed 30, fitted to 0.5 seconds, gives 90. The time divides, so it must
    // not be zero.
    fn_SetAnimFrequency(actor, animationPlayer, duration * AI_Ani_GetSpeed(player, animationPlayer) / seconds);
}

} // namespace scripts::Talvan
