// The fight behaviour: each frame, by the state and the action that plays, whether to keep playing, turn,
// walk, run, charge, strike, choose an attack, land on a wall, side-step or approach. It only chooses
// actions; what an action does to the state and the behaviour is the action table's.
#include "scripts/enemies/horde/horde.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde_approach.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_contacts.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_navigation.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_turn.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>
#include <span>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kFightGroundContact = 64;
constexpr std::int32_t kFightWallContact = 128;
constexpr std::int32_t kFightAreYou = 0x2000000;
constexpr std::int32_t kFightCanIDo = 0x1000000;
constexpr std::int32_t kFightStatePosition = 0x10000000;
// Half of pi, in radians; its sign chooses the side to which the actor is turned along a wall.
constexpr float kQuarterTurn = 1.5707963f;

// One frame of the behaviour: the actor, its block and object, the action that plays and its progress.
struct FightFrame
{
    ObjRef actor;
    AI_Instance* self;
    OBJ_GameObject* object;
    std::int32_t action;
    float r;
    bool ended;
    ObjRef target;
    // The predicted squared distance to the target and the squared horizontal one.
    float d = 0.0f;
    // Both distances are squares, so the limits in the states are squares too: 9 means 3 units and
    // 16 means 4. They stay 0 in states for which bhv_Fight does not compute them, and h is also 0
    // without a target.
    float h = 0.0f;
};

// The three ways of changing action: the full start, a start that keeps the behaviour, a play that only
// changes the animation.
void FightStart(const FightFrame& f, std::int32_t action, std::int32_t transition = -1)
{
    fn_Action_Set(f.actor, action, transition, 1, 1);
}
void FightStartKeepingBehaviour(const FightFrame& f, std::int32_t action)
{
    fn_Action_Set(f.actor, action, -1, 1, 0);
}
void Play(const FightFrame& f, std::int32_t action)
{
    fn_Action_Set(f.actor, action, -1, 0, 0);
}

std::int32_t FightBestIdle(const FightFrame& f)
{
    std::int32_t idle = -1;
    Action_GetBest_Idle(f.actor, &idle);
    return idle;
}

// This and the following helpers wrap procedures that answer through a pointer. Each starts from a
// neutral value, 0 for a question and -1 for an action, which is returned if nothing is written.
bool NeedTurn(const FightFrame& f)
{
    std::int32_t turn = 0;
    fni_Action_NeedTurn(f.actor, &turn, f.action);
    return turn != 0;
}
std::int32_t Turn(const FightFrame& f)
{
    std::int32_t turn = -1;
    fni_Action_GetTurn(f.actor, &turn, f.action);
    return turn;
}
bool WantStrike(const FightFrame& f)
{
    std::int32_t strike = 0;
    fni_Attack_WantStrike(f.actor, &strike, f.action);
    return strike != 0;
}
bool DestinationFar(const FightFrame& f)
{
    std::int32_t far = 0;
    fni_Destination_IsFar(f.actor, &far, f.action, f.d, 0);
    return far != 0;
}
bool WantReposition(const FightFrame& f)
{
    std::int32_t want = 0;
    fni_Move_WantReposition(f.actor, &want, f.action, 0);
    return want != 0;
}
std::int32_t Reposition(const FightFrame& f)
{
    std::int32_t action = -1;
    fni_Move_ChooseAction(f.actor, &action, f.action);
    return action;
}
std::int32_t MoveAction(const FightFrame& f, float distance, float side)
{
    std::int32_t action = -1;
    fni_Move_GetAction(f.actor, &action, distance, side);
    return action;
}
std::int32_t TargetSide(const FightFrame& f)
{
    // Two answers are used in this behaviour: 1 counts as ahead in TargetAhead, and 2 selects the
    // list for a target behind in State160.
    std::int32_t side = 0;
    fni_Direction_Classify(f.actor, &side, Get(f.self, mv_Forward), Get(f.self, mv_TargetDir), 0);
    return side;
}
bool TargetAhead(const FightFrame& f)
{
    return TargetSide(f) == 1;
}
bool FightCellFree(const FightFrame& f, std::int32_t value)
{
    std::int32_t free = 0;
    Disciple::fnb_Grid_IsCellFree(f.actor, &free, value);
    return free != 0;
}
MATH_Vector RayHit(const FightFrame& f, const MATH_Vector& start, const MATH_Vector& vector)
{
    // The callers take a hit point of exactly zero as no hit, which is why it starts at zero.
    MATH_Vector hit{};
    fnv_Ray_GetHitPoint(f.actor, &hit, start, vector);
    return hit;
}
bool FightIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
bool Contact(const FightFrame& f, std::int32_t mask)
{
    return AI_Col_HasReport(f.object, mask) != 0;
}
MATH_Vector ContactNormal(const FightFrame& f)
{
    MATH_Vector normal{};
    AI_Col_GetReportNormal(f.object, kFightWallContact, &normal);
    return normal;
}
void StopPathAndStart(const FightFrame& f, std::int32_t action)
{
    // The path is stopped first, so that it does not go on steering the actor during an action
    // that has nothing to do with it.
    fn_Path_Stop(f.actor);
    FightStart(f, action);
}

