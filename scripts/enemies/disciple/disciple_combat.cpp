// The Disciple's fight track: the prologue of every frame, then the guard, push, watch, attack, move and
// raised-guard states, and the hand-over to the pursuit when the target has gone far.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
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
// These are radians: 45, 15 and 25 degrees. WatchState compares them with the angle to the watched
// object to choose between a turn, a small side move and a large one.
constexpr float kQuarterTurn = 0.785398f;
constexpr float kSideNear = 0.261799f;
constexpr float kSideFar = 0.436332f;
constexpr std::int32_t kCombatCanIDo = 0x1000000;

// One frame of the track: the actor, its block, the action and its progress as the frame began.
struct Fight
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    // The action and its progress are a snapshot from the start of the frame. Start does not
    // refresh them, while State, Ended and the flag readers below ask the block or the object
    // again on every call. Code that starts an action and goes on must therefore set this field
    // itself, as bhv_Combat does for 26.
    std::int32_t a;
    float p;
    float t;

    std::int32_t State() const { return Get(self, mi_State); }
    // This can be const because the state lives in the actor's block, not in this struct.
    void State(std::int32_t s) const { Set(self, mi_State, s); }
    bool Ended() const { return AI_Act_IsActionEnded(object) != 0; }
    bool AttackFlag() const { return Get(self, mi_AttackFlag) != 0; }
    bool Combo() const { return Get(self, mi_ComboAttack) != 0; }
    ObjRef Target() const { return Get(self, o_Target); }
    void Start(std::int32_t action, std::int32_t flags = 1) const { fn_Action_Set(me, action, -1, flags, flags); }
    // The stance action for g: the guard stance, or g itself (Part of the reaction rules).
    void Stance(std::int32_t g) const
    {
        std::int32_t action = g;
        fni_Reaction_NextAction(me, &action, g);
        Start(action);
    }
    bool Yes(void (*test)(ObjRef, std::int32_t*)) const
    {
        // The result starts as no, so a test that writes nothing counts as a no. Choice below
        // starts from -1 in the same way.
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
        std::int32_t out = -1;
        choose(me, &out);
        return out;
    }
    bool LineBlocked() const { return Yes(fnb_Target_LineBlocked); }
    bool StrafeNeeded(std::int32_t b) const
    {
        std::int32_t out = 0;
        fnb_Strafe_IsNeeded(me, &out, a, 0, b);
        return out != 0;
    }
    bool InReach(std::int32_t combo) const
    {
        std::int32_t out = 0;
        fnb_Attack_InReach(me, &out, Target(), combo, 1);
        return out != 0;
    }
    bool TargetAnswersYes() const
    {
        std::int32_t out = 0;
        fnb_ActorComm_Ask(me, &out, Target(), 14, kCombatCanIDo, 0);
        return out != 0;
    }
    bool TargetHasAttackers() const
    {
        std::int32_t out = 0;
        Enemies_FightManager::fni_Target_HasAttackers(Keys()[kFightManager], &out, Get(self, o_Me), Target(), 0);
        return out != 0;
    }
    void LowerTimer(Var<float> timer) const { Set(self, timer, CountDown(Get(self, timer), t)); }
    std::int32_t Matched(std::int32_t strafe) const
    {
        std::int32_t out = strafe;
        fni_Strafe_MatchStance(me, &out, strafe);
        return out;
    }
    std::int32_t RandomStance() const { return AI_Rand_Int(0, 2) == 0 ? 26 : 27; }
};

// The hand-over to the pursuit when the target lies beyond 6 units; also the end of a state's frame.
int PursuitCheck(const Fight& f)
{
    bool handOver = false;
    // The distance is squared, so 36 stands for 6 units, measured in the ground plane without
    // height.
    if (const ObjRef target = f.Target();
        target != kNoObject && DistanceSqXY(PositionOf(target), PositionOf(f.me)) > 36.0f)
    {
        // A blocked line leads to watching instead of a pursuit.
        if (f.LineBlocked())
        {
            fn_Watch_Start(f.me);
            return StopTrack();
        }
        // Actions below 76 may be cut for the hand-over, while the others must end first. With
        // action 5 still running and the target 7 units away, state 16 is set and the pursuit is
        // switched in during this same call.
        if (f.a < 76 || f.Ended())
        {
            f.State(16);
            handOver = true;
        }
    }
    // With no hand-over, a running action is simply left to play on.
    if (!f.Ended() && !handOver)
    {
        return StopTrack();
    }
    if (f.State() == 16)
    {
        fn_Behavior_Switch(f.me, FunctionIn(f.self, af_Bhv_Pursuit));
    }
    return StopTrack();
}

