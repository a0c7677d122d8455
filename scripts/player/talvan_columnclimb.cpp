// The player holding a vertical column: the hands kept on the column at the climbed height, half-metre
// climb steps with alternating hands, the slide down (dust on a rough column), the jump off backwards or to
// a neighbour, the release, the reach sideways for a ledge, and the way out over the top or at the foot.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_climbvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Runs the player on a column frame by frame. bhv_ColumnClimb builds a ColumnclimbColumn from the
// stick, the sight and the held object, lets Place put the player back on the axis, and then
// branches on mi_SubState to OnColumn or Leaving. OnColumn tests in a fixed order: ways off, a
// running step, the ground, sliding, a ledge to the side and last the climb up. The hand that is
// up is not stored but read from the flags of the playing item, and it picks the next action.
// mo_ContactObject holds the column between frames.
constexpr std::int32_t kOnColumn = 1093;
constexpr std::int32_t kJumpingAway = 1094;
constexpr std::int32_t kLeaving = 1095;
constexpr std::int32_t kHandA = 0x40; // item flags: which hand is up
constexpr std::int32_t kHandB = 0x80;
constexpr std::int32_t kSlideItem = 0x10;
constexpr std::int32_t kColumnclimbGroundReport = 0x40;
constexpr std::int32_t kColumnclimbLastRayHit = 0xFFFF;
constexpr std::int32_t kColumnclimbSoundGroup = 2;
constexpr std::uint32_t kGrabSound = 0xF01700D7;
constexpr std::uint32_t kSlideSound = 0xF01700D6;
constexpr std::int32_t kColumnclimbEnterEvent = 10;
constexpr std::int32_t kColumnclimbLeaveEvent = 11;
// The distance from the player's position to his hands along his sight. Place subtracts what the
// behaviour adds, so both must use this one value.
constexpr float kReach = 0.55f;
constexpr float kColumnclimbStickDeadZone = 0.25f;
const MATH_Vector kColumnclimbUp{0.0f, 0.0f, 1.0f};

// These index the cache below, so their order must match the order of its initialiser; the last
// entry gives its size.
enum ColumnclimbKey
{
    kColumnclimbEnterHook,
    kColumnclimbLeaveHook,
    kNeighbourJump,
    kColumnclimbFreeZoneManager,
    kDustGenerator,
    kColumnclimbGrabSound,
    kColumnclimbSlideSound,
    kColumnclimbKeyCount
};

KeyCache<kColumnclimbKeyCount>& ColumnclimbKeys()
{
    static KeyCache<kColumnclimbKeyCount> cache({{type::Function, 0x3D000A93},
                                                 {type::Function, 0x3D000A94},
                                                 {type::Function, 0x33000B82},
                                                 {type::Object, 0x3207CC76},
                                                 {type::Object, 0x2E004F22},
                                                 {type::SoundEvent, kGrabSound},
                                                 {type::SoundEvent, kSlideSound}});
    cache.Refresh();
    return cache;
}

// Built anew each frame. The four requests at the end begin false and are set only by DecodeStick.
struct ColumnclimbColumn
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    OBJ_GameObject* column;
    MATH_Vector position;
    MATH_Vector sight;
    MATH_Vector hand; // H: where the hands hold
    float height;     // d: the climbed height
    bool climb;
    bool descend;
    bool sideA;
    bool sideB;
};

MATH_Vector AxisZ(OBJ_GameObject* object)
{
    MATH_Vector z{};
    AI_Obj_GetWorldAxisZ(object, &z);
    return z;
}

bool Hand(const ColumnclimbColumn& c, std::int32_t flag)
{
    // The flags belong to the item being played, so the answer may change as soon as another
    // action is set. Read it before setting the action when it is needed afterwards.
    return AI_Act_TestItemFlags(c.player, flag) != 0;
}

