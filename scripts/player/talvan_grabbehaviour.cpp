// The player holding an enemy on track 2: the approach into the hold, the hold with its follow-ups (the
// attack, the throw behind, the projection, the release), the human shield with its finisher, attack and
// drop, the struggle, and the ends that go back to the fight. Each run reads the messages, the grab's
// input buffer and the grab button first.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_grabentry.h"
#include "scripts/player/talvan_grabframe.h"
#include "scripts/player/talvan_handedge.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// The hold is accepted between 1.125 and 1.375 apart, that is 1.25 give or take 0.125, and within
// 0.174533 radians, or 10 degrees, of the wanted facing.
constexpr float kNearest = 1.125f;
constexpr float kFarthest = 1.375f;
constexpr float kFacingSlack = 0.174533f;
constexpr float kReleaseWindow = 0.4f;
constexpr float kHistoryWindow = 1.0f;
constexpr std::int32_t kNoInput = -1;
constexpr std::int32_t kTransitionItem = 2;
constexpr std::int32_t kGrabbehaviourWallReport = 128;
// The cosine of 45 degrees, compared with the dot product of two directions.
constexpr float kFacingWall = 0.707107f;
constexpr std::int32_t kFinisherQuery = 0x1000001;
constexpr std::int32_t kFinisherDamage = 50;
const MATH_Vector kGrabbehaviourUp{0.0f, 0.0f, 1.0f};

enum GrabbehaviourKey
{
    kGrabbehaviourEnterHook,
    kGrabbehaviourLeaveHook,
};

KeyCache<2>& GrabbehaviourKeys()
{
    static KeyCache<2> cache({{type::Function, 0x3D000040}, {type::Function, 0x3D000041}});
    cache.Refresh();
    return cache;
}

// The released flag, its time and the side are read from the instance at each call, not copied, so
// a helper that sets one of them is seen at once by the tests after it in the same run.
struct GrabbehaviourGrab : GrabFrame
{
    GrabbehaviourGrab() : GrabFrame(RefOf(AI_CurObject)) {}
    bool Released() const { return Get(instance, mb_GrabButtonReleased) != 0; }
    float ReleaseTime() const { return Get(instance, mf_GrabReleaseTime); }
    bool ElapsedSinceRelease() const
    {
        std::int32_t elapsed = 0;
        fn_IsRealTimeElapsed(actor, &elapsed, ReleaseTime(), kReleaseWindow);
        return elapsed != 0;
    }
    // A release time of 0 marks a release cancelled by a queued follow-up, so it never counts
    // here. A release stamped at 12.0 counts once the 0.4 window has run out, at about 12.4.
    bool ReleasedLongEnough() const { return Released() && ReleaseTime() != 0.0f && ElapsedSinceRelease(); }
    bool PressedWithin(std::int32_t button, float window) const
    {
        std::int32_t pressed = 0;
        fn_WasButtonPressedWithin(actor, &pressed, Get(instance, mi_PadIndex), button, window);
        return pressed != 0;
    }
    std::int32_t Side() const { return Get(instance, mi_GrabStartSide); }
};

// The flag is a latch: the first frame with the button up sets it and stamps the time, and
// pressing again does not clear it here. It has to run after fn_BufferGrabInput, so that an input
// queued in the same run can cancel the release.
void ReadTheGrabButton(const GrabbehaviourGrab& g)
{
    std::int32_t held = 0;
    fn_IsButtonDown(g.actor, &held, Get(g.instance, mi_PadIndex), 3);
    if (!held && !g.Released())
    {
        Set(g.instance, mb_GrabButtonReleased, 1);
        Set(g.instance, mf_GrabReleaseTime, g.Now());
    }
    // A queued follow-up cancels the release.
    if (g.Released() && g.Input() != kNoInput)
    {
        // Only the time is zeroed. The flag stays set, which keeps the test above from stamping a
        // new time on the next frame.
        Set(g.instance, mf_GrabReleaseTime, 0.0f);
    }
}

void EndTheGrab(const GrabbehaviourGrab& g)
{
    fn_ReturnToFightStance(g.actor, 0);
}

void ToTheFight(const GrabbehaviourGrab& g)
{
    fn_EnterFightByAction(g.actor, g.Side() == 1 ? 823 : 805);
}