void SlotPrologue(const Fight& f)
{
    // The timer's sign steers the search for a slot. From zero upwards the slot is looked up every
    // frame, and a failed lookup sets it to 2. While it is negative no lookup is made.
    if (Get(f.self, f_SlotQuery_Timer) >= 0.0f)
    {
        std::int32_t found = 0;
        fn_LayoutSlot_Update(f.me, &found);
        if (found == 0)
        {
            Set(f.self, f_SlotQuery_Timer, 2.0f);
        }
    }
    if (Get(f.self, mi_LayoutSlot) != -1)
    {
        const MATH_Vector d = COL_Sub(Get(f.self, v_TargetPosition), Get(f.self, v_LayoutSlotCentre));
        // A target straight above or below the slot centre gives no flat direction to normalise,
        // so fixed values stand in for the cosine and the cross product.
        if (d.x == 0.0f && d.y == 0.0f)
        {
            Set(f.self, f_SlotCos, 0.0f);
            Set(f.self, v_SlotCross, MATH_Vector{0.0f, -1.0f, 0.0f});
        }
        else
        {
            const MATH_Vector n = FlatUnit(d);
            const MATH_Vector toTarget = Get(f.self, v_ToTargetUnit);
            // The cosine tells how far the direction from slot centre to target agrees with the
            // direction from the actor to the target, and the cross product tells to which side it
            // deviates.
            Set(f.self, f_SlotCos, COL_Dot(n, toTarget));
            Set(f.self, v_SlotCross, COL_Cross(n, toTarget));
        }
        Set(f.self, f_SlotQuery_Timer, 0.0f);
        return;
    }
    // An actor already committed to an attack is not sent back to guard or to watching for want of
    // a slot.
    if (f.AttackFlag())
    {
        return;
    }
    const float timer = Get(f.self, f_SlotQuery_Timer);
    if (timer > 0.0f)
    {
        // The return to the guard state waits for the current action to end.
        if (f.State() != 51 && f.Ended())
        {
            f.State(51);
        }
    }
    else if (f.LineBlocked())
    {
        fn_Watch_Start(f.me);
    }
    else if (timer < -2.0f)
    {
        Set(f.self, f_SlotQuery_Timer, 2.0f * f.t);
    }
}

void GoForTarget(const Fight& f)
{
    fn_Nav_SetMode(f.me, 2);
    f.Start(5);
}

// The first of the guard's choices that applies starts its action: true then.
bool GuardChoice(const Fight& f)
{
    // The order of the tests below is their priority: the first that applies starts its action and
    // the rest are not asked. Callers must end the frame on true, or a second action would replace
    // the one just started.
    std::int32_t started = 0;
    // The 41 passed here is also the state that bhv_Combat gives to PushState.
    fn_PushRequest_Start(f.me, &started, 41);
    if (started != 0)
    {
        return true;
    }
    if (f.Yes(fnb_Target_IsBehind, f.a))
    {
        std::int32_t land = -1;
        fni_Link_ChooseLandAction(f.me, &land);
        f.Start(land);
        return true;
    }
    if (f.Yes(fnb_FreeZone_SideTest))
    {
        f.Start(f.Choice(fni_SideStep_Choose));
        return true;
    }
    if (f.Yes(fnb_Guard_IsNeeded, 0))
    {
        // The direction bits of the message kept by the combat manager are handed to the guard
        // choice, so the guard can match where the threat comes from.
        AI_Message stored{};
        Combat_Manager::fn_CommunicationStorage_Get(Keys()[kCombatManager], &stored, 0);
        std::int32_t direction = 0;
        Enemies::fni_Msg_GetDirectionBits(f.me, &direction, stored);
        std::int32_t guard = -1;
        fni_Guard_ChooseAction(f.me, &guard, 1, direction);
        f.Start(guard);
        return true;
    }
    if (f.Yes(fni_Path_IsValid))
    {
        f.Start(5);
        return true;
    }
    if (f.StrafeNeeded(0))
    {
        f.Start(f.Choice(fni_Strafe_GetBest));
        return true;
    }
    if (f.LineBlocked())
    {
        fn_Watch_Start(f.me);
        return true;
    }
    std::int32_t crowded = 0;
    Combat_Manager::fni_ScanGrid_GetFlag(Keys()[kCombatManager], &crowded, 0x200);
    std::int32_t far = 0;
    fni_IsInRange(f.me, &far, f.Target(), 12, 80);
    if (crowded != 0 || far != 0)
    {
        GoForTarget(f);
        return true;
    }
    // The height limit starts at 1.0 and the slope helper may replace it, which lets the ground
    // decide how much height difference is tolerated.
    float limit = 1.0f;
    common::fnf_GroundSlope_Select(f.me, &limit, 1.0f, 2.5f);
    std::int32_t close = 0;
    fni_IsInRange(f.me, &close, f.Target(), 1, 21);
    // Too much height difference sends the actor to the target, unless the target is already
    // within the close range of 1 to 21.
    if (std::fabs(Get(f.self, v_FromTargetSmooth).z) > limit && close == 0)
    {
        GoForTarget(f);
        return true;
    }
    return false;
}

