// The Silhouette's attack: it turns to the target, checks that the line to it is free, strikes with one of
// its two attack actions and, in the states its animation events give, throws its one or two weapons at
// the target with an aiming error that grows with the distance and off screen.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiview.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/silhouette/silhouette_membership.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cmath>

namespace scripts::Silhouette
{
namespace
{
constexpr std::int32_t kStateEntry = 7;
constexpr std::int32_t kStateCheck = 3;
constexpr std::int32_t kStateDecide = 51;
constexpr std::int32_t kStateStrike = 66;
// bhv_Attack has no case for the striking state, so it waits there while the attack action plays,
// until the state is changed to one of the throw states 60 to 65.
constexpr std::int32_t kStateStriking = 67;
constexpr std::int32_t kStateDone = 68;
constexpr std::int32_t kStateCaught = 114;
constexpr std::int32_t kStateThrowBack = 52;
constexpr std::int32_t kStateThrowBackTurned = 3400;
// Not handled by bhv_Attack: it is set just before the switch, so that the leap behaviour starts
// with it.
constexpr std::int32_t kStateLeap = 15;
constexpr std::int32_t kLinkOffGrid = 0x1;
constexpr float kDegreesPerRadian = 57.295773f;

// Each call casts a ray, so callers put cheaper conditions in front of it where they can.
bool CanHit(ObjRef me)
{
    std::int32_t yes = 0;
    fnb_CanHitTarget(me, &yes);
    return yes != 0;
}

bool TargetAttacked(const AI_Instance* self)
{
    std::int32_t attacked = 0;
    Enemies_FightManager::fni_Target_HasAttackers(Keys()[kFightManager], &attacked, Get(self, mo_Now_Me),
                                                  Get(self, mo_Target), 0);
    return attacked != 0;
}

// The turn is given the attack behaviour together with the state in which the attack is to go on,
// so the strike follows the turn instead of starting at once.
void TurnToTarget(ObjRef me, AI_Instance* self, std::int32_t state)
{
    fn_TurnInPlace_Start(me, FunctionIn(self, mfn_Bhv_Attack), state, Unit(Get(self, mv_Target_Offset)),
                         Get(self, mo_Target));
}

void ToLeap(ObjRef me, AI_Instance* self)
{
    Set(self, mi_State, kStateLeap);
    fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Leap));
}

// The weapons a throw state throws: 60 and 61 the first, 62 and 63 the second, 64 and 65 both.
void ThrowState(ObjRef me, AI_Instance* self, std::int32_t state)
{
    // Odd states are the aimed window and even states its end. In 61, 63 and 65 the throw waits
    // until the target is within the cone; in 60, 62 and 64 it goes off regardless, unless it was
    // already made. State 63 gives pair (63 - 60) / 2 = 1, the second weapon alone, and 65 gives
    // 2, both.
    const bool aims = state % 2 == 1;
    const std::int32_t pair = (state - 60) / 2;
    if (Get(self, mb_Thrown) == 0)
    {
        MATH_Vector point{};
        // An unaimed throw leaves the point at zero, which fn_Weapon_Throw takes as an order to
        // throw along the line of sight.
        bool throws = !aims;
        if (aims)
        {
            Combat_Manager::fnv_GetActorInfoVector(Keys()[kCombatManager], &point, Get(self, mo_Target));
            std::int32_t can = 0;
            fnb_CanThrowAt(me, &can, point);
            throws = can != 0;
        }
        if (throws)
        {
            if (pair != 1)
            {
                fn_Weapon_Throw(me, 0, point);
            }
            if (pair != 0)
            {
                fn_Weapon_Throw(me, 1, point);
            }
            if (aims)
            {
                // The aimed state can last several frames; this mark stops it from throwing again
                // and also keeps the closing even state from making a second throw.
                Set(self, mb_Thrown, 1);
            }
        }
    }
    // The even state closes the attack whether or not it threw, and clears the mark for the next
    // one.
    if (!aims)
    {
        Set(self, mi_State, kStateDone);
        Set(self, mb_Thrown, 0);
        fn_Fight_AttackDone(me, 0);
    }
}

// Runs its decision only on frames where the idle action has ended. A blocked line leads to the
// leap, a free line with the attack flag leads to the strike, and a free line without the flag
// plays idle again and repeats the check.
void CheckState(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    if (!ActionEnded(object))
    {
        return;
    }
    const bool canHit = CanHit(me);
    Set(self, mb_CanHitTarget, canHit ? 1 : 0);
    if (!canHit)
    {
        ToLeap(me, self);
    }
    else if (Get(self, mb_AttackFlag) != 0)
    {
        Set(self, mi_State, kStateStrike);
    }
    else
    {
        Set(self, mi_State, kStateCheck);
        Play(me, kIdleAction);
    }
    const float delay = Get(self, mf_AttackDelay);
    // While a delay is left, it loses one frame's time per check. Once it is used up, timer 11 is
    // set instead, to 0.5 s if the target already has attackers and to 1.5 s if not.
    if (delay <= 0.0f)
    {
        Enemies_FightManager::fn_Timer_Set(Keys()[kFightManager], 11, TargetAttacked(self) ? 0.5f : 1.5f);
    }
    else
    {
        Set(self, mf_AttackDelay, common::CountDown(delay, AI_Time_GetFrameTime()));
    }
}
} // namespace