// A missing enemy counts as out of place. The distance includes height, so an enemy 1.25 away on
// the flat but well above or below the player also fails.
bool OutOfPlace(const GrabbehaviourGrab& g)
{
    OBJ_GameObject* enemy = ObjectOf(g.target);
    if (!enemy)
    {
        return true;
    }
    const float d = COL_Length(COL_Sub(PositionOf(g.player), PositionOf(enemy)));
    MATH_Vector facing = SightOf(g.player);
    // On side 1 both should look the same way, so the sights are compared directly. On the other
    // side they should face each other, so the player's sight is reversed first and a perfect
    // stance again gives an angle of 0.
    if (g.Side() != 1)
    {
        facing = COL_Mul(facing, -1.0f);
    }
    const MATH_Vector enemySight = SightOf(enemy);
    MATH_Vector up = kGrabbehaviourUp;
    const float a = std::fabs(AI_Vec_SignedAngle(&enemySight, &facing, &up));
    return d > kFarthest || d < kNearest || a > kFacingSlack;
}

// Nothing is decided until the approach action ends. Then the place is checked, the enemy is asked
// for its consent with the player's position, and only a yes leads on to the taking of the hold.
int GrabbehaviourApproach(const GrabbehaviourGrab& g)
{
    fn_Grab_Approach(g.actor);
    if (!g.Ended())
    {
        return kGoOn;
    }
    if (OutOfPlace(g))
    {
        Set(g.instance, mb_GrabOutOfPlace, 1);
    }
    if (Get(g.instance, mb_GrabOutOfPlace) || Get(g.instance, mb_GrabAbort))
    {
        // The enemy is told before the player goes back to the fight; when the enemy itself
        // refuses, just below, 37 is not sent.
        g.Send(37);
        ToTheFight(g);
        return StopTrack();
    }
    AI_Message request{};
    request.vec1 = PositionOf(g.player);
    const AI_Message answer = g.Ask(18, request);
    // An answer of 1 is still a refusal when it carries 14.
    if (answer.id != 1 || answer.i1 == 14)
    {
        ToTheFight(g);
        return StopTrack();
    }
    fn_SetPlayerState(g.actor, kGrabTakingHold);
    Set(g.instance, mv_GrabHoldPos, PositionOf(g.player));
    if (g.Side() != 0 && g.Side() != 1)
    {
        Diag_Hook("Talvan : bhv_Grab : unknown grab start side");
        return StopTrack();
    }
    fn_SetAction(g.actor, GetAt(g.instance, mai_GrabActions, {g.Side() == 1 ? 3 : 1, 0}));
    return StopTrack();
}

// The height checks abort the hold rather than go on with an enemy off the ground.
void CheckHeight(const GrabbehaviourGrab& g, std::int32_t direct)
{
    // An abort already marked is kept, and the enemy is not asked again.
    if (Get(g.instance, mb_GrabAbort))
    {
        return;
    }
    AI_Message result{};
    fn_Grab_CheckHeight(g.actor, &result, direct);
    if (result.i1 == 1)
    {
        Set(g.instance, mb_GrabAbort, 1);
        return;
    }
    // Only the indirect check goes on to ask the enemy, handing it the position found; an answer
    // of 0 aborts the hold. The direct check settles for the height result alone.
    if (direct == 0)
    {
        AI_Message request{};
        request.vec1 = result.vec1;
        if (g.Ask(19, request).id == 0)
        {
            Set(g.instance, mb_GrabAbort, 1);
        }
    }
}

// Side 0 goes to the hold, which makes its own height check when its action ends. Side 1 skips the
// hold and goes straight to the shield, so the check and the release test have to be made here.
int TakingHold(const GrabbehaviourGrab& g)
{
    if (!g.Ended())
    {
        return kGoOn;
    }
    if (g.Side() == 0)
    {
        g.Enter(kGrabHold, 813);
        return StopTrack();
    }
    CheckHeight(g, 1);
    if (Get(g.instance, mb_GrabAbort) || g.ReleasedLongEnough())
    {
        g.Send(37);
        EndTheGrab(g);
        return StopTrack();
    }
    g.Send(26);
    g.Enter(kGrabShield, 830);
    return StopTrack();
}

// Shared by an aborted hold, a plain release, and a throw behind that has no ground to land on.
void GrabbehaviourRelease(const GrabbehaviourGrab& g)
{
    g.Send(20);
    Set(g.instance, mv_TurnTarget, MATH_Vector{});
    fn_LeaveGroundDefault(g.actor, 814, 0, 0, -2, 0, 0, 0);
}