// Facing the target with no move chosen: the granted turn first, a wall left when its time is up, then a
// turn or a move towards the destination.
void State52(const FightFrame& f)
{
    if (Get(f.self, mb_AttackGranted) != 0)
    {
        // Only the state changes here. The switch in bhv_Fight has already been taken, so the
        // attack itself is chosen by State201 in a later frame.
        Set(f.self, mi_State, 201);
        return;
    }
    // In this spawn mode a granted attack, tested above, is the only way out of the state.
    if (Get(f.self, mi_SpawnMode) == 2)
    {
        return;
    }
    const std::int32_t side = Get(f.self, mi_WallSide);
    std::int32_t drop = 0;
    fni_Wall_WantDrop(f.actor, &drop);
    // On a wall, the end of the timer or a wish to drop leads to 40 from side 1 and to 37 from
    // side 2. The return covers other sides as well, so turning and walking are not tried when it
    // is time to leave.
    if (side != 0 && (Get(f.self, mf_Wall_Timer) == 0.0f || drop != 0))
    {
        if (side == 1 || side == 2)
        {
            FightStart(f, side == 1 ? 40 : 37);
        }
        return;
    }
    if (f.target != kNoObject)
    {
        fn_LookAt_Set(f.actor, PositionOf(f.target));
        if (NeedTurn(f))
        {
            FightStart(f, Turn(f));
            return;
        }
        if (DestinationFar(f))
        {
            FightStart(f, MoveAction(f, f.d, 0.0f));
            return;
        }
    }
    else
    {
        Diag_Hook("Horde:: Fight behaviour without a target");
    }
    // Reached only when no turn or move was started. The actor is still on the wall and is held
    // along it, with opposite angles for the two sides.
    if (side == 1 || side == 2)
    {
        fn_Wall_Orient(f.actor, kFightWallContact, side == 1 ? -kQuarterTurn : kQuarterTurn, 1.0f);
    }
}

void State53(const FightFrame& f)
{
    if (Get(f.self, mb_AttackGranted) != 0)
    {
        Set(f.self, mi_State, 201);
        return;
    }
    // The order is the priority, and at most one action starts a frame: turn, then walk, then
    // reposition, and a strike only when none of these is wanted.
    if (NeedTurn(f))
    {
        FightStart(f, Turn(f));
    }
    else if (DestinationFar(f))
    {
        // The kind is set before MoveAction, so the move is chosen with the new kind of
        // destination already in place.
        fn_Dest_SetKind(f.actor, 2);
        FightStart(f, MoveAction(f, f.d, 0.0f));
    }
    else if (WantReposition(f))
    {
        FightStart(f, Reposition(f));
    }
    else if (WantStrike(f))
    {
        FightStart(f, 55);
    }
}

void State151(const FightFrame& f)
{
    if (!f.ended)
    {
        // While the action plays, only a strike may cut it short.
        if (WantStrike(f))
        {
            FightStart(f, 55);
        }
        return;
    }
    // Action 101 goes on to 25 and 102 to 24; any other ends in the best idle.
    FightStart(f, f.action == 101 ? 25 : f.action == 102 ? 24 : FightBestIdle(f));
}