// The hold of the hand that is up; nothing with neither.
void ColumnclimbHold(const ColumnclimbColumn& c)
{
    if (Hand(c, kHandA))
    {
        fn_SetAction(c.actor, 300);
    }
    else if (Hand(c, kHandB))
    {
        fn_SetAction(c.actor, 301);
    }
}

// Plays the sound event of the keys' slot given.
void Sound(const ColumnclimbColumn& c, std::size_t slot)
{
    AI_Snd_PlayEvent(c.player, kColumnclimbSoundGroup, ColumnclimbKeys()[slot]);
}

void ColumnclimbListen(OBJ_GameObject* player)
{
    KeyCache<kColumnclimbKeyCount>& keys = ColumnclimbKeys();
    if (AI_Function* enter = keys.Function(kColumnclimbEnterHook))
    {
        AI_Flow_SetEventListener(player, player, kColumnclimbEnterEvent, enter);
    }
    if (AI_Function* leave = keys.Function(kColumnclimbLeaveHook))
    {
        AI_Flow_SetEventListener(player, player, kColumnclimbLeaveEvent, leave);
    }
}

// A new stick event asks to climb or descend, or for a side: by the stick's quadrant, else as seen from
// the camera.
void DecodeStick(ColumnclimbColumn& c)
{
    // Equal quadrants mean this push of the stick has already been used, so a held stick makes no
    // second request.
    if (Get(c.instance, mi_StickWorldQuadrant) == Get(c.instance, mi_UsedWorldQuadrant))
    {
        return;
    }
    const MATH_Vector stick = Get(c.instance, mv_Stick);
    // Up and down win over sideways: a stick at x = 0.8 and y = 0.3 asks to descend, since y is
    // tested first and positive y is down.
    if (std::fabs(stick.y) > kColumnclimbStickDeadZone)
    {
        c.descend = stick.y > 0.0f;
        c.climb = stick.y < 0.0f;
        return;
    }
    if (!(std::fabs(stick.x) > kColumnclimbStickDeadZone))
    {
        return;
    }
    std::int32_t quadrant = 0;
    fn_IsStickQuadrant(c.actor, &quadrant, 3);
    if (quadrant)
    {
        c.sideA = true;
        return;
    }
    fn_IsStickQuadrant(c.actor, &quadrant, 4);
    if (quadrant)
    {
        c.sideB = true;
        return;
    }
    ObjRef follower = kNoObject;
    fno_SnapFollowerToCamera(c.actor, &follower);
    MATH_Vector view{};
    AI_Obj_GetSight(ObjectOf(follower), &view);
    // When the camera looks the same way as the player, stick right is side A; when it looks
    // against him, the sides are swapped.
    const bool sameWay = COL_Dot(view, c.sight) > 0.0f;
    c.sideA = sameWay ? stick.x > 0.0f : stick.x < 0.0f;
    c.sideB = !c.sideA;
}

// The hands on the column at the climbed height, and the player's free zone around its foot.
void Place(ColumnclimbColumn& c)
{
    const MATH_Vector at = PositionOf(c.column);
    // Measured from the column object's own position, which stands for the foot here, along a
    // straight line to the hands.
    c.height = COL_Length(COL_Sub(c.hand, at));
    Enemies_FightManager::fn_FreeZone_Insert(ColumnclimbKeys()[kColumnclimbFreeZoneManager], RefOf(AI_CurObject),
                                             kNoObject, 1, 8, COL_Sub(at, COL_Mul(c.sight, kReach)), 1.375f, {}, 0,
                                             1.0f, 0.0f);
    // Such an item moves the player itself, so he is not pulled back to the axis. The height and
    // the free zone above are still renewed.
    if (AI_Act_TestItemFlags(c.player, 0x02))
    {
        return;
    }
    const MATH_Vector z = AxisZ(c.column);
    AI_Obj_SetUpAndSight(c.player, c.sight, z);
    // Rebuilding the position from the height alone removes sideways drift and follows a column
    // that moves or leans.
    c.position = COL_Sub(COL_Add(at, COL_Mul(z, c.height)), COL_Mul(c.sight, kReach));
    AI_Obj_SetPosition(c.player, c.position);
}