// The stance the guard returns to; true when one was started.
bool GuardStance(const Fight& f)
{
    AI_Instance* self = f.self;
    const float stanceTimer = Get(self, f_GuardStance_Timer);
    const float idle = Get(self, f_IdleTimer);
    std::int32_t guard = 0;
    fnb_Action_IsGuard(f.me, &guard, f.a);
    // While both timers still have time left and a guard action is playing, there is nothing to
    // choose. Returning false lets GuardState go on to the pursuit check.
    if (stanceTimer != 0.0f && idle != 0.0f && guard != 0)
    {
        return false;
    }
    const std::int32_t last = Get(self, mi_LastAttack);
    std::int32_t g = 26;
    if (InRange(f.a, 52, 61))
    {
        // Coming out of a move, the stance follows the strafe set: 57 and 58 lead to 27, the
        // others to 26. The stored stance is not touched here.
        g = f.a == 57 || f.a == 58 ? 27 : 26;
    }
    else if ((Get(self, mi_ActionFlags) & 0x200) != 0 || (idle > 0.0f && (last == 45 || last == 46)))
    {
        Set(self, mi_Guard_Stance, 26);
    }
    else if (idle > 0.0f && last == 42)
    {
        g = 27;
        Set(self, mi_Guard_Stance, 27);
    }
    else if (stanceTimer == 0.0f)
    {
        Set(self, mi_Guard_Stance, Get(self, mi_Guard_Stance) == 26 ? 27 : 26);
        g = f.RandomStance();
    }
    else
    {
        std::int32_t running = 0;
        // Timer 11 belongs to the fight manager, not to this actor's block. Action 29 or 30 starts
        // when the idle timer is at zero and timer 11 is not running, which spaces these actions
        // out: by 0.5 if the target has attackers, otherwise by 1.5.
        Enemies_FightManager::fni_Timer_IsRunning(Keys()[kFightManager], &running, 11);
        if (idle == 0.0f && running == 0)
        {
            Enemies_FightManager::fn_Timer_Set(Keys()[kFightManager], 11, f.TargetHasAttackers() ? 0.5f : 1.5f);
            g = AI_Rand_Int(0, 2) == 0 ? 29 : 30;
        }
        else
        {
            g = f.RandomStance();
        }
    }
    f.Stance(g);
    return true;
}

