// The CrowMaster's pursuit on track 2 (states 10 to 20): it walks its grid path toward its target or its
// life level's teleport point, waits out of range taunting or calling its flock, and hands over to its
// fight or back to its approach.
#include "scripts/enemies/crowmaster/crowmaster_fight.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_pathbuffer.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_path.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_tracknames.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <cmath>

namespace scripts::CrowMaster
{
namespace
{
// Runs the pursuit as a state machine, one step per call. bhv_Navigation checks mode and wait
// flags, enters state 10 from outside 10 to 20, and otherwise lets PursuitRun pick the handler for
// mi_State. State 10 chooses between arriving (14), walking a path (15) and waiting far off (17).
// A new state's handler first acts on the next call. A handler's true lets the end of the call
// pass state 11 to the fight or state 1 to the approach; false skips that. Path and index are kept
// in the actor's variables, and point 0 is the path's end.
constexpr std::int32_t kWalk = 42;
constexpr std::int32_t kPursuitStance = 14;
constexpr std::int32_t kWaiting = 3;
constexpr std::int32_t kPursuitModeBits = 0x100000;
// Squared, like every distance compared here: 21 is about 4.6 units, and the 120 below about 11.
constexpr float kCloseSq = 21.0f;
constexpr float kTauntReachSq = 120.0f;
// The cosine of 45 degrees. Between unit vectors, a larger dot product means less than 45 degrees
// apart.
constexpr float kFront = 0.707107f;

// One call's view of the actor. It is rebuilt on each call, so whatever must last has to go into
// the instance's variables.
struct Pursuit
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    // Lets the hand-over at the end of bhv_Navigation happen while the current action still runs.
    // Only Arrive sets it.
    bool forced = false;