int Leaving(const ColumnclimbColumn& c)
{
    Set(c.instance, mo_ContactObject, kNoObject);
    MATH_Vector up{};
    const MATH_Vector z = AxisZ(c.player);
    // Takes a tenth of the way toward vertical on each call, so a player from a leaning column
    // straightens gradually.
    AI_Vec_Lerp(&z, &kColumnclimbUp, 0.1f, &up);
    AI_Obj_SetUpAndSight(c.player, c.sight, up);
    const std::int32_t action = Get(c.instance, mi_CurrentAction);
    // After climbing over the top, the stick may cut the action short once the ground is reported.
    // Otherwise the action plays to its end.
    if (action == 310 && Get(c.instance, mf_StickStrength) > kColumnclimbStickDeadZone &&
        AI_Col_HasReport(c.player, kColumnclimbGroundReport))
    {
        fn_TransitionToMovementOnSight(c.actor, -1, kNoAction, 0, 0);
        fn_SetFootPlacementMode(c.actor, 1, -1.0f, 0.0f);
        return StopTrack();
    }
    if (AI_Act_IsActionEnded(c.player))
    {
        fn_TransitionToMovementOnSight(c.actor, 0, kNoAction, 0, 0);
        fn_SetFootPlacementMode(c.actor, 1, -1.0f, 0.0f);
        return StopTrack();
    }
    return kGoOn;
}

// Once per hold: rough columns (materials 30 to 32) throw dust when slid down.
void ProbeSurface(const ColumnclimbColumn& c)
{
    if (Get(c.instance, mi_ColumnSurface) != 0)
    {
        return;
    }
    // The ray starts 1 m before the hands and ends at them. A miss leaves the variable at 0, so
    // the probe is repeated next frame.
    if (FilteredRay(c.player, COL_Sub(c.hand, c.sight), c.sight))
    {
        const std::int32_t material = AI_Col_GetReportMaterialIndex(c.player, kColumnclimbLastRayHit);
        Set(c.instance, mi_ColumnSurface, material >= 30 && material <= 32 ? 2 : 1);
    }
}

// The jumps and the release. True when the frame ends.
bool Leave(const ColumnclimbColumn& c)
{
    const std::int32_t action = Get(c.instance, mi_CurrentAction);
    const std::int32_t pad = Get(c.instance, mi_PadIndex);
    std::int32_t out = 0;
    // The ways off are tried in a fixed order and the first that applies wins: button 2 held,
    // button 0 pressed within 0.15 s, button 1 or a release request, then the side jump.
    fn_IsButtonDown(c.actor, &out, pad, 2);
    // The neighbour jump needs more than 0.4 of height and is refused during action 326, the catch
    // below the foot.
    if (action != 326 && c.height > 0.4f && out)
    {
        Set(c.instance, mi_ColumnJumping, 1);
        Set(c.instance, mb_StandInterrupt, 0);
        Sound(c, kColumnclimbGrabSound);
        fn_SetAction(c.actor, Hand(c, kHandA) ? 329 : 330);
        fn_SetPlayerState(c.actor, kJumpingAway);
        fn_SwitchCurrentTrack(c.actor, ColumnclimbKeys().Function(kNeighbourJump));
        return true;
    }
    fn_WasButtonPressedWithin(c.actor, &out, pad, 0, 0.15f);
    if (Get(c.instance, mb_JumpDisabled) == 0 && out)
    {
        Sound(c, kColumnclimbGrabSound);
        const MATH_Vector back = COL_Sub(c.position, COL_Mul(c.sight, 0.01f));
        AI_Obj_SetPosition(c.player, back);
        // Kept in a local because the fall action set below replaces the item whose flags tell the
        // hand.
        const bool handA = Hand(c, kHandA);
        Set(c.instance, mb_JumpOffSide, handA ? 0 : 1);
        Set(c.instance, mv_AnchorPoint, MATH_Vector{});
        fn_EnterFallWithAction(c.actor, handA ? 235 : 234);
        Set(c.instance, mv_TakeOffPos, back);
        Set(c.instance, mf_TakeOffHeight, back.z);
        Set(c.instance, mb_TakeOffFlag, 0);
        AI_Obj_DetachFromFather(c.player);
        Set(c.instance, mo_StrandObject, kNoObject);
        // Cleared so that the fall may catch this very column again; the catch refuses the one
        // still named here.
        Set(c.instance, mo_ContactObject, kNoObject);
        // The column may lean, so the sight is flattened and the player set upright for the fall.
        AI_Obj_SetSightAndUp(c.player, FlatUnit(c.sight), kColumnclimbUp);
        return true;
    }
    fn_WasButtonPressedWithin(c.actor, &out, pad, 1, 0.1f);
    if (out || Get(c.instance, mb_ReleaseRequest))
    {
        // A release asked for through the variable is used up here, so that it does not act again
        // on the next column.
        Set(c.instance, mb_ReleaseRequest, 0);
        fn_ReleaseFromColumn(c.actor, kNoAction);
        return true;
    }
    fn_TryColumnSideJump(c.actor, &out, c.height, c.sideA, c.sideB);
    return out != 0;
}