int GuardState(const Fight& f)
{
    // The stance and idle timers stand still during 29 and 30, so these actions do not use up the
    // time of the stance that follows.
    if (f.a != 29 && f.a != 30)
    {
        f.LowerTimer(f_GuardStance_Timer);
        f.LowerTimer(f_IdleTimer);
    }
    if (f.Ended())
    {
        f.Stance(26);
        return StopTrack();
    }
    bool attack = f.AttackFlag();
    if (!attack)
    {
        if (GuardChoice(f))
        {
            return StopTrack();
        }
    }
    else if (!f.InReach(Get(f.self, mi_ComboAttack)))
    {
        fn_Attack_Release(f.me, 1);
        attack = false;
    }
    else if (f.Yes(fnb_Dodge_IsPossible))
    {
        f.Start(f.Choice(fni_DodgeSpot_Choose));
        return StopTrack();
    }
    if (!attack)
    {
        // A running 29 or 30 is protected from GuardStance, which would replace it as soon as a
        // timer reads zero.
        if ((f.a == 29 || f.a == 30) && !f.Ended())
        {
            return StopTrack();
        }
        if (GuardStance(f))
        {
            return StopTrack();
        }
        return PursuitCheck(f);
    }
    // The attack needs the target's consent. On a yes, state 60 makes AttackState pick the attack
    // on a later frame; on a no, the attack flag is not cleared here, so the question can be put
    // again.
    if (f.TargetAnswersYes())
    {
        f.State(60);
        fn_Attack_Announce(f.me, f.Target());
        return StopTrack();
    }
    return PursuitCheck(f);
}

int PushState(const Fight& f)
{
    if (!f.Ended())
    {
        return StopTrack();
    }
    // The push was an interruption, so the state from before it comes back and the request is
    // cleared once its action has ended.
    f.State(Get(f.self, mi_State_Previous));
    fn_PushRequest_Clear(f.me);
    if (Get(f.self, mi_LayoutSlot) != -1 && f.Target() != kNoObject)
    {
        // The actor leaves the target's list of attackers before the slot is looked up again, so
        // the lookup does not run with its old entry still in place.
        Combat_Manager::fn_Target_RemoveAttacker(Keys()[kCombatManager], f.Target(), Get(f.self, o_Me));
        std::int32_t found = 0;
        fn_LayoutSlot_Update(f.me, &found);
    }
    return StopTrack();
}

int WatchState(const Fight& f)
{
    AI_Instance* self = f.self;
    const MATH_Vector here = Get(self, v_Position);
    MATH_Vector point = Get(self, v_Watch_Point);
    // The watch point is brought to the actor's own height, so a difference in height cannot keep
    // it from counting as reached.
    point.z = here.z;
    Set(self, v_Watch_Point, point);
    const ObjRef watched = Get(self, o_Watched);
    // The watched object is the destination by default. State 54 replaces it at its end with the
    // watch point, because there the actor is still on its way.
    fn_Destination_Set(f.me, PositionOf(watched));
    const std::int32_t state = f.State();
    if (state == 54)
    {
        if (AI_Vec_IsInBox(&here, &point, 0.5f) != 0)
        {
            f.Start(32);
        }
        else if (!(f.a == 53 && !f.Ended()))
        {
            f.Start(53, 0);
        }
        if (Get(self, mi_Path_Status) == 1)
        {
            fn_Watch_Leave(f.me, watched, 1);
        }
        fn_Destination_Set(f.me, point);
    }
    else if (state == 55)
    {
        if (f.Yes(fni_Action_Check_Watching_GoOut))
        {
            fn_Watch_Leave(f.me, watched, 1);
            return StopTrack();
        }
        f.LowerTimer(f_IdleTimer);
        // More than 3 units from the watch point, since 9 is the squared distance, the watch is
        // set up anew.
        if (DistanceSqXY(here, point) > 9.0f)
        {
            fn_Watch_Start(f.me);
        }
        else if (watched != kNoObject)
        {
            const MATH_Vector there = PositionOf(watched);
            float g = 0.0f;
            fnf_Angle_ToPoint(f.me, &g, here, Get(self, v_Sight), there);
            const float d2 = DistanceSqXY(there, here);
            std::int32_t move = -1;
            // Beyond 45 degrees the actor turns, with 132 for a negative angle and 133 for a
            // positive one.
            if (std::fabs(g) > kQuarterTurn)
            {
                move = g < 0.0f ? 132 : 133;
            }
            else if (d2 < 46.0f)
            {
                if (g < -kSideNear && common::CellIsFree(Get(self, mi_Grid_CellRight)))
                {
                    move = g >= -kSideFar ? f.Matched(55) : 60;
                }
                else if (g > kSideNear && common::CellIsFree(Get(self, mi_Grid_CellLeft)))
                {
                    move = g <= kSideFar ? f.Matched(54) : 59;
                }
            }
            if (move != -1)
            {
                f.Start(move, 0);
                // The state is written after the action start, so 56 is the value that stands. The
                // branch below then waits for the action to end and goes back to 32.
                f.State(56);
            }
        }
    }
    else if ((state == 56 || state == 57) && f.Ended())
    {
        f.Start(32);
    }
    return StopTrack();
}

