// What the wall or edge in front of the player offers: a climb, a run up or along it, a hang from its top,
// a beam to walk or a hang edge to step onto. The height of the obstacle comes from two downward rays; a
// running player's climb waits 0.1 s (keyed timer 33) so that a jump pressed meanwhile can take over.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kWallprobeWallActionTimer = 33;
// The flag masks overlap, so the order in which they are tested decides what an edge counts as.
constexpr std::int32_t kWallTopFlags = 0x43E00F;
constexpr std::int32_t kWallprobeLowFlags = 0x402403;
constexpr std::int32_t kTallFlags = 0x38000;
constexpr std::int32_t kMountFlags = 0x8040A;
constexpr std::int32_t kWallprobeBeamFlags = 0x80400;
constexpr std::int32_t kThinHangFlags = 0x0A;
constexpr std::int32_t kWallprobeHangMode = 8;
constexpr std::int32_t kClimbMode = 10;
constexpr std::int32_t kBeamMode = 15;
constexpr std::int32_t kRunning = 2;
constexpr float kWallprobeSphere = 0.7f;
constexpr float kNearWall = 0.3f;
constexpr float kTallWall = 8.75f;
constexpr float kFallBelow = 3.1f;
constexpr float kRightAngle = 1.570796f;
// About 80 degrees: the widest angle between the player's direction and a beam or thin edge for
// stepping onto it.
constexpr float kMountAngle = 1.39624f;
constexpr float kRayDown = 10.5f;
const MATH_Vector kWallprobeUp{0.0f, 0.0f, 1.0f};

enum WallprobeKey
{
    kWallprobeBeamWalk,
    kWallprobeThinEdge,
};

KeyCache<2>& WallprobeKeys()
{
    // The entries are looked up by WallprobeKey, so their order must match that enum.
    static KeyCache<2> cache({{type::Function, 0x057CCA46}, {type::Function, kWallRunKey}});
    cache.Refresh();
    return cache;
}

bool WallprobeIsOneOf(std::int32_t value, std::initializer_list<std::int32_t> values)
{
    for (const std::int32_t v : values)
    {
        if (v == value)
        {
            return true;
        }
    }
    return false;
}

// Readings taken once at the start of fn_TryWallAction and shared by the helpers, so each decides
// on the same state, action and item.
struct Probe
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    MATH_Vector position;
    MATH_Vector direction;
    std::int32_t mode;
    std::int32_t action;
    std::int32_t item;
};

// The decision of the choice table: the action, its companion number and whether it ends on top.
struct Choice
{
    std::int32_t action;
    std::int32_t kind;
    std::int32_t onTop;
};

Choice ClimbFamily(std::int32_t flags)
{
    // The tall flags are tested first and win over the low ones: an edge with both gives 176.
    const std::int32_t action = (flags & kTallFlags) ? 176 : (flags & kWallprobeLowFlags) ? 145 : 175;
    return {action, 129, 1};
}

Choice WallRunFamily(std::int32_t flags)
{
    if (flags & kTallFlags)
    {
        return {867, 865, 0};
    }
    return (flags & kWallprobeLowFlags) ? Choice{863, 864, 0} : Choice{866, 865, 0};
}

// The ground height under the ray from the start, with the limit of steep hits.
float DropBelow(const Probe& p, const MATH_Vector& start, float limit, bool* hit)
{
    // The ray's hit stays behind as the last hit, which WallAtLastHit reads.
    OBJ_GameObject* ground = PlainRay(p.player, start, {0.0f, 0.0f, -kRayDown});
    *hit = ground != nullptr;
    float height = 0.0f;
    fn_GetDropHeight(p.actor, &height, RefOf(ground), 0, start, limit);
    return height;
}

// Judges the most recent ray, so it must follow the DropBelow it belongs to with no other ray cast
// between them.
bool WallAtLastHit(const Probe& p)
{
    MATH_Vector hit{};
    AI_Col_GetLastHitPoint(p.player, &hit);
    MATH_Vector normal{};
    fn_vGetWallNormalAt(p.actor, &normal, hit);
    return !IsNullPoint(normal);
}