// During a climb step with snap the hands settle on the half-metre grid, half a metre lower after a
// slide start or when short of the rounded height.
void SnapStep(const ColumnclimbColumn& c)
{
    const std::int32_t action = Get(c.instance, mi_CurrentAction);
    // Only the first item of the two actions that end a slide is adjusted.
    if ((action != 317 && action != 318) || AI_Act_GetActionItem(c.player) != 0)
    {
        return;
    }
    const float rounded = std::round(c.height / 0.5f) * 0.5f;
    const std::int32_t previous = Get(c.instance, mi_PrevAction);
    // Normally this settles downward: 1.6 rounds to 1.5 and stays there, while 1.3 also rounds to
    // 1.5 but goes to 1.0. After action 314 or 315 the extra half metre comes off in either case,
    // so 1.6 gives 1.0.
    const float h = (previous == 314 || previous == 315 || c.height < rounded) ? rounded - 0.5f : rounded;
    const MATH_Vector target =
        COL_Add(COL_Sub(PositionOf(c.column), COL_Mul(c.sight, kReach)), COL_Mul(AxisZ(c.player), h));
    // Covers a share of the remaining way, about a sixth at 60 frames a second. The clamp keeps a
    // frame longer than 0.1 s from overshooting.
    const float k = std::clamp(10.0f * AI_Time_GetFrameTime(), 0.0f, 1.0f);
    AI_Obj_SetPosition(c.player, COL_Add(c.position, COL_Mul(COL_Sub(target, c.position), k)));
}

// Dust from a rough column, at most every 0.1 s.
void Dust(const ColumnclimbColumn& c)
{
    std::int32_t due = 0;
    fn_IsRealTimeElapsed(c.actor, &due, Get(c.instance, mf_ColumnDustTime), 0.1f);
    if (Get(c.instance, mi_ColumnSurface) != 2 || !due)
    {
        return;
    }
    // Stamped when the dust is thrown, which starts the next 0.1 s wait.
    Set(c.instance, mf_ColumnDustTime, RealNow(c.actor));
    AI_PartGen_AddEntry(ColumnclimbKeys().Object(kDustGenerator), COL_Add(c.hand, kColumnclimbUp), {1.0f, 0.0f, 0.0f},
                        {0.0f, 1.0f, 0.0f}, kColumnclimbUp, nullptr);
}