int AttackState(const Fight& f)
{
    AI_Instance* self = f.self;
    float dT = 0.0f;
    fnf_Target_DistanceSq(f.me, &dT, f.Target(), 0);
    // State 62 is left out because the end of its action has its own handling further down.
    if (f.Ended() && f.State() != 62)
    {
        if (!f.AttackFlag())
        {
            f.Stance(26);
        }
        else if (!f.Combo())
        {
            // A finished single attack returns to a stance and gives up the attack. In state 60
            // the attack has yet to be chosen, so control falls through to the choice below.
            if (f.State() != 60)
            {
                const std::int32_t last = Get(self, mi_LastAttack);
                std::int32_t g = 26;
                if (!f.StrafeNeeded(0))
                {
                    // The stance follows from the attack just made: flag 0x200, 45 and 46 lead to
                    // 26, and those from 42 on lead to 27. A needed strafe overrules this with
                    // plain 26.
                    const bool back = (Get(self, mi_ActionFlags) & 0x200) != 0 || last == 45 || last == 46;
                    g = back ? 26 : InRange(last, 42, 44) ? 27 : f.RandomStance();
                }
                f.Stance(g);
                fn_Attack_Release(f.me, 0);
                return StopTrack();
            }
        }
        else
        {
            std::int32_t lastOfCombo = 0;
            fnb_Combo_IsLastAttack(f.me, &lastOfCombo, f.a);
            // Neither the closing attack of the kind nor action 42 is followed by another link, so
            // both end the combo.
            if (lastOfCombo == 0 && f.a != 42)
            {
                // The next link needs the target in reach of the combo or of a plain attack, which
                // is combo 0. If so, state 60 is set and the next attack is chosen below in this
                // same call.
                if (!f.InReach(Get(self, mi_ComboAttack)) && !f.InReach(0))
                {
                    fn_ComboAttack_Set(f.me, 0);
                    f.Stance(26);
                }
                else
                {
                    f.State(60);
                }
            }
            else
            {
                fn_ComboAttack_Set(f.me, 0);
            }
            // Combo reads the block again, so it sees the clearing done just above. A new pick is
            // drawn when the combo is over, not between its links.
            if (!f.Combo())
            {
                Set(self, mi_RandomPick, Get(self, mi_RandomRange) + AI_Rand_Int(1, 3));
            }
            if (f.State() == 51)
            {
                f.Stance(26);
                return StopTrack();
            }
        }
    }
    if (f.State() == 60)
    {
        if (f.Combo())
        {
            fn_Attack_ChooseCombo(f.me, f.a, dT);
            return StopTrack();
        }
        fn_Attack_Choose(f.me, f.a, dT);
        // The slide is asked for after a single attack is chosen and with the target more than 2
        // units away, as dT is a squared distance.
        if (f.Target() != kNoObject && dT > 4.0f)
        {
            fn_Reaction_Slide_Request(f.me, 1, 3, 0.4f, 60.0f, 60.0f);
        }
        return StopTrack();
    }
    if (!f.Ended())
    {
        // During the attack the target is asked again every frame. While it agrees, the actor aims
        // a quarter of the lead ahead of it: a lead of 2 units moves the destination by half a
        // unit. On a refusal the attack is broken off into a landing action.
        if (f.TargetAnswersYes())
        {
            fn_Destination_Set(f.me, COL_Add(Get(self, v_TargetPosition), COL_Mul(Get(self, v_Lead), 0.25f)));
        }
        else
        {
            std::int32_t land = -1;
            fni_Link_ChooseLandAction(f.me, &land);
            f.Start(land);
        }
        return StopTrack();
    }
    const std::int32_t state = f.State();
    if (state == 62)
    {
        MATH_Vector speed{};
        if (OBJ_GameObject* target = ObjectOf(f.Target()))
        {
            AI_Dyn_GetSpeed(target, &speed);
        }
        // The lead history is filled with the target's present speed and the actor's own speed
        // history with zeros, so older samples do not carry over. Without a target object both are
        // filled with zeros.
        fn_LeadHistory_Fill(f.me, speed);
        fn_SpeedHistory_Fill(f.me, MATH_Vector{});
        fn_Attack_Release(f.me, 1);
        // 30 is a squared distance, about 5.5 units. From there on the actor starts action 5
        // rather than standing in its stance.
        if (dT >= 30.0f)
        {
            f.Start(5);
            return StopTrack();
        }
        f.Stance(26);
    }
    else if (InRange(state, 63, 66))
    {
        f.Stance(26);
    }
    if (!f.Combo())
    {
        if (f.State() == 51)
        {
            f.Stance(26);
        }
        fn_Attack_Release(f.me, 0);
    }
    return StopTrack();
}