int bhv_Attack()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    // Leaves before the target or the state is touched, so a waiting attack resumes exactly where
    // it stood.
    if (BehaviourWaits(me, self, object))
    {
        return StopTrack();
    }
    const float f = common::Progress(object);
    fn_SetTarget(me, kMainActor);
    const bool hasTarget = Get(self, mo_Target) != kNoObject;
    const std::int32_t d = hasTarget ? TargetDistance(self) : 0;
    const float now = AI_Time_GetCurrent();
    // Read once: a state set by a case below takes effect on the next run, not in this one.
    const std::int32_t state = Get(self, mi_State);
    switch (state)
    {
    case kStateEntry:
        Diag_Hook("Silhouette: attack entry");
        Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(self, mo_Now_Me), 0x200000);
        if (Get(self, mb_AttackFlag) != 0)
        {
            TurnToTarget(me, self, kStateStrike);
        }
        else if (f < 0.2f || f > 0.89f)
        {
            Play(me, kIdleAction);
            Set(self, mi_State, kStateCheck);
        }
        break;
    case kStateCheck:
        CheckState(me, self, object);
        break;
    case kStateDecide:
        // A target farther than the leap distance, or the lack of a location path, makes the actor
        // stand and fight; a nearer one makes it leap. Without a target the distance is 0 and
        // counts as near.
        if (d > Get(self, mi_LeapAwayDistance) || Get(self, mb_NoLocationPath) != 0)
        {
            // The pause is tested first, so no ray is cast before it is over. With a last attack
            // ended at 9 s and a pause of 2.5 s, a strike is possible once the clock passes 11.5
            // s.
            if (now - Get(self, mf_LastAttackEnd) > Get(self, mf_AttackPause) && CanHit(me))
            {
                TurnToTarget(me, self, kStateStrike);
            }
            else
            {
                Play(me, kIdleAction);
            }
        }
        else
        {
            ToLeap(me, self);
        }
        break;
    case kStateDone:
        if (ActionEnded(object))
        {
            Set(self, mf_LastAttackEnd, now);
            Set(self, mi_State, kStateDecide);
            fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Watch));
        }
        break;
    case kStateStrike:
    {
        fn_Dialog_RandomPlay(me, TargetAttacked(self) ? 3 : 1);
        // The line is tested again because the target may have moved during the turn. If it is
        // blocked, the decide state is stored before the watch takes over, so no strike is left
        // pending.
        if (!CanHit(me))
        {
            Set(self, mi_State, kStateDecide);
            fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Watch));
            return StopTrack();
        }
        std::int32_t action = 0;
        fn_Attack_ChooseRandom(me, &action);
        Set(self, mi_State, kStateStriking);
        float distanceSq = 0.0f;
        fnf_GetTargetDistanceSq(me, &distanceSq, Get(self, mo_Target), 0);
        fn_Attack_Play(me, action, distanceSq);
        break;
    }
    // Being caught runs as a chain, each step waiting for the action before it: action 28, a turn
    // to the target, then action 29.
    case kStateCaught:
        if (ActionEnded(object))
        {
            Set(self, mi_State, kStateThrowBack);
            Play(me, 28);
        }
        break;
    case kStateThrowBack:
        if (ActionEnded(object))
        {
            Set(self, mi_State, kStateThrowBackTurned);
            TurnToTarget(me, self, kStateThrowBackTurned);
        }
        break;
    case kStateThrowBackTurned:
        if (ActionEnded(object))
        {
            Play(me, 29);
        }
        break;
    default:
        if (common::InRange(state, 60, 65))
        {
            ThrowState(me, self, state);
        }
        break;
    }
    // Out of reach the watch takes over, unless this run already handed the track to another behaviour.
    if ((d > Get(self, mi_NearDistance) || Get(self, mo_Target) == kNoObject) && RunsBehaviour(self, mfn_Bhv_Attack))
    {
        fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Watch));
    }
    return kGoOn;
}

// Tests the line to the point the combat manager gives for the target, not to the target's own
// position. Without a target the answer is 0.
void fnb_CanHitTarget(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = Get(self, mo_Target);
    if (!self || target == kNoObject)
    {
        return;
    }
    MATH_Vector point{};
    Combat_Manager::fnv_GetActorInfoVector(Keys()[kCombatManager], &point, target);
    fnb_IsLineFree(actor, out, point);
}

// A zero point means that no position is known and counts as blocked, as does an actor whose link
// is off the grid. The ray starts at mo_Channel30 and covers exactly the way to the point, so
// obstacles behind it do not matter.
void fnb_IsLineFree(ObjRef actor, std::int32_t* out, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || (Get(self, mi_LinkFlags) & kLinkOffGrid) != 0 || common::IsZero(point))
    {
        return;
    }
    const MATH_Vector from = PositionOf(Get(self, mo_Channel30));
    MATH_Vector hit{};
    fn_RayCast(actor, &hit, from, COL_Sub(point, from));
    *out = common::IsZero(hit) ? 1 : 0;
}