// The obstacle's height at the crossing Q; a wall standing behind the top counts as a tall wall. The
// reference height grows by half when the second probe farther along is taken.
float MeasureHeight(const Probe& p, const MATH_Vector& q, float* h0)
{
    bool hit = false;
    float height = DropBelow(p, COL_Add(COL_Add(q, COL_Mul(p.direction, 0.3f)), {0.0f, 0.0f, 0.5f}), *h0, &hit);
    // The first probe settles it when it hits nothing, is already tall, or is no higher than the
    // reference. A height of -1 is let through to the second probe.
    if (!hit || !(height < kTallWall) || !(height > *h0 || height == -1.0f))
    {
        return height;
    }
    if (WallAtLastHit(p) && height != -1.0f)
    {
        return kTallWall;
    }
    *h0 *= 1.5f;
    // Looks 1.0 past the crossing instead of 0.3. By now the reference has grown from 1.2 to 1.8,
    // or from 2.0 to 3.0, and Choose compares with the grown value: 1.5 passes the first probe's
    // low limit but falls short of the second's.
    height = DropBelow(p, COL_Add(COL_Add(q, p.direction), {0.0f, 0.0f, 0.5f}), -1.0f, &hit);
    // Here a wall counts as tall only if the measured height is also above 4.0, a condition the
    // first probe does not have.
    if (hit && height > 4.0f && height < kTallWall && WallAtLastHit(p))
    {
        return kTallWall;
    }
    return height;
}

// Out 1 with the choice when the table picks one; out 0 when the height is not enough. Defers a running
// climb by starting the timer.
bool Choose(const Probe& p, std::int32_t flags, float height, float h0, bool hangMove, std::int32_t now, Choice* choice)
{
    const std::int32_t kind = p.mode == kWallprobeHangMode ? 218 : 128;
    // The cases are tried in order and the first match decides, so a hang move is settled before
    // the player's state is looked at. The choice may be filled in even when the result is false;
    // the caller then ignores it.
    if (hangMove)
    {
        *choice = WallRunFamily(flags);
        return !(height < h0);
    }
    if (p.action == 820 || p.action == 835)
    {
        *choice = p.item == 2 ? ClimbFamily(flags) : WallRunFamily(flags);
        return !(height < h0);
    }
    // No height is required in this state. The hang type must be set first, because mi_HangAction
    // is read right after it.
    if (p.mode == kWallprobeHangMode)
    {
        fn_SetHangTypeFromFlags(p.actor, flags);
        *choice = {Get(p.instance, mi_HangAction), kind, 1};
        return true;
    }
    if (p.mode == kClimbMode)
    {
        *choice = ClimbFamily(flags);
        return !(height < h0);
    }
    // These two actions use the fixed 3.1 limit instead of the reference height.
    if (p.action == 27 || p.action == 45)
    {
        *choice = ClimbFamily(flags);
        return !(height < kFallBelow);
    }
    // A player who is not running hangs from the top once the height reaches 3.1; a running one
    // goes on to the climb, which needs 8.75.
    if (Get(p.instance, mi_Movement) != kRunning)
    {
        if (height < kFallBelow)
        {
            return false;
        }
        fn_SetHangTypeFromFlags(p.actor, flags);
        *choice = {Get(p.instance, mi_HangAction), 128, 1};
        return true;
    }
    if (height < kTallWall)
    {
        return false;
    }
    if (!now)
    {
        // The result is still true after this; WallAction sees the running timer and stores the
        // action instead of starting it.
        AI_Time_StartRealTimer(kWallprobeWallActionTimer, 0.1f);
    }
    *choice = ClimbFamily(flags);
    return true;
}