void Slide(const ColumnclimbColumn& c)
{
    // A raised hand means the slide has not begun: action 316 is entered through 314 or 315, with
    // the sound played once. With neither hand up the slide is already running, so it goes on and
    // may throw dust.
    if (Hand(c, kHandA) || Hand(c, kHandB))
    {
        fn_SetActionWithParams(c.actor, 316, Hand(c, kHandA) ? 314 : 315, 16, 4);
        Sound(c, kColumnclimbSlideSound);
        return;
    }
    fn_SetAction(c.actor, 316);
    Dust(c);
}

// A ledge within reach on the asked side: one orient step hangs the player from it. True when it does.
bool ReachForLedge(const ColumnclimbColumn& c)
{
    const float s = c.sideA ? 1.0f : -1.0f;
    // The box covers 0.7 to 1.0 out on the asked side, 1 m deep and 0.7 to 2.1 up; s mirrors it
    // for side B.
    if (!AI_Col_QueryBoxFromSegment(c.player, 0, {s * 1.0f, -1.0f, 0.7f}, {s * 0.7f, 0.0f, 2.1f}))
    {
        return false;
    }
    const std::int32_t hit = AI_Col_FindNearestQueryHit(0, c.position, 1, 0x4ff40f);
    if (hit < 0)
    {
        return false;
    }
    MATH_Vector normal{};
    AI_Col_GetQueryHitNormal(0, hit, &normal);
    const std::int32_t flags = AI_Col_GetQueryHitInfo(0, hit);
    // The ledge's normal must point against the player's sight, and the edge must carry at least
    // one flag from either group. The first group decides the action below.
    if (!(COL_Dot(normal, c.sight) < 0.0f) || !(flags & (0x2003 | 0x3c00c)))
    {
        return false;
    }
    fn_SetHangTypeFromFlags(c.actor, flags);
    const std::int32_t action = (flags & 0x2003) ? 336 : 337;
    Set(c.instance, mo_ContactObject, kNoObject);
    Sound(c, kColumnclimbGrabSound);
    Set(c.instance, mv_AnchorPoint, MATH_Vector{});
    MATH_Vector point{};
    AI_Col_GetQueryHitNearQuery(0, hit, &point);
    const MATH_Vector offset = Get(c.instance, mv_HangOffset);
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(c.player, &x);
    // Turns the hang offset from the player's axes into the world. Local y runs against the sight,
    // hence the minus: an offset.y of -0.4 gives 0.4 ahead. Subtracting the result from the ledge
    // point gives the place to stand the player.
    const MATH_Vector turned =
        COL_Add(COL_Add(COL_Mul(x, offset.x), COL_Mul(c.sight, -offset.y)), COL_Mul(kColumnclimbUp, offset.z));
    static KeyCache<1> hang({{type::Function, kHangKey}});
    hang.Refresh();
    fn_SetNbBhv_OrientToObjectTransitions(c.actor, 1);
    fn_TransitionToBhv_OrientToObject(c.actor, 0, COL_Sub(point, turned), c.sight, kColumnclimbUp, 0.4f, action, 1,
                                      hang.Function(0), kNoAction);
    fn_StartOrientStep(c.actor, 1, 1);
    fn_MoveBodyZones(c.actor, {0.0f, 0.3f, 0.0f}, 0.5f);
    fn_EnterState7WithoutAction(c.actor, 1073, 1);
    return true;
}

