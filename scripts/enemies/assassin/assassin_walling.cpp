/*
 * Runs an assassin that clings to a wall as a small state machine. bhv_WallStart searches for the
 * wall and picks one of two branches: an edge leads to HideEdge or Wall, a flat wall to HideWall
 * or WallWait. From an edge, Wall hands over to SlideOut and SlideIn, and both come back to it.
 * The behaviours share the model's variables: mv_WallPoint and mv_WallDir fix the place on the
 * wall, mf_WallDistance holds how far out the actor stands, and mf_StateTime and mf_TauntTime hold
 * back the next move and taunt. The wall search must therefore come first.
 */
#include "scripts/enemies/assassin/assassin_walling.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/assassin/assassin_behaviours.h"
#include "scripts/enemies/assassin/assassin_death.h"
#include "scripts/enemies/assassin/assassin_links.h"
#include "scripts/enemies/assassin/assassin_messages.h"
#include "scripts/enemies/assassin/assassin_vars.h"
#include "scripts/enemies/assassin/assassin_wall.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Assassin
{
namespace
{
constexpr std::uint32_t kDynWallStart = 0x20000000;
constexpr std::int32_t kItemJumpWindow = 0x1;
constexpr std::int32_t kItemHide = 0x2;
constexpr float kHideWait = 2.0f;
constexpr float kTauntDelay = 14.0f;
constexpr float kMoveDelay = 2.0f;
// The cosine of about 143 degrees, so the target's sight must lie within some 37 degrees of
// straight against the wall's direction.
constexpr float kFacingAway = -0.8f;
constexpr float kCloseHeight = 2.5f;
// 2.2 squared, because it is compared with a squared distance and no root is taken.
constexpr float kJumpReachSq = 4.84f;
constexpr float kStrikeReach = 2.0f;
constexpr float kLeaving = -0.1f;

// Actions of the walling.
constexpr std::int32_t kActEdgeShow = 3;
constexpr std::int32_t kActEdgeWait = 4;
constexpr std::int32_t kActEdgeTaunt = 5;
constexpr std::int32_t kActSlideOut = 7;
constexpr std::int32_t kActSlideIn = 8;
constexpr std::int32_t kActJump = 10;
constexpr std::int32_t kActStrike = 11;
constexpr std::int32_t kActJumpDown = 12;
constexpr std::int32_t kActWallShow = 19;
constexpr std::int32_t kActWallLeave = 20;
constexpr std::int32_t kActWallWait = 21;
constexpr std::int32_t kActWallTaunt = 22;
constexpr std::int32_t kActLeap = 24;
constexpr std::int32_t kActLeapMinusX = 25;

constexpr std::int32_t kLineTaunt = 0;
constexpr std::int32_t kLineWait = 1;

// Taken afresh from the engine's current actor at the start of each behaviour, so it should not be
// kept from one call to the next.
struct Frame
{
    OBJ_GameObject* actor;
    AI_Instance* self;
    ObjRef me;
};

Frame Current()
{
    return {AI_CurObject, AI_CurInstance, RefOf(AI_CurObject)};
}

// Clears before it sets, so a bit named in both masks ends up set.
void SetFlags(const Frame& f, std::int32_t set, std::int32_t clear)
{
    Set(f.self, mi_Flags, (Get(f.self, mi_Flags) & ~clear) | set);
}

// Tests the stored target position, not the live one, and answers false when there is no zone.
bool TargetInZone(const Frame& f)
{
    OBJ_GameObject* zone = ObjectOf(Get(f.self, mo_WallZone));
    return zone && AI_Col_IsPointInBV(zone, Get(f.self, mv_TargetPos)) != 0;
}

void BackOnWall(const Frame& f)
{
    AI_Obj_SetPosition(f.actor, Get(f.self, mv_WallPoint));
    AI_Obj_SetSight(f.actor, Get(f.self, mv_WallDir));
}

float DueIn(const Frame& f, float delay)
{
    float due = 0.0f;
    fnf_RandomDueTime(f.me, &due, delay);
    return due;
}

// Works from the wall point each time instead of adding to the last position, so the slide gathers
// no drift: at distance 1.5 the actor stands 1.5 along mv_WallDir.
void PlaceOut(const Frame& f)
{
    AI_Obj_SetPosition(
        f.actor, COL_Add(Get(f.self, mv_WallPoint), COL_Mul(Get(f.self, mv_WallDir), Get(f.self, mf_WallDistance))));
}

// The slide's speed per second that covers the distance over the playing animation: its speed over its
// frames (an animation of no frames counts one, so that the speed stays finite).
float SlideRate(const Frame& f, float distance)
{
    const auto frames = static_cast<float>(std::max(AI_Ani_GetFrameCount(f.actor, 0), 1));
    // With speed 30, 60 frames and a distance of 3 this gives 1.5 per second, so the 2 second
    // animation covers the 3.
    return AI_Ani_GetSpeed(f.actor, 0) * distance / frames;
}

MATH_Vector TargetSpeed(const Frame& f)
{
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(ObjectOf(Get(f.self, mo_Target)), &speed);
    return speed;
}

// The target rises towards the wall, facing it, says it may be jumped on and is in the zone.
bool MayLeap(const Frame& f)
{
    OBJ_GameObject* target = ObjectOf(Get(f.self, mo_Target));
    if (!target || !(TargetSpeed(f).z > 0.0f))
    {
        return false;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(target, &sight);
    if (!(COL_Dot(sight, Get(f.self, mv_WallDir)) < kFacingAway))
    {
        return false;
    }
    std::int32_t jumpable = 0;
    fni_Target_CanBeJumped(f.me, &jumpable);
    return jumpable == 1 && TargetInZone(f);
}

// A jump needs a close target within 2.2, and also a passed wait, a place less than 1 from the
// wall, or a slide out that has just ended. It goes down when the target is more than 1 lower:
// from height 5, a target at 3.5 gets the jump down and one at 4.2 the plain jump.
bool Jumps(const Frame& f, bool close, std::int32_t ended)
{
    const float distance = Get(f.self, mf_WallDistance);
    if (!close || !(Get(f.self, mf_TargetDistSqXY) < kJumpReachSq) ||
        !(Get(f.self, mf_Now) > Get(f.self, mf_StateTime) || distance < 1.0f || ended == kActSlideOut))
    {
        return false;
    }
    Set(f.self, mf_StateTime, DueIn(f, kMoveDelay));
    const bool down =
        Get(f.self, mv_Pos).z - 1.0f > Get(f.self, mv_TargetPos).z || (distance < 1.0f && ended == kActStrike);
    AI_Act_SetAction(f.actor, down ? kActJumpDown : kActJump);
    return true;
}

bool SlidesBack(const Frame& f)
{
    const float distance = Get(f.self, mf_WallDistance);
    if (!(distance > 1.0f))
    {
        return false;
    }
    Set(f.self, mf_StateTime, DueIn(f, kMoveDelay) - 0.5f);
    AI_Act_SetAction(f.actor, kActSlideIn);
    // Spreads the way back over several plays of the animation, about 2 units each: a distance of
    // 6 gives 3 plays and a third of the one-play speed. The lower bound of 1 keeps the divisor
    // from being zero on short ways.
    const float steps = std::max(AI_Math_RoundToStep(distance / 2.0f, 1.0f), 1.0f);
    Set(f.self, mf_SlideSpeed, SlideRate(f, distance) / steps);
    SwitchTo(Behaviour::SlideIn);
    return true;
}

bool SlidesOut(const Frame& f, bool close, bool below)
{
    if (!close)
    {
        return false;
    }
    // A target below is met only while it moves towards the wall point, which makes the product
    // negative: 4 away and approaching at 1 gives -4. Otherwise the wait alone decides.
    const bool go =
        below ? COL_Dot(TargetSpeed(f), COL_Sub(Get(f.self, mv_TargetPos), Get(f.self, mv_WallPoint))) < kLeaving
              : Get(f.self, mf_Now) > Get(f.self, mf_StateTime);
    if (!go)
    {
        return false;
    }
    // The action is set before SlideRate, which measures the playing animation. The slide stops 2
    // short of the target, so one 5 away gives a slide of 3.
    AI_Act_SetAction(f.actor, kActSlideOut);
    Set(f.self, mf_SlideSpeed, SlideRate(f, std::sqrt(Get(f.self, mf_TargetDistSqXY)) - kStrikeReach));
    SwitchTo(Behaviour::SlideOut);
    return true;
}
} // namespace

int bhv_WallStart()
{
    const Frame f = Current();
    // Without a location nothing is changed and no behaviour is switched.
    if (Get(f.self, mo_Location) == kNoObject)
    {
        return kGoOn;
    }
    AI_Dyn_SetFlags(f.actor, 0, kDynWallStart);
    SetFlags(f, kFlagActive, 0);
    std::int32_t edge = 0;
    fni_WallSearch(f.me, &edge);
    if (Get(f.self, mi_Flags) & kFlagWaiting)
    {
        SwitchTo(edge ? Behaviour::HideEdge : Behaviour::HideWall);
        return kGoOn;
    }
    AI_Act_SetAction(f.actor, edge ? kActEdgeWait : kActWallWait);
    SwitchTo(edge ? Behaviour::Wall : Behaviour::WallWait);
    return kGoOn;
}

int bhv_HideEdge()
{
    const Frame f = Current();
    fn_Target_Update(f.me);
    if (TargetInZone(f))
    {
        SetFlags(f, kFlagActive, 0);
        // Holds back the timed slide out for 2 s. A jump from less than 1 off the wall does not
        // wait for it.
        Set(f.self, mf_StateTime, Get(f.self, mf_Now) + kHideWait);
        AI_Act_SetAction(f.actor, kActEdgeShow);
        SwitchTo(Behaviour::Wall);
    }
    return kGoOn;
}

int bhv_HideWall()
{
    const Frame f = Current();
    fn_Target_Update(f.me);
    if (TargetInZone(f))
    {
        BackOnWall(f);
        SetFlags(f, kFlagActive, 0);
        AI_Act_SetAction(f.actor, kActWallShow);
        SwitchTo(Behaviour::WallWait);
    }
    return kGoOn;
}

int bhv_WallWait()
{
    const Frame f = Current();
    // Tested before the action's end, so a leap can cut into the running action while its item
    // flag is up.
    if (AI_Act_TestItemFlags(f.actor, kItemJumpWindow) && MayLeap(f))
    {
        AI_Act_SetAction(f.actor, (Get(f.self, mi_Flags) & kFlagMinusX) ? kActLeapMinusX : kActLeap);
    }
    if (AI_Act_IsActionEnded(f.actor))
    {
        if (AI_Act_GetAction(f.actor) == kActWallShow)
        {
            BackOnWall(f);
        }
        fn_Target_Update(f.me);
        if (AI_Act_TestItemFlags(f.actor, kItemHide))
        {
            SetFlags(f, kFlagHidden, kFlagActive);
            SwitchTo(Behaviour::HideWall);
            return kGoOn;
        }
        if (!TargetInZone(f))
        {
            // Only the leaving action starts here; the switch to HideWall comes when an action
            // ends with the hide flag up.
            AI_Act_SetAction(f.actor, kActWallLeave);
        }
        else if (Get(f.self, mf_Now) > Get(f.self, mf_TauntTime))
        {
            Set(f.self, mf_TauntTime, DueIn(f, kTauntDelay));
            AI_Act_SetAction(f.actor, kActWallTaunt);
            fn_Dialog_RandomPlay(f.me, kLineTaunt);
        }
        else
        {
            AI_Act_SetAction(f.actor, kActWallWait);
            fn_Dialog_RandomPlay(f.me, kLineWait);
        }
    }
    // Read again because the steps above may have set a new action. Showing and waiting are pinned
    // to the wall point on each pass.
    const std::int32_t action = AI_Act_GetAction(f.actor);
    if (action == kActWallShow || action == kActWallWait)
    {
        AI_Obj_SetPosition(f.actor, Get(f.self, mv_WallPoint));
    }
    return kGoOn;
}

int bhv_Wall()
{
    const Frame f = Current();
    fn_Target_Update(f.me);
    const MATH_Vector target = Get(f.self, mv_TargetPos);
    // Close means in the zone, less than 2.5 apart in height and in front of the wall, not behind
    // its plane.
    const bool close = TargetInZone(f) && std::fabs(Get(f.self, mv_Pos).z - target.z) < kCloseHeight &&
                       COL_Dot(COL_Sub(target, Get(f.self, mv_WallPoint)), Get(f.self, mv_WallDir)) > 0.0f;
    std::int32_t below = 0;
    if (close)
    {
        // Asked even while an action still runs, because a target below also puts off the next
        // move.
        fni_Target_IsBelow(f.me, &below);
    }
    if (!AI_Act_IsActionEnded(f.actor))
    {
        return kGoOn;
    }
    const std::int32_t ended = AI_Act_GetAction(f.actor);
    // A slide out is left off this list, since the actor must stay where it stopped.
    if (ended == kActEdgeShow || ended == kActEdgeWait || ended == kActSlideIn)
    {
        BackOnWall(f);
    }
    // The order is the priority, and the first that acts ends the pass. As SlidesBack takes each
    // distance above 1, a new slide out starts from 1 or less.
    if (Jumps(f, close, ended) || SlidesBack(f) || SlidesOut(f, close, below != 0))
    {
        return kGoOn;
    }
    if (!close && Get(f.self, mf_Now) > Get(f.self, mf_TauntTime))
    {
        Set(f.self, mf_TauntTime, DueIn(f, kTauntDelay));
        AI_Act_SetAction(f.actor, kActEdgeTaunt);
        fn_Dialog_RandomPlay(f.me, kLineTaunt);
        return kGoOn;
    }
    AI_Act_SetAction(f.actor, kActEdgeWait);
    fn_Dialog_RandomPlay(f.me, kLineWait);
    return kGoOn;
}

int bhv_SlideIn()
{
    const Frame f = Current();
    const float distance = Get(f.self, mf_WallDistance);
    // The last step may pass zero, say from 0.02 to -0.01; bhv_Wall then puts the actor exactly on
    // the wall point.
    if (distance > 0.0f)
    {
        Set(f.self, mf_WallDistance, distance - AI_Time_GetFrameTime() * Get(f.self, mf_SlideSpeed));
    }
    PlaceOut(f);
    if (AI_Act_IsActionEnded(f.actor))
    {
        if (Get(f.self, mf_WallDistance) <= 0.0f)
        {
            SwitchTo(Behaviour::Wall);
        }
        else
        {
            AI_Act_SetAction(f.actor, kActSlideIn);
        }
    }
    fn_Target_Update(f.me);
    std::int32_t below = 0;
    // Called for its effect on the next move's wait; the answer is not used.
    fni_Target_IsBelow(f.me, &below);
    return kGoOn;
}

// Plays the animation once, as its speed was reckoned for one play, and leaves the distance
// reached for bhv_Wall to judge the jump or the way back.
int bhv_SlideOut()
{
    const Frame f = Current();
    Set(f.self, mf_WallDistance, Get(f.self, mf_WallDistance) + AI_Time_GetFrameTime() * Get(f.self, mf_SlideSpeed));
    PlaceOut(f);
    if (AI_Act_IsActionEnded(f.actor))
    {
        SwitchTo(Behaviour::Wall);
    }
    return kGoOn;
}

} // namespace scripts::Assassin