// A wall-top edge within reach and faced: out 1 when an action was started, 0 when the table refused or
// deferred it; -1 when there is none and the edge branch decides.
std::int32_t WallAction(const Probe& p, std::int32_t force, std::int32_t now)
{
    std::int32_t hit = -1;
    // An edge faced within 0.3 is preferred, and the nearest matching one is the fallback.
    fn_PickWallHitFacing(p.actor, &hit, kProbeSlot, p.position, kEdgeHit, kWallTopFlags, kNearWall, p.direction);
    if (hit < 0)
    {
        hit = AI_Col_FindNearestQueryHit(kProbeSlot, p.position, kEdgeHit, kWallTopFlags);
    }
    if (hit < 0)
    {
        return -1;
    }
    MATH_Vector c{};
    AI_Col_GetQueryHitClosestTo(kProbeSlot, hit, p.position, &c);
    const float dist = COL_Length(COL_Sub(c, p.position));
    const std::int32_t flags = AI_Col_GetQueryHitInfo(kProbeSlot, hit);
    // The least height for most of the choices: edges with a low flag need 1.2, others 2.0.
    float h0 = (flags & kWallprobeLowFlags) ? 1.2f : 2.0f;
    float reach = 0.15f;
    bool hangMove = false;
    // The current action widens how far away the edge may be, from 0.15 up to 0.5. The last group
    // also marks the hang moves that Choose sends to the wall run.
    if ((p.action == 820 || p.action == 835) && p.item == 1)
    {
        reach = 0.3f;
    }
    else if (WallprobeIsOneOf(p.action, {795, 797, 799, 801, 803}))
    {
        reach = 0.5f;
    }
    else if ((p.action >= 461 && p.action <= 464) || (p.action >= 484 && p.action <= 489))
    {
        reach = 0.3f;
        hangMove = true;
    }
    // Force lifts this distance limit but not the angle test that follows.
    if (dist >= reach && !force)
    {
        return -1;
    }
    MATH_Vector n{};
    AI_Col_GetQueryHitNormal(kProbeSlot, hit, &n);
    AI_Vec_NormalizeXY(&n);
    // The direction must have some part along the edge's normal; moving parallel to the edge or
    // back from it leaves the decision to the edge branch.
    if (!(AI_Vec_Angle(&p.direction, &n) < kRightAngle))
    {
        return -1;
    }
    MATH_Vector q{};
    fn_vIntersectSegmentPlane(p.actor, &q, c, n, p.position, COL_Add(p.position, p.direction));
    // With no crossing the edge's closest point stands in, so the measurement still has a start.
    if (IsNullPoint(q))
    {
        q = c;
    }
    // Something blocks the way just past the edge at 0.5 up. Returning 0 instead of -1 also keeps
    // the edge branch from being tried.
    if (p.mode != kWallprobeHangMode && PlainRay(p.player, COL_Add(q, {0.0f, 0.0f, 0.5f}), n))
    {
        return 0;
    }
    // The reference height goes in by address because the measurement may raise it before Choose
    // reads it.
    const float height = MeasureHeight(p, q, &h0);
    Choice choice{};
    if (!Choose(p, flags, height, h0, hangMove, now, &choice))
    {
        return 0;
    }
    MATH_Vector a{};
    MATH_Vector b{};
    AI_Col_GetQueryHitPoint(kProbeSlot, hit, 0, &a);
    AI_Col_GetQueryHitPoint(kProbeSlot, hit, 1, &b);
    MATH_Vector target{};
    // Keeps the target 0.5 from the edge's ends; the next line then moves it 0.5 out along the
    // normal.
    AI_Vec_ClosestPointOnSegmentMargin(&c, &a, &b, 0.5f, &target);
    target = COL_Add(target, COL_Mul(n, 0.5f));
    // Any reading other than -10 is taken as a timer in use. Every argument of fn_StartWallAction
    // is then stored for later and 0 is returned. A call with now set does not start the timer,
    // and fn_TryWallAction has stopped an earlier one.
    if (AI_Time_GetTimerLeft(kWallprobeWallActionTimer) != -10.0f)
    {
        Set(p.instance, mi_DeferredWallFlags, flags);
        Set(p.instance, mf_DeferredWallHeight, height);
        Set(p.instance, mv_DeferredWallPoint, target);
        Set(p.instance, mi_DeferredWallOnTop, choice.onTop);
        Set(p.instance, mv_DeferredWallDir, p.direction);
        Set(p.instance, mv_DeferredWallNormal, n);
        Set(p.instance, mi_DeferredWallAction, choice.action);
        Set(p.instance, mi_DeferredWallKind, choice.kind);
        return 0;
    }
    fn_StartWallAction(p.actor, height, flags, target, choice.onTop, p.direction, n, choice.kind, choice.action);
    return 1;
}