    std::int32_t Action() const { return AI_Act_GetAction(object); }
    bool Ended() const { return AI_Act_IsActionEnded(object) != 0; }
    void Play(std::int32_t action) const { fn_SetAction(me, action, -1, 1, 1); }
    void PlayUnlessCurrent(std::int32_t action) const
    {
        if (Action() != action)
        {
            Play(action);
        }
    }
    void To(std::int32_t state) const { Set(self, mi_State, state); }
    // Measured to mo_Player, not to mo_Target. Without an enemy object the result is 0, which
    // counts as both in range and close.
    float EnemyDistanceSq() const
    {
        OBJ_GameObject* enemy = ObjectOf(Get(self, mo_Player));
        return enemy ? AI_Obj_GetDistanceSqXY(object, enemy) : 0.0f;
    }
    // Squared limits: about 31.6 units in the single level fight, about 7.7 otherwise.
    float Range() const { return Get(self, mi_Info_FightMode) == kFightSingleLevel ? 1000.0f : 60.0f; }
    bool InRange() const { return EnemyDistanceSq() < Range(); }
    bool Close() const { return EnemyDistanceSq() < kCloseSq; }
    bool Crowded() const { return Get(self, mb_Nav_BlockedAhead) != 0; }
    bool Valid() const
    {
        std::int32_t yes = 0;
        fnb_Path_IsValid(me, &yes);
        return yes != 0;
    }
    bool MaySearch() const
    {
        std::int32_t yes = 0;
        fnb_Path_CanSearch(me, &yes);
        return yes != 0;
    }
    std::int32_t Index() const { return Get(self, mi_Nav_Node); }
    // Gives up: the approach waits again with its timer.
    void GoIdle() const
    {
        To(2);
        Set(self, mf_Approach_Timer, 8.0f);
        fn_Path_Clear(me);
        fn_SwitchBehaviour(me, FunctionIn(self, mfn_Bhv_Approach));
    }
    void ReportInvalid() const
    {
        // An invalid path is reported only in mode 1; in the other modes it passes silently.
        if (!Valid() && Get(self, mi_Nav_Mode) == 1)
        {
            Diag_Hook("CrowMaster::bhv_Navigation: no valid path while nothing is pending");
        }
    }
    // The own position at the height of the path point.
    MATH_Vector HereAt(std::int32_t index) const
    {
        // Taking the point's z makes a difference to that same point purely horizontal, so a
        // height gap cannot delay the arrival.
        MATH_Vector p = Get(self, mv_Nav_Position);
        p.z = GetAt(self, mav_Path, index).z;
        return p;
    }
};

// State 10; false when the call ends.
bool Start(Pursuit& p)
{
    Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(p.self, mo_Now_Me), kPursuitModeBits);
    fn_Fight_AttackDone(p.me, 1);
    // Only the levels fight has a waiting state for this. In the other modes the state stays 10
    // and the range is tested again on the next call.
    if (!p.InRange())
    {
        if (Get(p.self, mi_Info_FightMode) == kFightLevels)
        {
            p.To(17);
        }
        return true;
    }
    // This close no path is needed, so a leftover one is dropped and Arrive takes over.
    if (p.Close() && !p.Crowded())
    {
        fn_Path_Clear(p.me);
        p.To(14);
        return true;
    }
    // A path that is still valid is reused without a new search. A negative index has no point to
    // walk to, so such a path is cleared.
    if (p.Valid())
    {
        if (p.Index() >= 0)
        {
            p.To(15);
        }
        else
        {
            fn_Path_Clear(p.me);
            p.To(14);
        }
        return true;
    }
    // The state stays 10, so the search is tried again on a later call.
    if (!p.MaySearch())
    {
        fn_Path_ResetWait(p.me);
        return false;
    }
    const ObjRef target = Get(p.self, mo_Target);
    if (!ObjectOf(target))
    {
        fn_Path_Clear(p.me);
        p.To(14);
        return true;
    }
    fn_Path_Find(p.me, PositionOf(target));
    // An index of -1 after the search means that no path was found. The actor then goes back to
    // the approach with its timer at 8, as in GoIdle.
    if (p.Index() != -1)
    {
        p.To(15);
        return true;
    }
    p.Play(kWaiting);
    p.To(2);
    Set(p.self, mf_Approach_Timer, 8.0f);
    fn_SwitchBehaviour(p.me, FunctionIn(p.self, mfn_Bhv_Approach));
    return false;
}

// State 13, the walk to the level's teleport point; false when the call ends.
bool ToPoint(Pursuit& p)
{
    p.ReportInvalid();
    const ObjRef target = Get(p.self, mo_Target);
    if (p.InRange())
    {
        // fn_Path_Find writes into the same path variables, so the route to the teleport point is
        // copied before a search toward the target is tried.
        const common::PathBuffer saved = common::LoadPath(p.self, mav_Path);
        const std::int32_t index = p.Index();
        if (!p.MaySearch())
        {
            fn_Path_ResetWait(p.me);
        }
        else if (ObjectOf(target))
        {
            fn_Path_Find(p.me, PositionOf(target));
            if (p.Index() != -1)
            {
                p.To(15);
                return false;
            }
        }
        // Points and index must be restored together: the old index would pick a wrong point in a
        // changed path, and the reverse. After this the walk to the teleport point goes on below
        // as if no search had been made.
        common::StorePath(p.self, mav_Path, saved, saved.size);
        Set(p.self, mi_Nav_Node, index);
    }
    if (!p.Valid())
    {
        return true;
    }
    const std::int32_t index = p.Index();
    const MATH_Vector last = GetAt(p.self, mav_Path, 0);
    const MATH_Vector here = p.HereAt(index);
    const float dx = here.x - last.x;
    const float dy = here.y - last.y;
    // Arrival needs both the last point and less than about 1.7 units of horizontal distance. With
    // index 0, offsets of 1 and 1 give 2 and arrive, while 1.5 and 1 give 3.25 and walk on.
    if (index < 1 && dx * dx + dy * dy < 3.0f)
    {
        fn_Path_Clear(p.me);
        p.PlayUnlessCurrent(kPursuitStance);
        p.To(17);
        return true;
    }
    fn_Path_AimAtCurrentPoint(p.me);
    p.PlayUnlessCurrent(kWalk);
    return true;
}

