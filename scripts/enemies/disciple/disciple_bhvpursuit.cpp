// The Disciple's pursuit track: it keeps a destination (the opponent, a goal point, the path point, the
// next network node), starts the approach, side-step and walk actions, and hands over to the fight when the
// opponent is in reach (state 13) or to the idle behaviour when it has none (state 2).
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <cmath>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kGroundReport = 64;
// Stands in for a gravity of exactly zero, so that an airborne Disciple comes down; any other
// gravity is left as it is.
const MATH_Vector kFalling{0.0f, 0.0f, -25.0f};

// One call of the track: the actor, its block, the action and its progress as the call began.
struct Pursuit
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    // The action and its progress are snapshots. Starting an action does not refresh them, so
    // later tests in the same call still see the old action, while State() reads the block anew
    // each time.
    std::int32_t a;
    float p;

    std::int32_t State() const { return Get(self, mi_State); }
    void State(std::int32_t s) const { Set(self, mi_State, s); }
    bool Ended() const { return AI_Act_IsActionEnded(object) != 0; }
    void Start(std::int32_t action, std::int32_t flags) const { fn_Action_Set(me, action, -1, flags, flags); }
    void StartUnlessCurrent(std::int32_t action) const
    {
        // Starting the action again on each call would keep it from playing on, so a current one
        // is left alone.
        if (a != action)
        {
            Start(action, 1);
        }
    }
    bool Yes(void (*test)(ObjRef, std::int32_t*)) const
    {
        std::int32_t out = 0;
        test(me, &out);
        return out != 0;
    }
    bool Yes(void (*test)(ObjRef, std::int32_t*, std::int32_t), std::int32_t value) const
    {
        std::int32_t out = 0;
        test(me, &out, value);
        return out != 0;
    }
    std::int32_t Choice(void (*choose)(ObjRef, std::int32_t*)) const
    {
        // The choice starts at -1, which is what a chooser that writes nothing hands to Start.
        std::int32_t out = -1;
        choose(me, &out);
        return out;
    }
    bool Approaching() const { return Yes(fnb_Action_IsAttackApproach, a); }
    bool PushStarted() const
    {
        // The 23 matches the state in which bhv_Pursuit waits for the action to end and then
        // restores mi_State_Previous. Callers return at once on a yes, so that no other action is
        // started over the push.
        std::int32_t started = 0;
        fn_PushRequest_Start(me, &started, 23);
        return started != 0;
    }
    void AimAtPathPoint() const
    {
        const std::int32_t index = Get(self, mi_Path_Index);
        // An index of -1 means there is no current path point, and the destination is kept.
        if (index != -1)
        {
            fn_Destination_Set(me, GetAt(self, v_Path, index));
        }
    }
    bool GravityZero() const
    {
        MATH_Vector g{};
        AI_Dyn_GetGravity(object, &g);
        return IsZero(g);
    }
    void FallingGravityIfZero() const
    {
        if (GravityZero())
        {
            fn_Gravity_Set(me, 0, kFalling);
        }
    }
};

// The first number is the track, the second a state or an actor mode, depending on the caller.
void Report(std::int32_t code)
{
    Diag_Hook("", {static_cast<float>(kPursuitKey), static_cast<float>(code)});
}

// The end of most states: once the action has ended, or when forced, state 13 goes to the fight and state 2
// to the idle behaviour.
int CommonEnd(const Pursuit& f, bool force)
{
    // Until the action ends the track stops here for this call, unless the caller forces the end.
    // A state other than 13 or 2 switches nothing and simply lets the track go on.
    if (!f.Ended() && !force)
    {
        return StopTrack();
    }
    if (f.State() == 13)
    {
        // The path is dropped before the switch so the fight does not inherit a route made for the
        // pursuit.
        fn_Path_Clear(f.me);
        fn_Behavior_Switch(f.me, FunctionIn(f.self, af_Bhv_Combat));
    }
    else if (f.State() == 2)
    {
        fn_Behavior_Switch(f.me, FunctionIn(f.self, af_Bhv_Idle));
    }
    return kGoOn;
}