// A beam or a thin hang edge the player walks onto: one orient step onto it.
std::int32_t EdgeAction(const Probe& p)
{
    // Needs a quarter of the stick's strength, so a player standing still near a beam does not
    // step onto it.
    if (p.mode == kWallprobeHangMode || !(Get(p.instance, mf_StickStrength) >= 0.25f))
    {
        return 0;
    }
    const std::int32_t hit = AI_Col_FindNearestQueryHit(kProbeSlot, p.position, kEdgeHit, kMountFlags);
    if (hit < 0)
    {
        return 0;
    }
    MATH_Vector a{};
    AI_Col_GetQueryHitPoint(kProbeSlot, hit, 0, &a);
    // Orients the edge relative to the player, which can swap its ends. Both points are therefore
    // read again below, and e runs from the first to the second.
    AI_Col_OrientQueryHit(kProbeSlot, hit, COL_Sub(a, p.position));
    MATH_Vector b{};
    AI_Col_GetQueryHitPoint(kProbeSlot, hit, 0, &a);
    AI_Col_GetQueryHitPoint(kProbeSlot, hit, 1, &b);
    MATH_Vector e = COL_Sub(b, a);
    AI_Vec_Normalize(&e, &e);
    const std::int32_t flags = AI_Col_GetQueryHitInfo(kProbeSlot, hit);
    if (!(flags & (kWallprobeBeamFlags | kThinHangFlags)) || !(AI_Vec_Angle(&p.direction, &e) < kMountAngle))
    {
        return 0;
    }
    Set(p.instance, mf_LastActionTime, RealNow(p.actor));
    // An edge that carries both kinds of flag is treated as a beam, since this branch returns
    // first.
    if (flags & kWallprobeBeamFlags)
    {
        MATH_Vector target{};
        // The beam is mounted at the point nearest the player, at least 0.75 from its ends. The
        // thin edge below is entered at its end point a instead.
        AI_Vec_ClosestPointOnSegmentMargin(&p.position, &a, &b, 0.75f, &target);
        Set(p.instance, mi_EdgeSideAction, 339);
        AI_Col_ChangeZoneMaskB(p.player, 0x20, 0);
        fn_SetNbBhv_OrientToObjectTransitions(p.actor, 1);
        fn_TransitionToBhv_OrientToObject(p.actor, 0, target, e, kWallprobeUp, 0.7f, 348, 0,
                                          WallprobeKeys().Function(kWallprobeBeamWalk), 339);
        fn_StartOrientStep(p.actor, 1, 1);
        fn_PlayFigureIdle(p.actor, 3, 1, 3.0f);
        fn_SetState(p.actor, kBeamMode);
        fn_SetPlayerState(p.actor, substate::Stance15);
        return 1;
    }
    MATH_Vector normal{};
    AI_Col_GetQueryHitNormal(kProbeSlot, hit, &normal);
    MATH_Vector up = kWallprobeUp;
    MATH_Vector side{};
    AI_Vec_RotateAroundAxis(&normal, &up, kRightAngle, &side);
    // Compares the edge's direction with the normal turned a quarter about the vertical. The sign
    // picks both the side action, 215 or 214, and the matching transition action, 219 or 220.
    const bool right = COL_Dot(e, side) > 0.0f;
    Set(p.instance, mi_EdgeSideAction, right ? 215 : 214);
    fn_SetState(p.actor, kWallprobeHangMode);
    fn_SetPlayerState(p.actor, substate::WallRunStart);
    fn_SheatheMainWeaponBySide(p.actor, 0);
    fn_SetNbBhv_OrientToObjectTransitions(p.actor, 1);
    fn_TransitionToBhv_OrientToObject(p.actor, 0, a, e, kWallprobeUp, 0.6f, right ? 219 : 220, 0,
                                      WallprobeKeys().Function(kWallprobeThinEdge), kNoAction);
    fn_StartOrientStep(p.actor, 0, 0);
    fn_PlayFigureIdle(p.actor, 4, 1, 3.0f);
    return 1;
}
} // namespace