// One choice is made when the action ends, in a fixed order: abort, attack, throw behind,
// projection, release, idle. Abort comes first because CheckHeight may have just set it, and no
// follow-up may start on such an enemy.
int GrabbehaviourHold(const GrabbehaviourGrab& g)
{
    if (!g.Ended())
    {
        return kGoOn;
    }
    CheckHeight(g, 0);
    const std::int32_t input = g.Input();
    if (Get(g.instance, mb_GrabAbort))
    {
        GrabbehaviourRelease(g);
    }
    else if (input == 2)
    {
        g.TellCamera(4);
        g.Send(23);
        fn_SetPlayerState(g.actor, kGrabAttack);
        fn_StartAttackFromTable(g.actor, 818, 41);
    }
    else if (input == 0)
    {
        // The press is used up here, even if the ground test then turns the throw into a release.
        fn_ClearGrabInput(g.actor);
        fn_ClearFollowUpInput(g.actor);
        OBJ_GameObject* enemy = ObjectOf(g.target);
        const MATH_Vector behind = enemy ? COL_Mul(SightOf(enemy), -1.0f) : MATH_Vector{};
        std::int32_t safe = 0;
        // The ground is probed in the direction opposite to the enemy's sight, behind the enemy.
        fn_bIsGroundNear(g.actor, &safe, 4.0f, behind, -0.3f);
        if (safe)
        {
            g.Enter(kGrabThrowBehind, 816);
        }
        else
        {
            GrabbehaviourRelease(g);
        }
    }
    else if (input == 3)
    {
        std::int32_t done = 0;
        fni_Grab_Projection(g.actor, &done, 1);
    }
    else if (g.Released() && g.ReleaseTime() != 0.0f)
    {
        GrabbehaviourRelease(g);
    }
    else
    {
        g.Enter(kGrabHoldIdle, 821);
    }
    return StopTrack();
}

// The oriented attack that follows a throw or a drop, the target told it goes.
void AttackAfter(const GrabbehaviourGrab& g, std::int32_t action)
{
    const ObjRef target = Get(g.instance, mo_Target);
    if (target != kNoObject)
    {
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, g.actor, target, 0x100000 + 60);
    }
    Set(g.instance, mv_WallingEntryPos, PositionOf(g.player));
    fn_EnterAttackState2203(g.actor, 1);
    // The stored quarter angle is passed with its sign turned: 1.570796 becomes -1.570796.
    fn_StartAttackByKindOriented(g.actor, 1, -Get(g.instance, mf_GrabQuarterAngle), 1, action, 0);
}

int ThrowBehind(const GrabbehaviourGrab& g)
{
    if (!g.Ended())
    {
        return kGoOn;
    }
    AttackAfter(g, 817);
    return StopTrack();
}

// The hold idle either lets go (then the end rule of the same run applies) or walks into the shield.
bool HoldIdle(const GrabbehaviourGrab& g)
{
    if (g.Released() && g.ReleaseTime() > 0.0f)
    {
        g.Send(37);
        g.Enter(kGrabLetGo, 844);
        return false;
    }
    if (g.Ended())
    {
        fn_Grab_EnterShield(g.actor);
        return true;
    }
    return false;
}

// The input the shield reads once the enemy is subdued: the button pressed within the last second.
void InputFromHistory(const GrabbehaviourGrab& g)
{
    // Cleared first so that an older input can't stand in for a press outside the window. The
    // first match wins: with 2 and 0 both pressed within it, 2 is kept.
    fn_ClearGrabInput(g.actor);
    for (const std::int32_t button : {2, 3, 0})
    {
        if (g.PressedWithin(button, kHistoryWindow))
        {
            g.SetInput(button);
            return;
        }
    }
}

// The enemy has the last word. If it refuses while subdued, the player lets go; if it refuses
// otherwise, the shield's sub-state and action are left alone.
void Finisher(const GrabbehaviourGrab& g, bool subdued)
{
    const AI_Message answer = g.Ask(32);
    if (answer.id != 1)
    {
        if (subdued)
        {
            g.Enter(kGrabLetGo, 844);
        }
        return;
    }
    g.TellCamera(6);
    g.Enter(kGrabShieldFinisher, answer.i1 == 0 ? 838 : 837);
    FX_Manager::fn_Rumble_Add(FeedbackObject(), 1, 0.1f, 140.0f, 140.0f);
    float damage = 0.0f;
    fn_GetDamageValue(g.actor, &damage, kFinisherDamage);
    Set(g.instance, mf_AttackBaseDamage, damage);
    // The one value 50 is both the key of the damage and the kind of the attack, so the two can't
    // drift apart.
    Set(g.instance, mi_AttackKind, kFinisherDamage);
    Set(g.instance, mi_AttackAction, Get(g.instance, mi_CurrentAction));
    Set(g.instance, mi_AttackWeaponSlot, 0);
}