// State160 tries these in the order of a list, and the first that acts ends the frame.
enum class Option
{
    Turn,
    Strike,
    Charge,
    Destination,
    Reposition,
};

// Whether the option acted (and so ended the frame).
bool TryOption(const FightFrame& f, Option option)
{
    // Turn, strike and reposition stop the path because they leave it. The destination option
    // keeps it, and the charge option starts an approach instead of an action.
    switch (option)
    {
    case Option::Turn:
        if (NeedTurn(f))
        {
            StopPathAndStart(f, Turn(f));
            return true;
        }
        return false;
    case Option::Reposition:
        if (WantReposition(f))
        {
            StopPathAndStart(f, Reposition(f));
            return true;
        }
        return false;
    case Option::Destination:
        if (DestinationFar(f))
        {
            MATH_Vector point{};
            fnv_Destination_Get(f.actor, &point, 0);
            // The side on which the destination lies goes into the choice of the move, unlike in
            // states 52 and 53, where it is 0.
            float side = 0.0f;
            fnf_Destination_GetTurnSide(f.actor, &side, point, Get(f.self, mv_Forward));
            FightStart(f, MoveAction(f, f.d, side));
            return true;
        }
        return false;
    case Option::Strike:
        if (WantStrike(f))
        {
            StopPathAndStart(f, 55);
            return true;
        }
        return false;
    case Option::Charge:
    {
        // Despite its name, this option acts when the line to the target is blocked: it then
        // starts an approach.
        std::int32_t blocked = 0;
        fni_Target_IsLineBlocked(f.actor, &blocked);
        if (blocked != 0)
        {
            fn_Approach_Start(f.actor);
            return true;
        }
        return false;
    }
    }
    return false;
}

void State160(const FightFrame& f)
{
    std::int32_t pathActive = 0;
    fni_Path_IsActive(f.actor, &pathActive);
    // On a path the actor looks where the path leads; otherwise it looks at mo_FightTarget, a
    // separate field from the target in f.
    if (pathActive != 0)
    {
        fn_Path_LookAtPoint(f.actor);
    }
    else
    {
        fn_LookAt_Set(f.actor, PositionOf(Get(f.self, mo_FightTarget)));
    }
    if (f.ended)
    {
        // The option lists live as long as the program: a list assigned from braces would die with its
        // statement.
        static constexpr Option kFar[] = {Option::Strike, Option::Charge, Option::Destination, Option::Reposition};
        static constexpr Option kNear[] = {Option::Turn, Option::Strike, Option::Charge, Option::Reposition};
        static constexpr Option kBehind[] = {Option::Turn, Option::Charge, Option::Reposition};
        std::span<const Option> options = kFar;
        // The limit is a squared distance, about 3.5 units. Nearness is tested first: at d 10 the
        // near list is used even with the target behind, while at d 20 a target behind gives the
        // list without a strike.
        if (f.d < 12.0f)
        {
            options = kNear;
        }
        else if (f.target != kNoObject && TargetSide(f) == 2)
        {
            options = kBehind;
        }
        for (const Option option : options)
        {
            if (TryOption(f, option))
            {
                return;
            }
        }
        // No option acted, so the finished move ends in an idle and the path is dropped.
        StopPathAndStart(f, FightBestIdle(f));
        return;
    }
    // The charge has to be driven on each frame of action 114. The return keeps the strike test
    // below from breaking into it.
    if (f.action == 114)
    {
        std::int32_t contact = 0;
        Attack_DoCharge(f.actor, &contact);
        return;
    }
    if (Get(f.self, mi_WallSide) != 0)
    {
        if (Contact(f, kFightWallContact))
        {
            // The normal points away from the wall, so its negative presses the actor against it:
            // a normal of (1, 0, 0) gives (-1, 0, 0).
            const MATH_Vector inward = COL_Mul(ContactNormal(f), -1.0f);
            AI_Dyn_SetAuxVector2(f.object, &inward);
        }
        else
        {
            Diag_Hook("Horde:: Wall move without a wall contact");
        }
        // A move on a wall returns here in both cases, so it is not interrupted by a strike.
        return;
    }
    if (WantStrike(f))
    {
        FightStart(f, 55);
    }
}