// State 14, at the end of the walk: guard, wait for room, walk up to the enemy or hand over; false when
// the call ends.
bool Arrive(Pursuit& p)
{
    const std::int32_t action = p.Action();
    // Set before the first return, so that a state 11 or 1 chosen below is handed over in this
    // same call.
    p.forced = true;
    // A guard action started further down is left to finish. Then the answering attack is picked
    // from the target's direction and distance, and the fight is entered directly in state 61,
    // bypassing the hand-over at the end of bhv_Navigation. Without a fitting attack (-1) the
    // actor walks on.
    if (InRange(action, 26, 37))
    {
        if (!p.Ended())
        {
            return true;
        }
        const ObjRef target = Get(p.self, mo_Target);
        std::int32_t approach = 0;
        fni_Action_ChooseApproach(p.me, &approach, PositionOf(target));
        OBJ_GameObject* t = ObjectOf(target);
        std::int32_t attack = -1;
        fni_SelectCombo(p.me, &attack, approach, t ? AI_Obj_GetDistanceSqXY(p.object, t) : 0.0f);
        if (attack == -1)
        {
            p.Play(kWalk);
            return true;
        }
        Set(p.self, mb_Attack_Hit, 0);
        p.Play(attack);
        p.To(61);
        fn_Fight_AttackDone(p.me, 0);
        AI_Flow_SwitchTrack(2, FunctionIn(p.self, mfn_Bhv_Combat));
        return false;
    }
    if (p.Index() > 0)
    {
        fn_Path_Clear(p.me);
    }
    std::int32_t guard = -1;
    fni_GetDodgeAction(p.me, &guard);
    // A proposed action from 31 to 36 is not played here; the code goes on to the room and
    // distance tests instead.
    if (guard != -1 && !InRange(guard, 31, 36))
    {
        p.Play(guard);
        return true;
    }
    std::int32_t free = 0;
    // A zero offset tests the cells around the actor's present place.
    fnb_Grid_IsUncrowded(p.me, &free, MATH_Vector{});
    if (free == 0)
    {
        fn_Nav_SetBlocked(p.me);
        p.PlayUnlessCurrent(kWaiting);
    }
    // The direct walk needs both distance and room. Otherwise an actor with a target enters the
    // fight (11) when close and stays in this state when crowded but still far. Without a target
    // it goes to waiting and back to the approach (1).
    if (!p.Close() && !p.Crowded())
    {
        if (!p.InRange())
        {
            p.GoIdle();
            return false;
        }
        fn_SetDestination(p.me, PositionOf(Get(p.self, mo_Player)));
        // A walk that has ended is started again, so the movement does not stop between two runs
        // of the action.
        if (!(p.Action() == kWalk && !p.Ended()))
        {
            p.Play(kWalk);
        }
    }
    else if (Get(p.self, mo_Target) != kNoObject)
    {
        if (p.Close())
        {
            p.To(11);
        }
    }
    else if (p.Action() != kWaiting)
    {
        p.Play(kWaiting);
        p.To(1);
    }
    return true;
}