// The climb up: blocked by anything close above, over the top near the column's end, else the step of the
// hand that is up, the short one near the top or at a slow stick.
int Climb(const ColumnclimbColumn& c)
{
    const MATH_Vector z = AxisZ(c.player);
    bool blockedAbove = false;
    // Looks 3.5 m up. A hit closer than 2.5 m stops the climb and holds; one between 2.5 and 3.5
    // still allows the short step.
    if (FilteredRay(c.player, c.position, COL_Mul(z, 3.5f)))
    {
        MATH_Vector hit{};
        AI_Col_GetLastHitPoint(c.player, &hit);
        if (COL_Length(COL_Sub(hit, c.position)) < 2.5f)
        {
            ColumnclimbHold(c);
            return kGoOn;
        }
        blockedAbove = true;
    }
    const float length = Get(c.instance, mf_ColumnHeight);
    // On a column 6 long the way over the top begins above 3.9, and from 2.9 only short steps are
    // taken.
    if (c.height > length - 2.1f)
    {
        const MATH_Vector spot = COL_Add(COL_Add(c.position, FlatUnit(c.sight)), {0.0f, 0.0f, 2.5f});
        std::uint32_t near[3] = {};
        const bool crowded = AI_Col_CollectNearObjects(c.player, {near, 3}, spot, 0.5f, -1, 0, 0, 2, 3) != 0;
        const MATH_Vector over = COL_Add(COL_Add(c.hand, COL_Mul(z, 2.5f)), COL_Mul(c.sight, 0.5f));
        // Going over needs a free place 1 m ahead and something to stand on, found by a ray 2 m
        // down from above the far side. Otherwise the player waits without a new action.
        if (crowded || !FilteredRay(c.player, over, COL_Mul(z, -2.0f)))
        {
            return kGoOn;
        }
        if (Hand(c, kHandA) || Hand(c, kHandB))
        {
            fn_SetActionWithParams(c.actor, 310, Hand(c, kHandA) ? 308 : 309, 16, 0);
        }
        Set(c.instance, mv_AnchorPoint, MATH_Vector{});
        fn_SetPlayerState(c.actor, kLeaving);
        return StopTrack();
    }
    const bool shortStep = blockedAbove || !(Get(c.instance, mf_StickStrength) > 0.9f) || c.height >= length - 3.1f;
    // The action depends on the raised hand: A takes the odd numbers 303 and 305, B the even 302
    // and 304.
    if (Hand(c, kHandA))
    {
        fn_SetAction(c.actor, shortStep ? 303 : 305);
    }
    else if (Hand(c, kHandB))
    {
        fn_SetAction(c.actor, shortStep ? 302 : 304);
    }
    return kGoOn;
}