void State201(const FightFrame& f)
{
    if (Get(f.self, mb_Combo) != 0)
    {
        fn_Attack_Combo(f.actor, f.action, f.d);
        return;
    }
    // The squared length of the attack offset is added to the squared distance: d 9 with an offset
    // 2 units long selects as if at 13.
    fn_Attack_Select(f.actor, f.action, f.d + COL_LengthSq(Get(f.self, mv_AttackOffset)));
}

void State202(const FightFrame& f)
{
    if (f.ended)
    {
        // The attack is released before the next action starts. Action 76 repeats while the target
        // is within 2 units (d up to 4); any other attack ends in an idle.
        fn_Attack_Release(f.actor, 0);
        FightStart(f, f.action == 76 && f.d <= 4.0f ? 76 : FightBestIdle(f));
        return;
    }
    if (f.action == 76)
    {
        std::int32_t contact = 0;
        Attack_DoCharge(f.actor, &contact);
        // A charge that has touched nothing, no longer has its target ahead and is more than 4
        // units away changes to 77. Play keeps the state, so the end of 77 is still handled above.
        if (contact == 0 && !TargetAhead(f) && f.d > 16.0f)
        {
            Play(f, 77);
        }
    }
    // A quarter of the attack offset moves the point of sight: an offset of (4, 0, 0) makes the
    // actor look 1 unit beside its target.
    fn_LookAt_Set(f.actor, COL_Add(Get(f.self, mv_TargetPos), COL_Mul(Get(f.self, mv_AttackOffset), 0.25f)));
}

// During the jump's take-off and flight: a crash into a wall along the sight lands the actor on it.
void WallCrashTest(const FightFrame& f)
{
    std::int32_t crashed = 0;
    // The damage passed is 0, unlike in the down behaviour, where a crash can kill. Only the
    // answer 1 leads on to a landing.
    fni_Wall_CheckCrash(f.actor, &crashed, f.target, 0.0f, kFightWallContact, 1);
    if (crashed != 1)
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(f.object, &sight);
    // The ray starts 2 units above the actor's position. A contact alone is not enough: the sight
    // must meet something at that height, or the flight goes on.
    if (FightIsZero(RayHit(f, COL_Add(Get(f.self, mv_Position), {0.0f, 0.0f, 2.0f}), sight)))
    {
        return;
    }
    std::int32_t side = 0;
    // The wall's normal is classified against the actor's forward: class 4 lands with 72, any
    // other with the mirrored 73.
    fni_Direction_Classify(f.actor, &side, ContactNormal(f), Get(f.self, mv_Forward), 1);
    FightStartKeepingBehaviour(f, side == 4 ? 72 : 73);
}

void JumpFlightEnd(const FightFrame& f)
{
    // The random number is drawn only when there is a target at least about 2.6 units away (h 7),
    // and the direction is tested last. If any part fails, the actor lands with 71.
    if (f.target != kNoObject && f.h >= 7.0f && AI_Rand_Int(0, 3) == 0 && TargetAhead(f))
    {
        const MATH_Vector at = PositionOf(f.target);
        MATH_Vector cell{};
        AI_Grid_SnapToCell(&at, &cell);
        MATH_Vector reached{};
        Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &reached, 0x30012, Get(f.self, mv_Position), cell);
        // The scan must reach the target's own cell for a further jump. The comparison is exact,
        // but leaves out the height; without ground contact the chain of jumps ends too.
        if (reached.x == cell.x && reached.y == cell.y && Contact(f, kFightGroundContact))
        {
            FightStartKeepingBehaviour(f, 69);
            return;
        }
    }
    FightStart(f, 71);
}