// State 15, walking the path; false when the call ends.
bool Walk(Pursuit& p)
{
    p.ReportInvalid();
    if (!p.Valid())
    {
        return true;
    }
    const std::int32_t i = p.Index();
    if (i > 0)
    {
        if (!p.InRange())
        {
            p.GoIdle();
            return false;
        }
        // The index falls toward 0, so point i - 1 is the next one on the route and t is the leg
        // leading to it.
        const MATH_Vector previous = GetAt(p.self, mav_Path, i - 1);
        const MATH_Vector here = p.HereAt(i - 1);
        const MATH_Vector t = COL_Sub(previous, GetAt(p.self, mav_Path, i));
        const MATH_Vector toTarget = COL_Sub(PositionOf(Get(p.self, mo_Target)), PositionOf(p.me));
        // The rest of the path is dropped when the enemy is nearer than the next point and the leg
        // leads both ahead and toward the target. With 16 to the next point and 9 to the enemy
        // (both squared), Arrive can walk straight up instead.
        if (COL_LengthSq(COL_Sub(here, previous)) > p.EnemyDistanceSq() &&
            COL_Dot(Get(p.self, mv_Nav_Sight), t) > kFront && COL_Dot(toTarget, t) > kFront)
        {
            fn_Path_Clear(p.me);
            p.To(14);
            return false;
        }
    }
    const MATH_Vector point = GetAt(p.self, mav_Path, i);
    const MATH_Vector here = p.HereAt(i);
    const MATH_Vector targetAt = PositionOf(Get(p.self, mo_Target));
    // Point 0 ends the path at once. Point 1 ends it early when the actor is within one unit of it
    // and the target's cell reads 32; Arrive then covers the last stretch.
    if (i == 0 || (i == 1 && COL_LengthSq(COL_Sub(here, point)) < 1.0f && AI_Grid_GetCellAtPoint(&targetAt) == 32))
    {
        fn_Path_Clear(p.me);
        p.To(14);
        return true;
    }
    fn_Path_AimAtCurrentPoint(p.me);
    if (p.Action() != kWalk || p.Ended())
    {
        p.Play(kWalk);
    }
    return true;
}

// State 17, out of range: taunts, the flock called, back to state 10 once in range.
void Far(Pursuit& p)
{
    if (p.InRange())
    {
        p.To(10);
        return;
    }
    const std::int32_t action = p.Action();
    if (action == kWaiting || action == kPursuitStance || action == 91)
    {
        fn_SetDestination(p.me, PositionOf(Get(p.self, mo_Player)));
        // State 17 is left below Range(), so taunts fall between squared distances 60 and 120. In
        // the single level fight Range() is already 1000, so none is played here.
        if (Get(p.self, mf_Attack_Delay) <= 0.0f && p.EnemyDistanceSq() <= kTauntReachSq)
        {
            p.Play(AI_Rand_Int(0, 2) == 0 ? 8 : 7);
            fn_Dialog_RandomPlay(p.me, 0);
        }
    }
    else if (InRange(action, 6, 9))
    {
        if (p.Ended())
        {
            // The pause of 4 keeps taunts apart, since a new one needs the delay at or below zero.
            // The same variable also makes fni_ActorInfo_CanPerformAttack refuse.
            Set(p.self, mf_Attack_Delay, 4.0f);
            p.Play(kPursuitStance);
        }
    }
    else if (action == 22 && p.Ended())
    {
        OBJ_GameObject* receiver = ObjectOf(Get(p.self, mo_CrowManager));
        // Returning here leaves action 22 in place, so the call is tried again on the next run.
        if (!receiver)
        {
            return;
        }
        AI_Message call{};
        call.id = 2;
        call.i1 = 206;
        call.i2 = 0;
        call.sender = RefOf(p.object);
        if (OBJ_GameObject* pelvis = ObjectOf(Get(p.self, mo_Bone_Pelvis)))
        {
            AI_Obj_GetPosition(pelvis, &call.vec1);
        }
        else
        {
            // The message is still sent, with vec1 as it was initialised.
            Diag_Hook("CrowMaster::bhv_Navigation: no pelvis for the flock's call");
        }
        AI_Msg_Send(receiver, &call);
        Set(p.self, mf_CallDelay, 12.0f);
        p.Play(kPursuitStance);
    }
}