int MoveState(const Fight& f)
{
    AI_Instance* self = f.self;
    const MATH_Vector target = Get(self, v_TargetPosition);
    // Both points start at the target. When the lead is usable, a moves one unit ahead of the
    // target along it and b one unit behind: for a target at x = 5 with a lead along x, a is at 6
    // and b at 4.
    MATH_Vector a = target;
    MATH_Vector b = target;
    const MATH_Vector lead = Get(self, v_Lead);
    // A lead without a flat part has no direction to normalise, so both points then stay on the
    // target.
    if (lead.x != 0.0f || lead.y != 0.0f)
    {
        const MATH_Vector ln = FlatUnit(lead);
        // Here the constant is a plain threshold for a dot product, not an angle. The lead must
        // point clearly along the line to the target before the points are spread.
        if (COL_Dot(ln, Get(self, v_ToTargetXY)) > kSideFar)
        {
            a = COL_Add(target, ln);
            b = COL_Sub(target, ln);
        }
    }
    const std::int32_t state = f.State();
    // States 85 and 86 play their action to the end while following point a, and then go on to the
    // common choices below.
    if (state == 85 || state == 86)
    {
        if (!f.Ended())
        {
            fn_Destination_Set(f.me, a);
            return StopTrack();
        }
    }
    else if (f.Yes(fnb_MoveRequest_IsRunning) || f.Yes(fnb_PushRequest_IsRunning) || (state == 88 && !f.Ended()))
    {
        return StopTrack();
    }
    if (f.Yes(fnb_Target_IsBehind, f.a))
    {
        std::int32_t land = -1;
        fni_Link_ChooseLandAction(f.me, &land);
        f.Start(land);
        return StopTrack();
    }
    if (f.Yes(fnb_FreeZone_SideTest))
    {
        f.Start(f.Choice(fni_SideStep_Choose));
        return StopTrack();
    }
    if (f.StrafeNeeded(1))
    {
        // States 80, 81 and 82 stand for strafe A, strafe B and action 53. If the action playing
        // is not the one its state calls for, it is replaced; otherwise it is left to run. With no
        // action running, the best strafe is chosen afresh.
        const bool running = !f.Ended();
        if (state == 80 && running)
        {
            if (!f.Yes(fnb_StrafeA_IsRunning, f.a))
            {
                f.Start(f.Matched(54));
            }
        }
        else if (state == 81 && running)
        {
            if (!f.Yes(fnb_StrafeB_IsRunning, f.a))
            {
                f.Start(f.Matched(55));
            }
        }
        else if (state == 82 && running)
        {
            if (f.a != 53)
            {
                f.Start(53);
            }
        }
        else if (!running)
        {
            f.Start(f.Choice(fni_Strafe_GetBest));
        }
        // The state is read again here because the start of an action may have changed it since
        // the top of the method.
        fn_Destination_Set(f.me, f.State() == 82 ? a : b);
        return StopTrack();
    }
    std::int32_t canBreak = 0;
    fnb_Move_CanBreak(f.me, &canBreak, f.a);
    // A move that may not be cut yet keeps the frame. A strafe at progress 0.3 is held, while at
    // 0.5 it gives way to watching or to stance 26.
    if (f.Yes(fnb_Move_IsRunning, f.a) && canBreak == 0)
    {
        return StopTrack();
    }
    if (f.LineBlocked())
    {
        fn_Watch_Start(f.me);
    }
    else
    {
        f.Stance(26);
    }
    return StopTrack();
}