void JumpLandingEnd(const FightFrame& f)
{
    // After a landing the turn comes first, then a strike within 3 units, then attack 79 within
    // its own range, and last the idle. The target is asked only after the random draw and the
    // distance have passed.
    if (NeedTurn(f))
    {
        StopPathAndStart(f, Turn(f));
        return;
    }
    if (AI_Rand_Int(0, 5) == 0 && f.h < 9.0f && Asks(f.actor, f.target, 9, kFightAreYou))
    {
        FightStart(f, 55);
        return;
    }
    float reach = 0.0f;
    fnf_Attack_GetRange(f.actor, &reach, 79);
    // h is a square, so the range from fnf_Attack_GetRange is used here as a squared one.
    if (AI_Rand_Int(0, 4) == 0 && f.h < reach && Asks(f.actor, f.target, 1, kFightAreYou))
    {
        FightStart(f, 79);
        return;
    }
    FightStart(f, FightBestIdle(f));
}

// Landing on a wall: oriented along it; at the end a wall beside the actor keeps it there briefly, none
// gives it 8 to 15 s before it drops.
void WallLanding(const FightFrame& f)
{
    const bool mirrored = f.action == 73;
    // Progress is passed where State52 passes 1.0, so the orientation follows the landing until
    // the actor lies along the wall.
    fn_Wall_Orient(f.actor, kFightWallContact, mirrored ? -kQuarterTurn : kQuarterTurn, f.r);
    if (!f.ended)
    {
        return;
    }
    // Ground contact counts like a wall beside the actor and makes the rays unnecessary.
    bool wall = Contact(f, kFightGroundContact);
    if (!wall)
    {
        MATH_Vector axis{};
        AI_Obj_GetWorldAxisX(f.object, &axis);
        if (mirrored)
        {
            axis = COL_Mul(axis, -1.0f);
        }
        // The start is shifted against the ray, so that a surface at the actor's own side plane is
        // crossed: the mirrored ray runs 0.2 units from local x 0.1 to -0.1, the other from -0.1
        // to 0.1.
        const float s = mirrored ? 0.1f : -0.1f;
        const MATH_Vector here = Get(f.self, mv_Position);
        for (const MATH_Vector& offset :
             {MATH_Vector{s, 1.0f, 0.75f}, MATH_Vector{s, 0.0f, -1.0f}, MATH_Vector{s, -1.0f, 0.5f}})
        {
            MATH_Vector world{};
            AI_Obj_DirToWorld(f.object, &offset, &world);
            // One hit from the three starting points is enough, and the rest are not tried.
            if (!FightIsZero(RayHit(f, COL_Add(here, world), COL_Mul(axis, 0.2f))))
            {
                wall = true;
                break;
            }
        }
    }
    // State52 leaves the wall when this timer reads exactly 0.0, so 0.0001 means almost at once.
    Set(f.self, mf_Wall_Timer, wall ? 0.0001f : AI_Rand_Float(8.0f, 15.0f));
    FightStart(f, FightBestIdle(f));
}

void State203(const FightFrame& f)
{
    // A jump runs through 69, 70 and 71, or turns into a wall landing, 72 or 73. The crash test
    // covers the end of 69 and the start of 70; in 70 the actor is pulled down once r reaches 0.6.
    switch (f.action)
    {
    case 69:
        if (f.ended)
        {
            FightStart(f, 70);
        }
        else if (f.r > 0.6f)
        {
            WallCrashTest(f);
        }
        return;
    case 70:
        if (f.ended)
        {
            JumpFlightEnd(f);
        }
        else if (f.r < 0.4f)
        {
            WallCrashTest(f);
        }
        else if (f.r >= 0.6f)
        {
            fn_Gravity_Set(f.actor, 1, {0.0f, 0.0f, -25.0f});
        }
        return;
    case 71:
        // Landing needs the end of the action and ground contact. Until both hold, a height
        // difference of 9 units from the start of the action kills the actor.
        if (f.ended && Contact(f, kFightGroundContact))
        {
            JumpLandingEnd(f);
        }
        else if (std::fabs(Get(f.self, mv_Action_StartPos).z - Get(f.self, mv_Position).z) >= 9.0f)
        {
            fn_Fall_Die(f.actor, 145, 0.0f);
        }
        return;
    case 72:
    case 73:
        WallLanding(f);
        return;
    default:
        return;
    }
}