// The order of the tests is the priority: an old release, the projection, the attack, the drop,
// the finisher, then the struggle. Nothing is read while the action is in transition.
int Shield(const GrabbehaviourGrab& g)
{
    if (AI_Act_TestItemFlags(g.player, kTransitionItem))
    {
        return kGoOn;
    }
    // Read once for the whole run. At 0 the shield walks and a struggle may start; at 1.0 the
    // enemy is subdued, the input comes from the recent presses, and the finisher is tried if none
    // of them started something else.
    const float c = Get(g.instance, mf_GrabStruggle);
    if (c == 0.0f)
    {
        std::int32_t stepped = 0;
        fn_Grab_ShieldStep(g.actor, &stepped);
    }
    if (c == 1.0f)
    {
        InputFromHistory(g);
    }
    const std::int32_t input = g.Input();
    if (g.ReleasedLongEnough())
    {
        g.Send(37);
        g.Enter(kGrabLetGo, 844);
        return StopTrack();
    }
    // Input 3 throws from the shield only after the grab button has been let go; with it still
    // held, the input passes through to the tests below without effect.
    if (g.Released() && input == 3 && (!g.ElapsedSinceRelease() || g.ReleaseTime() == 0.0f))
    {
        std::int32_t done = 0;
        fni_Grab_Projection(g.actor, &done, 0);
        return StopTrack();
    }
    if (input == 2)
    {
        g.TellCamera(4);
        g.Send(30);
        fn_SetPlayerState(g.actor, kGrabShieldAttack);
        fn_StartAttackFromTable(g.actor, 833, 47);
        return StopTrack();
    }
    if (input == 0)
    {
        fn_ClearGrabInput(g.actor);
        g.Send(31);
        g.Enter(kGrabShieldDrop, 832);
        // Forgets an earlier request, so the attack after the drop needs a new press of button 0
        // during the drop itself.
        Set(g.instance, mb_GrabDropRequest, 0);
        return StopTrack();
    }
    std::int32_t finisher = 0;
    if (input == 1)
    {
        fn_SendActorComm(g.actor, &finisher, g.target, kFinisherQuery);
    }
    if (finisher != 0 || c == 1.0f)
    {
        Finisher(g, c == 1.0f);
        return StopTrack();
    }
    // The enemy is asked 43 last, and only when the other two conditions hold, so it gets no
    // question that could not lead to a struggle.
    if (c == 0.0f && input == 1 && g.Ask(43).id == 1)
    {
        g.TellCamera(7);
        g.Enter(kGrabStruggle, 848);
        Set(g.instance, mi_GrabStruggleAnim, 0);
        Set(g.instance, mi_GrabPressCount, 0);
        // Starts just above 0 because a struggle that stands at 0 is a lost one.
        Set(g.instance, mf_GrabStruggle, 0.01f);
        fn_ClearGrabInput(g.actor);
        return StopTrack();
    }
    return kGoOn;
}

// The press is latched on whichever frame it comes and acted on when the drop's action ends: with
// it the oriented attack follows, without it the vault step.
int ShieldDrop(const GrabbehaviourGrab& g)
{
    std::int32_t pressed = 0;
    fn_IsButtonJustPressed(g.actor, &pressed, Get(g.instance, mi_PadIndex), 0);
    if (pressed)
    {
        Set(g.instance, mb_GrabDropRequest, 1);
    }
    if (!g.Ended())
    {
        return kGoOn;
    }
    const std::int32_t quarter = Get(g.instance, mi_GrabQuarter);
    if (!Get(g.instance, mb_GrabDropRequest))
    {
        const std::int32_t input = g.Input();
        const std::int32_t second = GetAt(g.instance, mai_GrabInput, 1);
        fn_EnterEnemyVaultStep(g.actor, GetAt(g.instance, mai_GrabFinishActions, {0, 3}), quarter);
        // Both inputs were read before the vault step was entered and are written after it, so the
        // queued follow-up survives whatever that entry does to the buffers.
        SetAt(g.instance, mai_FollowUpInput, 0, input);
        SetAt(g.instance, mai_FollowUpInput, 1, second);
        return StopTrack();
    }
    fn_ClearFollowUpInput(g.actor);
    AttackAfter(g, GetAt(g.instance, mai_GrabDropActions, quarter));
    return StopTrack();
}