// The state's behaviour; false when the call ends.
bool PursuitRun(Pursuit& p)
{
    switch (Get(p.self, mi_State))
    {
    case 10:
        return Start(p);
    case 13:
        return ToPoint(p);
    case 14:
        return Arrive(p);
    case 15:
        return Walk(p);
    case 16:
        // State 16 heads for a fixed aim point without using the path. It returns false, so the
        // hand-over is not reached from here.
        fn_SetDestination(p.me, Get(p.self, mv_AimPoint));
        if (p.Action() != kWalk)
        {
            fn_SetAction(p.me, kWalk, -1, 0, 0);
        }
        return false;
    case 17:
        Far(p);
        return true;
    default:
        // States such as 11 do nothing themselves; they wait for the check at the end of
        // bhv_Navigation.
        return true;
    }
}
} // namespace

int bhv_Navigation()
{
    Pursuit p{RefOf(AI_CurObject), AI_CurInstance, AI_CurObject};
    const std::int32_t mode = Get(p.self, mi_ActorMode);
    // None of these cases ends the call. An actor still in set-up is switched online, and the
    // pursuit runs on in the same call.
    if (mode != kModeOnline)
    {
        Diag_Hook("CrowMaster::bhv_Navigation: not online");
        if (mode == kModeSetUp)
        {
            fn_SetActorMode(p.me, kModeOnline);
        }
        else if (mode == kModeOffline)
        {
            Diag_Hook("CrowMaster::bhv_Navigation: offline");
        }
    }
    const std::int32_t wait = Get(p.self, mi_WaitFlags);
    // The first flag holds the pursuit only while the action runs; bit 2 holds it regardless of
    // the action.
    if (((wait & kWaitAction) != 0 && !p.Ended()) || (wait & 2) != 0)
    {
        return kGoOn;
    }
    if (!InRange(Get(p.self, mi_State), 10, 20))
    {
        p.To(10);
    }
    else if (!PursuitRun(p))
    {
        return kGoOn;
    }
    // A hand-over normally waits for the action's end so that it is not cut off; forced lifts
    // that.
    if (!p.Ended() && !p.forced)
    {
        return kGoOn;
    }
    const std::int32_t state = Get(p.self, mi_State);
    if (state == 11)
    {
        fn_SwitchBehaviour(p.me, FunctionIn(p.self, mfn_Bhv_Combat));
    }
    else if (state == 1)
    {
        fn_SwitchBehaviour(p.me, FunctionIn(p.self, mfn_Bhv_Approach));
    }
    return kGoOn;
}

// Sorts the point by its horizontal direction from the actor's sight: 11 behind, 9 or 5 to the
// sides, 1 or 2 in front. Ahead, the limit is the angle whose tangent is 1 / length, so the point
// must lie within one unit of the sight line to give 1. At length 3 that is about 18 degrees: 10
// degrees off gives 1, 30 degrees gives 2.
void fni_Action_ChooseApproach(ObjRef actor, std::int32_t* out, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    MATH_Vector d = COL_Sub(point, Get(self, mv_Nav_Position));
    d.z = 0.0f;
    const float length = COL_Length(d);
    MATH_Vector s = Get(self, mv_Nav_Sight);
    s.z = 0.0f;
    s = Unit(s);
    const MATH_Vector u = Unit(d);
    const float c = COL_Dot(s, u);
    // The sign tells the two sides apart. With the sight along +y the cross product is +x, so a
    // point toward +x gives 1 and result 9, and one toward -x gives -1 and result 5.
    const float side = COL_Dot(COL_Cross(s, MATH_ZAxis), u);
    if (c < -kFront)
    {
        *out = 11;
    }
    else if (c < kFront)
    {
        *out = side > 0.0f ? 9 : 5;
    }
    else
    {
        *out = AI_Math_ACos(c) <= AI_Math_ACos(length / AI_Math_Sqrt(length * length + 1.0f)) ? 1 : 2;
    }
}

} // namespace scripts::CrowMaster