void State205(const FightFrame& f)
{
    const bool managerBusy = Asks(f.actor, Keys()[kCombatManager], 8, kFightAreYou);
    // The target is asked only when the manager is not busy. While all three answers allow it,
    // action 83 is repeated each time it ends; as soon as one does not, the actor leaves in the
    // same frame without waiting for the end.
    if (!managerBusy && !Asks(f.actor, f.target, 3, kFightStatePosition) && Asks(f.actor, f.target, 8192, kFightCanIDo))
    {
        if (!f.ended)
        {
            return;
        }
        if (f.target != kNoObject && f.h > 2.0f)
        {
            // Beyond about 1.4 units (h over 2) the repeat gets a transition: 110 if the cell on
            // side B is free, else 111. Nearer, or without a target, it starts without one.
            FightStart(f, 83, FightCellFree(f, Get(f.self, mi_Cell_SideB)) ? 110 : 111);
        }
        else
        {
            FightStart(f, 83);
        }
        return;
    }
    FightStart(f, f.target != kNoObject && f.h < 9.0f ? 55 : FightBestIdle(f));
}

// Within the distance of the destination on every axis.
bool Within(const MATH_Vector& a, const MATH_Vector& b, float distance)
{
    // A box, not a sphere: with distance 1 an offset of (1, 1, 1) still passes, though it is 1.73
    // units away.
    return std::fabs(a.x - b.x) <= distance && std::fabs(a.y - b.y) <= distance && std::fabs(a.z - b.z) <= distance;
}

void State452(const FightFrame& f, ObjRef approach)
{
    const MATH_Vector dest = Get(f.self, mv_Approach_Dest);
    const MATH_Vector here = Get(f.self, mv_Position);
    fn_LookAt_Set(f.actor, dest);
    // The margin is wider while the action plays, so a walking actor may stop a little early: 1.2
    // units off on one axis counts as arrived during the action but not after its end.
    if (Within(here, dest, 1.0f) || (!f.ended && Within(here, dest, 1.373584f)))
    {
        FightStart(f, 26);
        return;
    }
    if (NeedTurn(f))
    {
        // Play does not touch the state, so 454 is set by hand; there the turn plays out before
        // action 26 follows.
        Play(f, Turn(f));
        Set(f.self, mi_State, 454);
    }
    else
    {
        std::int32_t move = 0;
        fni_Action_IsMove(f.actor, &move, f.action);
        // A move that is still playing is left alone. Starting it again each frame would keep it
        // at its beginning.
        if (move == 0 || f.ended)
        {
            float side = 0.0f;
            fnf_Destination_GetTurnSide(f.actor, &side, dest, Get(f.self, mv_Forward));
            Play(f, MoveAction(f, DistanceSqXY(here, dest), side));
        }
    }
    if (Get(f.self, mi_PathStatus) == 1)
    {
        fn_Approach_End(f.actor, approach, 1);
    }
}

// Watching the approach object: turn to it, or side-step towards a free side when it is near.
void State451(const FightFrame& f, ObjRef approach)
{
    // Leaving is tested before the timer and the turning, so an approach that should end starts no
    // further action.
    std::int32_t leave = 0;
    fni_Approach_ShouldLeave(f.actor, &leave);
    if (leave != 0)
    {
        fn_Approach_End(f.actor, approach, 1);
        return;
    }
    Set(f.self, mf_Watch_Timer, CountDown(Get(f.self, mf_Watch_Timer), AI_Time_GetFrameTime()));
    const bool watching = Get(f.self, mf_Watch_Timer) > 0.0f;
    const bool turn = NeedTurn(f);
    // While the watch timer runs, a needed turn is put off and only the small corrections below
    // are made. Once it has run out, the full turn at the end of the function is taken.
    if (watching || !turn)
    {
        const MATH_Vector here = Get(f.self, mv_Position);
        // More than 3 units from its destination, the actor approaches again instead of watching
        // from the wrong place.
        if (COL_LengthSq(COL_Sub(here, Get(f.self, mv_Approach_Dest))) > 9.0f)
        {
            fn_Approach_Start(f.actor);
            return;
        }
        const MATH_Vector there = PositionOf(approach);
        float a = 0.0f;
        Disciple::fnf_Angle_ToPoint(f.actor, &a, here, Get(f.self, mv_Forward), there);
        std::int32_t action = -1;
        // The limits are 45 and 15 degrees in radians. Beyond 45 the actor turns with 105 or 104;
        // between 15 and 45 it side-steps if nearer than 7 units and the cell is free. An angle of
        // -0.5 at 5 units gives 109, an angle of 0.1 gives nothing.
        if (std::fabs(a) > 0.785398f)
        {
            action = a < 0.0f ? 105 : 104;
        }
        else if (DistanceSqXY(here, there) < 49.0f)
        {
            if (a < -0.261799f && FightCellFree(f, Get(f.self, mi_Cell_SideA)))
            {
                action = 109;
            }
            else if (a > 0.261799f && FightCellFree(f, Get(f.self, mi_Cell_SideB)))
            {
                action = 108;
            }
        }
        if (action != -1)
        {
            Play(f, action);
            Set(f.self, mi_State, 454);
        }
        return;
    }
    Play(f, Turn(f));
    Set(f.self, mi_State, 454);
}