// Only a loss is handled here; until then the track simply goes on.
int Struggle(const GrabbehaviourGrab& g)
{
    std::int32_t lost = 0;
    fn_Grab_Struggle(g.actor, &lost);
    if (!lost)
    {
        return kGoOn;
    }
    // Restarts the release window, so a button let go during the struggle does not end the shield
    // on its first frame. The struggle value must be 0 as well, or Shield would not treat this as
    // the plain walk.
    Set(g.instance, mf_GrabReleaseTime, g.Now());
    Set(g.instance, mf_GrabStruggle, 0.0f);
    g.Send(44);
    fn_Grab_EnterShield(g.actor);
    return StopTrack();
}

// Steps with nothing left to decide: AfterTheSteps waits for their action and returns to the
// stance. 2608 and 2650 are absent because BackwardThrow has to watch for walls before their end.
bool EndsWithItsAction(std::int32_t step)
{
    switch (step)
    {
    case 2605:
    case kGrabAttack:
    case 2609:
    case 2610:
    case kGrabLetGo:
    case kGrabBroken:
    case kGrabProjectionStopped:
    case 2619:
    case 2651:
    case kGrabShieldFinisher:
    case kGrabShieldAttack:
        return true;
    default:
        return false;
    }
}

// A backward throw turns, may climb where it lands, and stops at a wall it meets in its first item.
int BackwardThrow(const GrabbehaviourGrab& g)
{
    fn_Grab_ProjectionTurn(g.actor);
    const MATH_Vector back = COL_Mul(SightOf(g.player), -1.0f);
    std::int32_t climbing = 0;
    // Tried before the wall test, so a wall that can be climbed is not taken for one that stops
    // the throw.
    fn_TryWallAction(g.actor, &climbing, 0, back, 0);
    if (climbing)
    {
        return StopTrack();
    }
    if (AI_Act_GetActionItem(g.player) == 1 && AI_Col_HasReport(g.player, kGrabbehaviourWallReport))
    {
        MATH_Vector normal{};
        AI_Col_GetReportNormal(g.player, kGrabbehaviourWallReport, &normal);
        // The player travels backward, so a wall struck from behind has its normal along the
        // player's sight. At 30 degrees off, the dot product is 0.866 and the throw stops; at 60
        // degrees it is 0.5 and the throw goes on.
        if (COL_Dot(normal, SightOf(g.player)) > kFacingWall)
        {
            fn_SetAction(g.actor, 836);
            fn_SetPlayerState(g.actor, kGrabProjectionStopped);
            return StopTrack();
        }
    }
    if (g.Ended())
    {
        EndTheGrab(g);
        return StopTrack();
    }
    return kGoOn;
}

int AfterTheSteps(const GrabbehaviourGrab& g)
{
    // Read again rather than passed in, because HoldIdle may have just changed it to the letting
    // go.
    const std::int32_t step = g.Step();
    if (step == 2609 || step == 2651)
    {
        fn_Grab_ProjectionTurn(g.actor);
    }
    if (EndsWithItsAction(step))
    {
        if (g.Ended())
        {
            EndTheGrab(g);
            return StopTrack();
        }
        return kGoOn;
    }
    if (step == 2608 || step == 2650)
    {
        return BackwardThrow(g);
    }
    return kGoOn;
}
} // namespace

// Messages come first: an answer other than kGoOn ends the run before input can act on a grab that
// has just changed. Sub-states without a case of their own fall through to AfterTheSteps.
int bhv_Grab()
{
    const GrabbehaviourGrab g;
    if (!g.instance || !g.player)
    {
        return kGoOn;
    }
    ListenToTrackChange(g.player, GrabbehaviourKeys().Function(kGrabbehaviourEnterHook),
                        GrabbehaviourKeys().Function(kGrabbehaviourLeaveHook));
    if (const int answer = fn_Grab_ProcessMessages(g.actor); answer != kGoOn)
    {
        return answer;
    }
    fn_BufferGrabInput(g.actor);
    ReadTheGrabButton(g);
    switch (g.Step())
    {
    case kGrabApproach:
        return GrabbehaviourApproach(g);
    case kGrabTakingHold:
        return TakingHold(g);
    case kGrabHold:
        return GrabbehaviourHold(g);
    case kGrabThrowBehind:
        return ThrowBehind(g);
    case kGrabHoldIdle:
        if (HoldIdle(g))
        {
            return StopTrack();
        }
        break;
    case kGrabShield:
    // Shares the shield's handler, so the release and the follow-ups stay open while the enemy
    // struggles.
    case kGrabShieldStruggling:
        return Shield(g);
    case kGrabShieldDrop:
        return ShieldDrop(g);
    case kGrabStruggle:
        return Struggle(g);
    default:
        break;
    }
    return AfterTheSteps(g);
}

} // namespace scripts::Talvan