// The result is the hit point, or the zero vector when nothing is hit; fnb_IsLineFree relies on
// this to recognise a free line.
void fn_RayCast(ObjRef actor, MATH_Vector* out, const MATH_Vector& from, const MATH_Vector& vector)
{
    Procedure frame(actor, kModel);
    *out = {};
    if (AI_Col_RayCast(frame.object(), from, vector, 256, 4, 0, 1))
    {
        AI_Col_GetLastHitPoint(frame.object(), out);
    }
}

void fn_Attack_ChooseRandom(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const std::int32_t action = AI_Rand_Int(0, 2) == 0 ? 52 : 51;
    Set(frame.instance(), mi_AttackAction, action);
    *out = action;
}

// Without the attack flag the action is not changed and only the diagnostic is raised.
void fn_Attack_Play(ObjRef actor, std::int32_t action, float)
{
    Procedure frame(actor, kModel);
    if (Get(frame.instance(), mb_AttackFlag) != 0)
    {
        fn_Action_Change(actor, action, -1, 1, 1);
        return;
    }
    Diag_Hook("AI Error: Actor Does NOT have the attack flag");
}

void fnb_CanThrowAt(ObjRef actor, std::int32_t* out, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Rounding can push the product of two unit vectors slightly past 1, where acos would return
    // no number; the clamp prevents that.
    const float cosine =
        std::clamp(COL_Dot(Unit(Get(self, mv_Nav_Sight)), Unit(Get(self, mv_Target_Offset))), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * kDegreesPerRadian;
    Set(self, mf_ThrowAngle, angle);
    // The angle has no sign, so the cone reaches equally to all sides: 20 degrees against a cone
    // of 30 gives 0.67 and passes. The point must also lie between 0.5 below and 1.5 above the
    // actor's own height.
    const float height = point.z - Get(self, mf_PositionZ);
    *out = angle / Get(self, mf_ThrowConeDeg) <= 1.0f && height >= -0.5f && height <= 1.5f ? 1 : 0;
}

// Does nothing for an index other than 0 or 1 or for an empty slot, so a throw of both weapons
// works with only one left.
void fn_Weapon_Throw(ObjRef actor, std::int32_t index, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || (index != 0 && index != 1))
    {
        return;
    }
    const ObjRef weapon = GetAt(self, mao_Attachment, index);
    if (weapon == kNoObject)
    {
        return;
    }
    MATH_Vector direction = Get(self, mv_Nav_Sight);
    if (!common::IsZero(point))
    {
        // The aim is taken from the weapon's own position, since that is where the flight starts.
        const MATH_Vector v = COL_Sub(point, PositionOf(weapon));
        fnv_ThrowAimDirection(actor, &direction, v, COL_Length(v));
    }
    // The slot is emptied before the throw; the local reference still names the weapon for the
    // call after it.
    fn_Weapon_Set(actor, index, kNoObject, kNoObject, 1);
    Weapon::fn_Action_Throw(weapon, direction, 0, kNoObject);
}

// The sideways error is a fraction of the horizontal distance, because the cross product keeps the
// length of toTarget. At distance 10 with a near distance of 5, b is 2 and the side part reaches
// at most 0.2 * 2 = 0.4 of the way, or 0.8 off screen. The upward part does not scale with
// toTarget: at most 0.1 * 2 = 0.2.
void fnv_ThrowAimDirection(ObjRef actor, MATH_Vector* out, const MATH_Vector& toTarget, float distance)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Without a near distance the aim has no error rather than a direction that is not a number.
    const std::int32_t near = Get(self, mi_NearDistance);
    float b = near != 0 ? distance / static_cast<float>(near) : 0.0f;
    std::int32_t onScreen = 1;
    fnb_IsOnScreen(actor, &onScreen);
    if (onScreen == 0)
    {
        b *= 2.0f;
    }
    const float u = AI_Rand_Float(-b, b);
    const float w = AI_Rand_Float(-b, b);
    const MATH_Vector side = COL_Mul(COL_Cross(MATH_ZAxis, toTarget), 0.2f * u);
    const MATH_Vector up = COL_Mul(MATH_ZAxis, 0.1f * w);
    *out = Unit(COL_Add(COL_Add(toTarget, side), up));
}

// Both the feet and a point 1.7 above them must lie within the screen's margins, so an actor cut
// off at the top or bottom counts as off screen.
void fnb_IsOnScreen(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const MATH_Vector feet = Get(frame.instance(), mv_Nav_Position);
    const auto inside = [](const MATH_Vector& p)
    { return p.x >= 0.04f && p.x <= 0.96f && p.y >= 0.027f && p.y <= 0.973f; };
    *out = inside(AI_View_ProjectPoint(0, feet)) && inside(AI_View_ProjectPoint(0, COL_Add(feet, {0.0f, 0.0f, 1.7f})))
               ? 1
               : 0;
}

} // namespace scripts::Silhouette