void Approach(const FightFrame& f, std::int32_t state)
{
    ObjRef approach = Get(f.self, mo_ApproachObject);
    // The replacement is stored in the instance, so the later frames and the end of the approach
    // use the same object.
    if (!ObjectOf(approach))
    {
        Diag_Hook("Horde:: Approach without an object: the main actor is taken");
        approach = kMainActor;
        Set(f.self, mo_ApproachObject, approach);
    }
    MATH_Vector dest = Get(f.self, mv_Approach_Dest);
    // The destination takes the actor's own height before the state runs, so the distance tests in
    // 451 and 452 are not upset by a floor at another level.
    dest.z = Get(f.self, mv_Position).z;
    Set(f.self, mv_Approach_Dest, dest);
    // State452 replaces this with the destination, so that the actor looks where it walks.
    fn_LookAt_Set(f.actor, PositionOf(approach));
    switch (state)
    {
    case 451:
        State451(f, approach);
        return;
    case 452:
        State452(f, approach);
        return;
    case 453:
    case 454:
        // Both states only let the chosen action play out; 26 then takes over with a full start.
        if (f.ended)
        {
            FightStart(f, 26);
        }
        return;
    default:
        return;
    }
}
} // namespace

int bhv_Fight()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef actor = RefOf(object);
    if (BehaviourWaits(actor, self, object))
    {
        return kGoOn;
    }
    const bool ended = AI_Act_IsActionEnded(object) != 0;
    FightFrame f{.actor = actor,
                 .self = self,
                 .object = object,
                 .action = AI_Act_GetAction(object),
                 .r = Progress(object),
                 .ended = ended,
                 .target = Get(self, mo_Target)};
    std::int32_t bumped = 0;
    // Runs before the state is read, so a state changed by a bump is the one handled in this
    // frame. Its answer is not used here.
    fni_Body_CheckBump(actor, &bumped, 0);
    const std::int32_t state = Get(self, mi_State);
    // Distances are computed only for the states that use them. The approach states 450 to 499
    // measure against their own destination instead.
    if (state == 52 || state == 53 || (state >= 150 && state < 300))
    {
        fnf_Target_GetPredictedDistanceSq(actor, &f.d, f.target, 0);
        f.h = f.target != kNoObject ? DistanceSqXY(Get(self, mv_Position), PositionOf(f.target)) : 0.0f;
    }
    switch (state)
    {
    case 52:
        State52(f);
        break;
    case 53:
        State53(f);
        break;
    case 151:
        State151(f);
        break;
    case 160:
        State160(f);
        break;
    case 201:
        State201(f);
        break;
    case 202:
        State202(f);
        break;
    case 203:
        State203(f);
        break;
    case 204:
        // State 204 has no choice to make: its action plays to the end and 145 follows.
        if (f.ended)
        {
            FightStart(f, 145);
        }
        break;
    case 205:
        State205(f);
        break;
    default:
        if (state >= 450 && state < 500)
        {
            Approach(f, state);
        }
        break;
    }
    return kGoOn;
}

} // namespace scripts::Horde