int RaisedGuardState(const Fight& f)
{
    AI_Instance* self = f.self;
    // The guard stays up while this counter is above zero; the counter is not lowered here.
    if (Get(self, f_GuardCounter) > 0.0f)
    {
        return StopTrack();
    }
    // The cooldown is raised to the after-guard value and never shortened, so a longer one already
    // running survives.
    if (Get(self, f_Guard_Cooldown) < Get(self, f_Cooldown_AfterGuard))
    {
        Set(self, f_Guard_Cooldown, Get(self, f_Cooldown_AfterGuard));
    }
    // The stance that follows depends on the raised guard: 126 and 128 lead to 26, and 127 to 27.
    // Other actions are started again as they are.
    if (f.a == 126 || f.a == 128)
    {
        f.Stance(26);
    }
    else if (f.a == 127)
    {
        f.Stance(27);
    }
    else
    {
        f.Start(f.a);
    }
    return StopTrack();
}
} // namespace

int bhv_Combat()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const float t = AI_Time_GetFrameTime();
    const std::int32_t mode = Get(self, mi_ActorMode);
    // Changing the mode along with its copy makes the active setup run once, not on every frame.
    if (mode == kModeOnline)
    {
        fn_Setup_Active(me);
        Set(self, mi_ActorMode, kModeActive);
        Set(self, mi_ActorMode_Copy, kModeActive);
    }
    else if (mode == kModeOffline)
    {
        Diag_Hook("Disciple:: fight track while offline",
                  {static_cast<float>(ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)))});
    }
    const std::int32_t flags = Get(self, mi_ActionFlags);
    // Flag 0x1 keeps the track idle until the action has ended, and flag 0x2 does so even after
    // that. Both stop the frame before the state or the timers are touched.
    if (((flags & 0x1) != 0 && AI_Act_IsActionEnded(object) == 0) || (flags & 0x2) != 0)
    {
        return StopTrack();
    }
    Fight f{me, self, object, AI_Act_GetAction(object), Progress(object), t};
    // States from 40 to 100 belong to this track. Others, such as the 16 left by a hand-over to
    // the pursuit, are turned into the entry state 13.
    if (f.State() < 40 || f.State() > 100)
    {
        f.State(13);
    }
    if (f.State() == 13)
    {
        Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(self, o_Me), 0x200000);
        if (f.AttackFlag())
        {
            // On entry the actor waits while its old action is between 0.2 and 0.89 of its
            // progress, so it is not cut in the middle. A planned attack skips this wait and goes
            // straight to state 60.
            f.State(60);
        }
        else if (f.p < 0.2f || f.p > 0.89f)
        {
            f.Start(26);
            f.a = 26;
            f.State(51);
        }
        else
        {
            return StopTrack();
        }
    }
    f.LowerTimer(f_TargetSeen_Hold);
    if (f.Yes(fnb_SightRequest_IsAllowed))
    {
        fn_SightRequest_Post(me);
    }
    // The slot update comes before the state is read, because it may move the actor to the guard
    // or into watching, and the dispatch below must see that new state.
    if (f.Target() != kNoObject)
    {
        SlotPrologue(f);
    }
    // The answer of the push test is not used here.
    std::int32_t pushed = 0;
    fnb_Contact_Push(me, &pushed, 0);
    const std::int32_t state = f.State();
    if (state == 51)
    {
        return GuardState(f);
    }
    if (state == 41)
    {
        return PushState(f);
    }
    if (InRange(state, 52, 58))
    {
        return WatchState(f);
    }
    if (InRange(state, 59, 76))
    {
        return AttackState(f);
    }
    if (InRange(state, 79, 90))
    {
        return MoveState(f);
    }
    if (state == 91)
    {
        return RaisedGuardState(f);
    }
    // States that no branch claims, such as 40, end up here, where the actor either goes on with
    // its action or leaves for the pursuit.
    return PursuitCheck(f);
}

} // namespace scripts::Disciple