// One call of state 16. A blocked line and then a side-step each take the whole call. After them
// the destination is refreshed, and only then is it decided whether to keep approaching or to
// enter the fight.
int Approach(const Pursuit& f)
{
    if (f.Yes(fnb_SightRequest_IsAllowed))
    {
        fn_SightRequest_Post(f.me);
    }
    if (f.Yes(fnb_Target_LineBlocked))
    {
        fn_Watch_Start(f.me);
        return StopTrack();
    }
    if (f.Yes(fnb_FreeZone_SideTest))
    {
        f.Start(f.Choice(fni_SideStep_Choose), 1);
        return StopTrack();
    }
    const bool pathValid = f.Yes(fni_Path_IsValid);
    // Without a valid path the navigation mode becomes 3, and the destination is the opponent
    // itself rather than a path point.
    if (!pathValid && Get(f.self, mi_Nav_Mode) != 3)
    {
        Set(f.self, mi_Nav_Mode, 3);
    }
    const ObjRef opponent = Get(f.self, o_Opponent);
    if (pathValid)
    {
        fn_Path_AimAtCurrentPoint(f.me);
    }
    else
    {
        fn_Destination_Set(f.me, PositionOf(opponent));
    }
    // The push is tried after the destination is set, so the destination is up to date even when
    // the push takes over the call.
    if (f.PushStarted())
    {
        return StopTrack();
    }
    // An actor that already holds the attack flag goes to the fight whatever the distance.
    if (Get(f.self, mi_AttackFlag) != 0)
    {
        f.State(13);
    }
    else
    {
        float d = 0.0f;
        fnf_Target_DistanceSq(f.me, &d, opponent, 0);
        // The limit is squared, about 2.6 units. Farther away, a valid path starts an approach
        // action as soon as none is running, while without a path the current action must end
        // before 26 starts.
        if (d >= 7.0f)
        {
            if (pathValid && (!f.Approaching() || f.Ended()))
            {
                f.Start(f.Choice(fni_Attack_ChooseAction), 1);
            }
            else if (!pathValid && f.Ended())
            {
                f.Start(26, 0);
            }
        }
        else if (Get(f.self, o_Target) == kNoObject)
        {
            // Near the opponent but with no target there is nothing to fight, so action 2 is held
            // and state 13 is not entered.
            f.StartUnlessCurrent(2);
        }
        else if (!f.Approaching() || f.Yes(fnb_Anim_PastThreeQuarters))
        {
            float tolerance = 1.0f;
            common::fnf_GroundSlope_Select(f.me, &tolerance, 1.0f, 1.5f);
            // Being near on the flat is not enough: an opponent on a ledge above or below, beyond
            // the slope's tolerance, keeps the Disciple in action 26.
            const float rise = Get(f.self, v_TargetPosition).z - Get(f.self, v_Position).z;
            if (std::fabs(rise) < tolerance)
            {
                f.State(13);
            }
            else if (f.Ended())
            {
                f.Start(26, 0);
            }
        }
    }
    // The end is forced because state 13 may be set while an action still plays, and the fight
    // should start in this same call.
    return f.State() == 13 ? CommonEnd(f, true) : StopTrack();
}

int GoalPoint(const Pursuit& f)
{
    MATH_Vector goal{};
    if (Get(f.self, mi_GoalPoint_Valid) != 0)
    {
        goal = Get(f.self, v_GoalPoint);
    }
    else
    {
        Report(17);
    }
    fn_Destination_Set(f.me, goal);
    // The goal is set first and a valid path then overrides it with its current point, so the goal
    // itself is the destination only when there is no path.
    if (f.Yes(fni_Path_IsValid))
    {
        fn_Path_AimAtCurrentPoint(f.me);
    }
    if (f.PushStarted())
    {
        return StopTrack();
    }
    // Starting an approach ends the call, so arrival is tested only while an approach action is
    // running.
    if (!f.Approaching() || f.Ended())
    {
        f.Start(f.Choice(fni_Attack_ChooseAction), 0);
        return StopTrack();
    }
    const MATH_Vector position = Get(f.self, v_Position);
    // Arrival is measured against the goal, not against the path point that may be the destination
    // now.
    if (AI_Vec_IsInBox(&position, &goal, 1.0f) != 0)
    {
        // The goal and the request that brought it are cleared together, so that neither outlives
        // the other.
        if (Get(f.self, mi_GoalPoint_Valid) != 0)
        {
            Set(f.self, mi_GoalPoint_Valid, 0);
            Set(f.self, v_GoalPoint, MATH_Vector{});
            Set(f.self, o_Request_Requester, kNoObject);
            Set(f.self, mi_Request_SubState, 0);
        }
        fn_Path_Clear(f.me);
        if (Get(f.self, o_Target) != kNoObject)
        {
            f.Start(26, 1);
        }
        else
        {
            f.State(3);
            f.Start(2, 1);
        }
    }
    return StopTrack();
}