int OnColumn(ColumnclimbColumn& c)
{
    AI_Col_ChangeZoneMaskA(c.player, 0x11, 0x02);
    ProbeSurface(c);
    Set(c.instance, mv_AnchorPoint, c.hand);
    const std::int32_t action = Get(c.instance, mi_CurrentAction);
    // Actions 311 to 313 belong to turning onto the column from its top, and no way off is tried
    // while one of them plays.
    if (action != 311 && action != 312 && action != 313 && Leave(c))
    {
        return StopTrack();
    }
    const float stick = Get(c.instance, mf_StickStrength);
    if (AI_Act_TestItemFlags(c.player, kSlideItem))
    {
        // The slide's speed follows the stick with a floor of 3: full stick gives 15, 0.625 gives
        // 7.5, and 0.4 or less gives 3.
        fn_SetAnimFrequency(c.actor, 0, std::fmax(3.0f, (stick - kColumnclimbStickDeadZone) / 0.75f * 15.0f));
    }
    SnapStep(c);
    // An item with this flag must end before anything below may start. Leave has already run, so a
    // jump or a release can still interrupt it.
    if (AI_Act_TestItemFlags(c.player, 0x01) && !AI_Act_IsActionEnded(c.player))
    {
        return kGoOn;
    }
    if (AI_Act_TestItemFlags(c.player, 0x08))
    {
        fn_SnapHeightOnHangObject(c.actor);
    }
    if (action == 311)
    {
        // Action 311 ends with the player's back to the column. His sight is reversed here, and a
        // strong push downward starts the slide at once instead of action 312.
        AI_Col_ChangeZoneMaskA(c.player, 0, 0x13);
        c.sight = COL_Mul(c.sight, -1.0f);
        AI_Obj_SetUpAndSight(c.player, c.sight, AxisZ(c.player));
        if (c.descend && stick > 0.9f)
        {
            fn_SetAction(c.actor, 316);
            Sound(c, kColumnclimbSlideSound);
        }
        else
        {
            fn_SetAction(c.actor, 312);
        }
    }
    // The ray starts 1 m above the player's position and ends 1.5 below it; a hit means there is
    // something underneath.
    const bool below = FilteredRay(c.player, COL_Add(c.position, AxisZ(c.player)), COL_Mul(AxisZ(c.player), -2.5f));
    if (AI_Col_HasReport(c.player, kColumnclimbGroundReport))
    {
        Set(c.instance, mv_AnchorPoint, MATH_Vector{});
        Sound(c, kColumnclimbGrabSound);
        fn_SetAction(c.actor, 323);
        fn_SetPlayerState(c.actor, kLeaving);
        return StopTrack();
    }
    // Sliding on needs something below or more than 0.9 of height, so the player does not slide
    // off the foot of a column that hangs in the air.
    if ((below || c.height > 0.9f) && stick > 0.0f && c.descend)
    {
        Slide(c);
        return kGoOn;
    }
    // A slide item is still playing but no descent is asked for: the slide is stopped through 318
    // when slower than 3 and through 317 otherwise. SnapStep then settles the hands during that
    // action.
    if (AI_Act_TestItemFlags(c.player, kSlideItem))
    {
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(c.player, &speed);
        fn_SetActionWithParams(c.actor, 301, COL_Length(speed) < 3.0f ? 318 : 317, 16, 4);
        Sound(c, kColumnclimbGrabSound);
        return kGoOn;
    }
    if (!(stick > kColumnclimbStickDeadZone))
    {
        ColumnclimbHold(c);
        return kGoOn;
    }
    // A sideways push is tried as a ledge first. Without one there is no climb request either, so
    // the hold follows.
    if ((c.sideA || c.sideB) && ReachForLedge(c))
    {
        return StopTrack();
    }
    if (!c.climb)
    {
        ColumnclimbHold(c);
        return kGoOn;
    }
    return Climb(c);
}
} // namespace

int bhv_ColumnClimb()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    ColumnclimbColumn c{actor, procedure.instance(), procedure.object(), nullptr, {}, {}, {}, 0.0f, false, false, false,
                        false};
    if (!c.instance)
    {
        return kGoOn;
    }
    ColumnclimbListen(c.player);
    c.position = PositionOf(c.player);
    AI_Obj_GetSight(c.player, &c.sight);
    // Needs the sight read just above, which it compares with the camera's view.
    DecodeStick(c);
    c.hand = COL_Add(c.position, COL_Mul(c.sight, kReach));
    const ObjRef held = Get(c.instance, mo_ContactObject);
    c.column = ObjectOf(held);
    if (held != kNoObject && !c.column)
    {
        // The level destroyed the column in the player's hands: it lets go where it stands.
        Set(c.instance, mo_ContactObject, kNoObject);
        fn_ReleaseFromColumn(c.actor, kNoAction);
        return StopTrack();
    }
    if (c.column)
    {
        Place(c);
        // Place may have moved the player, so the hands are taken again from his new position.
        c.hand = COL_Add(c.position, COL_Mul(c.sight, kReach));
    }
    Set(c.instance, mi_CommAction, 4);
    Set(c.instance, mi_CameraMode, 7);
    Set(c.instance, mi_CommPosition, 9);
    Set(c.instance, mi_WallRunPhase, 0);
    const std::int32_t step = Get(c.instance, mi_SubState);
    // Must be tested before the column is required: Leaving clears mo_ContactObject on its first
    // call, so later frames arrive here with no column.
    if (step == kLeaving)
    {
        return Leaving(c);
    }
    if (step != kOnColumn || !c.column)
    {
        return kGoOn;
    }
    return OnColumn(c);
}

} // namespace scripts::Talvan