// Out is 1 when an action was started and 0 when nothing was found, the table refused, or the
// climb was put off. A nonzero now starts a running climb at once, without the wait.
void fn_TryWallAction(ObjRef actor, std::int32_t* out, std::int32_t force, const MATH_Vector& direction,
                      std::int32_t now)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    WallprobeKeys();
    *out = 0;
    if (!player || Get(instance, mi_Life) < 1)
    {
        return;
    }
    if (!now)
    {
        AI_Message deferred{};
        // A waiting climb gets its turn before any new search. If it answers with id 1, its result
        // is returned and nothing is probed in this call.
        fn_RunDeferredWallAction(actor, &deferred, 0);
        if (deferred.id == 1)
        {
            *out = deferred.i1;
            return;
        }
    }
    else
    {
        // Drops a pending wait, so that WallAction starts the action instead of storing it.
        AI_Time_StopTimer(kWallprobeWallActionTimer);
    }
    Probe p{actor,
            instance,
            player,
            {},
            direction,
            Get(instance, mi_State),
            AI_Act_GetAction(player),
            AI_Act_GetActionItem(player)};
    // Filled in after the struct is built, and before the helpers measure from it.
    AI_Obj_GetPosition(player, &p.position);
    // Fills kProbeSlot, from which both the wall and the edge branch pick their hits, so it has to
    // come before them.
    AI_Col_QuerySphereLocal(player, kProbeSlot, {0.0f, 0.0f, 0.0f}, kWallprobeSphere);
    // Just -1 goes on to the edge branch. A 0 stands as the final result, so a refused or put-off
    // wall action does not turn into a step onto a beam.
    const std::int32_t wall = WallAction(p, force, now);
    *out = wall >= 0 ? wall : EdgeAction(p);
}

void fn_TryWallActionAlongSight(ObjRef actor, std::int32_t* out, std::int32_t force)
{
    Procedure frame(actor, kModel);
    MATH_Vector sight{};
    *out = 0;
    if (!frame.object())
    {
        return;
    }
    // The sight is handed on as it is, without flattening it as the speed variant does.
    AI_Obj_GetSight(frame.object(), &sight);
    fn_TryWallAction(actor, out, force, sight, 0);
}

void fn_TryWallActionAlongSpeed(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!player)
    {
        return;
    }
    MATH_Vector direction{};
    AI_Dyn_GetSpeed(player, &direction);
    // Cleared before the test below, so a player falling straight down has no direction left and
    // uses the sight instead.
    direction.z = 0.0f;
    if (direction.x != 0.0f || direction.y != 0.0f)
    {
        AI_Vec_Normalize(&direction, &direction);
    }
    else
    {
        AI_Obj_GetSight(player, &direction);
    }
    fn_TryWallAction(actor, out, 0, direction, 0);
}

void fn_bIsGroundNear(ObjRef actor, std::int32_t* out, float distance, const MATH_Vector& direction, float height)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!player)
    {
        return;
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    const MATH_Vector raised = COL_Add(position, {0.0f, 0.0f, height});
    // The direction is scaled as given, so a vector that is not of unit length moves the checked
    // spot nearer or farther than the distance says.
    OBJ_GameObject* ground = PlainRay(player, COL_Add(raised, COL_Mul(direction, distance)), {0, 0, -kRayDown});
    float drop = 0.0f;
    fn_GetDropHeight(actor, &drop, RefOf(ground), 0, raised, 0.0f);
    *out = drop < kFallBelow ? 1 : 0;
}

} // namespace scripts::Talvan