int FollowPath(const Pursuit& f)
{
    // With status 2 the Disciple goes to action 26 once its action has ended; status 4 is only
    // reported. Either way a path point is still followed if the index has one.
    const std::int32_t status = Get(f.self, mi_Path_Status);
    if (status == 2 && f.Ended())
    {
        f.Start(26, 0);
    }
    else if (status == 4)
    {
        Report(18);
    }
    if (Get(f.self, mi_Path_Index) != -1)
    {
        f.AimAtPathPoint();
        if (f.PushStarted())
        {
            return StopTrack();
        }
        if (!f.Approaching())
        {
            f.Start(f.Choice(fni_Attack_ChooseAction), 0);
        }
    }
    return StopTrack();
}

int Network(const Pursuit& f)
{
    // While a link is pending its node is the destination; the network goal counts only when no
    // link is pending.
    const bool pending = Get(f.self, mi_LinkPending) != 0;
    const ObjRef node = Get(f.self, o_NetworkNode);
    const ObjRef goal = Get(f.self, o_Network_Goal);
    if (pending)
    {
        fn_Destination_Set(f.me, PositionOf(node));
    }
    else if (goal != kNoObject)
    {
        fn_Destination_Set(f.me, PositionOf(goal));
    }
    // Both words are read before the pending link is taken, so the tests below compare the coming
    // link with the present motion. Code that needs the motion after the link is taken reads the
    // field again.
    const std::int32_t linkFlags = Get(f.self, mi_LinkFlags_Pending);
    const std::int32_t motion = Get(f.self, mi_Motion_Flags);
    std::int32_t airborne = 0;
    Enemies::fnb_Airborne_WithNetworkGoal(f.me, &airborne);
    if (pending && airborne != 0)
    {
        // The link is taken without waiting for the action when it has bit 0x2000, or when link
        // and motion agree on bit 0x8000. A link with 0x8000 and a motion without it must wait for
        // the end.
        const bool atOnce = (linkFlags & 0x2000) != 0 || ((linkFlags & 0x8000) != 0 && (motion & 0x8000) != 0) ||
                            ((linkFlags & 0x8000) == 0 && (motion & 0x8000) == 0);
        // Under motion bit 0x8 gravity is reset only if the coming link lacks that bit and gravity
        // is not already zero. Without the bit, zero gravity is replaced so that the Disciple
        // falls.
        if ((motion & 0x8) != 0)
        {
            if ((linkFlags & 0x8) == 0 && !f.GravityZero())
            {
                fn_Gravity_Reset(f.me);
            }
        }
        else
        {
            f.FallingGravityIfZero();
        }
        if (f.Ended() || atOnce)
        {
            fn_Link_TakePending(f.me);
            if (f.Yes(fnb_NetworkGoal_IsBehind))
            {
                f.Start(f.Choice(fni_Link_ChooseLandAction), 0);
            }
            else if ((Get(f.self, mi_Motion_Flags) & 0x2000) != 0)
            {
                f.Start(140, 0);
            }
        }
        const bool onLink = f.Yes(fnb_Network_IsOn);
        // The last two arguments swap places with onLink, in both calls, so being on the network
        // and being off it are exact mirrors and must be changed together.
        AI_Col_ChangeZoneMaskA(f.object, onLink ? 0 : 4, onLink ? 4 : 0);
        AI_Col_ChangeGeometryFlags(f.object, onLink ? 0 : -1, onLink ? -1 : 0);
        return StopTrack();
    }
    const bool interruptible = f.Yes(fnb_Action_IsInterruptible, f.a);
    if (pending)
    {
        if (f.Ended() || interruptible)
        {
            fn_Link_TakePending(f.me);
            fn_Airborne_Set(f.me, 0);
            // The pending mark is read again: the node's sight and the short pause apply only if
            // the link was really taken.
            if (node != kNoObject && Get(f.self, mi_LinkPending) == 0)
            {
                MATH_Vector sight{};
                AI_Obj_GetSight(ObjectOf(node), &sight);
                fn_Sight_SetWanted(f.me, sight, 1);
                fn_PauseTimer_Set(f.me, 0.25f);
            }
            if ((Get(f.self, mi_Disciple_Options) & 0x80) != 0)
            {
                // The target is chosen before action 26 starts, so the new action begins with the
                // new target.
                fn_Target_Choose(f.me, 0);
                f.Start(26, 1);
            }
            else
            {
                f.Start(2, 1);
            }
        }
        return StopTrack();
    }
    bool forceLanding = false;
    // With bit 0x4000 the landing hangs on two conditions. Interruptible and no wait left clears
    // the bit and forces it; not interruptible with a wait left holds action 2. The two mixed
    // cases fall through, and a landing then needs the action to have ended.
    if ((motion & 0x4000) != 0)
    {
        const bool waiting = Get(f.self, f_LinkWait) != 0.0f;
        if (interruptible && !waiting)
        {
            Set(f.self, mi_Motion_Flags, motion & ~0x4000);
            forceLanding = true;
        }
        else if (!interruptible && waiting)
        {
            f.Start(2, 0);
            return StopTrack();
        }
    }
    else
    {
        forceLanding = interruptible;
    }
    if (f.a == 140)
    {
        if (AI_Act_GetActionItem(f.object) == 1)
        {
            f.FallingGravityIfZero();
        }
        // Ground contact counts only after the first fifth of action 140, so a report from the
        // ground just left does not start 141 at once.
        if (f.p >= 0.2f && AI_Col_HasReport(f.object, kGroundReport) != 0)
        {
            f.Start(141, 0);
        }
        return StopTrack();
    }
    if (f.PushStarted())
    {
        return StopTrack();
    }
    if (f.Ended() || forceLanding)
    {
        std::int32_t landing = -1;
        // The motion flags are read afresh because bit 0x4000 may just have been cleared above.
        fni_Landing_Action(f.me, &landing, Get(f.self, mi_Motion_Flags));
        f.Start(landing, 0);
    }
    return StopTrack();
}
} // namespace

int bhv_Pursuit()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const std::int32_t mode = Get(self, mi_ActorMode);
    if (mode != kModeActive)
    {
        Report(mode);
    }
    const Pursuit f{me, self, object, AI_Act_GetAction(object), Progress(object)};
    if (mode == kModeOnline)
    {
        fn_ActorMode_Set(me, kModeActive);
    }
    const std::int32_t flags = Get(self, mi_ActionFlags);
    // Bit 0x1 holds the track until the action ends, bit 0x2 for as long as it is set.
    if (((flags & 0x1) != 0 && !f.Ended()) || (flags & 0x2) != 0)
    {
        return StopTrack();
    }
    const std::int32_t state = f.State();
    // A state from another behaviour is turned into 16. Since 16 matches neither end in CommonEnd,
    // the approach itself begins on the next call. The fight manager gets a different mode bit
    // depending on whether there is a target.
    if (state < 12 || state > 30)
    {
        Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(self, o_Me),
                                                   Get(self, o_Target) != kNoObject ? 0x100000 : 0x80000);
        f.State(16);
        return CommonEnd(f, false);
    }
    switch (state)
    {
    case 15:
        f.StartUnlessCurrent(2);
        return CommonEnd(f, false);
    case 16:
        return Approach(f);
    case 17:
        return GoalPoint(f);
    case 18:
        return FollowPath(f);
    case 20:
        return Network(f);
    case 21:
    case 22:
        return StopTrack();
    case 23:
        if (f.Ended())
        {
            f.State(Get(self, mi_State_Previous));
            fn_PushRequest_Clear(me);
        }
        return StopTrack();
    // State 13 ends up here when it was set earlier, and then waits for the action to end before
    // the fight takes over.
    default:
        return CommonEnd(f, false);
    }
}

} // namespace scripts::Disciple
