// The player holding a vertical pole (or a radius-less vertical element): wrapped round the support with
// his up axis along it, climbing up, sliding down with a friction sound and, on rough poles, dust,
// swinging round in quarter turns that push the strand, jumping off, attacking, letting go, and landing
// when his feet touch ground.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "engine/sound/soundglue.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/diag.h"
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
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Each call takes a fresh Pole record from the actor, reads stick and buttons into Input, and
// looks for the support with a sphere query in slot 0. Holding then settles on one outcome in a
// fixed order: land, let go, jump, attack, finish a running turn, slide, turn, and last climb or
// idle. FindSupport has to run first, because the later steps reuse its hit index and the order it
// gives the two ends. Whatever must last between calls, such as the sound handle, the surface kind
// and the used stick quadrant, is kept in instance variables. Exits to another behaviour return
// StopTrack, the rest kGoOn.
constexpr std::int32_t kSupports = 0x30;
// Compared for equality, while kSupports is tested as a mask: an element with 0x10 or with 0x30 is
// a support to hold but does not count as a pole proper.
constexpr std::int32_t kPoleFlags = 0x20;
constexpr std::int32_t kPoleGroundReport = 0x40;
constexpr std::int32_t kCeilingReport = 0x100000;
constexpr std::int32_t kJumpOffAction = 265;
constexpr std::int32_t kLandFlags = 80;
constexpr std::int32_t kLandBlend = 4;
// The stored handle must hold this value when nothing plays; PoleSlide starts the sound only then,
// and EndSlideSound does nothing then.
constexpr std::int32_t kNoSound = -2;
constexpr std::uint32_t kPoleSlideSound = 0xF01700FC;
constexpr std::uint32_t kPoleNoBlend = 0x80000000u;
constexpr float kPoleStickDeadZone = 0.25f;
const MATH_Vector kPoleUp{0.0f, 0.0f, 1.0f};

// These are indices into the cache built in PoleKeys, so the two lists must keep the same order
// and length.
enum PoleKey
{
    kJumpOff,
    kPoleAttack,
    kPoleFreeZoneManager,
    kPoleDustGenerator,
    kPoleSlideSoundEvent,
};

KeyCache<5>& PoleKeys()
{
    static KeyCache<5> cache({{type::Function, 0x33000BB9},
                              {type::Function, 0x33000926},
                              {type::Object, 0x3207CC76},
                              {type::Object, 0x2E004F22},
                              {type::SoundEvent, kPoleSlideSound}});
    cache.Refresh();
    return cache;
}

// What the pad asks for in this call. ReadInput never sets climb and slide together, and
// QuarterTurn lets turnA win if both turns are set.
struct Input
{
    bool climb;
    bool slide;
    bool turnA;
    bool turnB;
    float factor; // how fast a climb goes
};

// Working data of one call. The first part is filled by bhv_Pole, the fields from hit onward by
// FindSupport, so nothing may read those before it has returned true.
struct Pole
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    // Control scheme 0 climbs and slides by buttons; the others use the stick, with their own
    // rules for turning in ReadInput and QuarterTurn.
    std::int32_t mode;
    // Position and sight are read once at the start and are not updated when PolePlace moves the
    // player.
    MATH_Vector position;
    MATH_Vector sight;
    Input input;
    // An index into query slot 0; a new query in that slot would make it stale.
    std::int32_t hit;
    bool pole; // a pole proper (flags exactly 0x20), not a radius-less element
    float radius;
    MATH_Vector c; // the support's point closest to the query point
    MATH_Vector d; // its unit axis, upward
    MATH_Vector f; // the facing toward the axis
};

MATH_Vector PoleAxisZ(OBJ_GameObject* object)
{
    MATH_Vector z{};
    AI_Obj_GetWorldAxisZ(object, &z);
    return z;
}

bool Quadrant(const Pole& p, std::int32_t quadrant)
{
    std::int32_t out = 0;
    fn_IsStickQuadrant(p.actor, &out, quadrant);
    return out != 0;
}

bool PoleDown(const Pole& p, std::int32_t button)
{
    std::int32_t out = 0;
    fn_IsButtonDown(p.actor, &out, Get(p.instance, mi_PadIndex), button);
    return out != 0;
}

// An action that is still current but has played to its end does not count as running.
bool Running(const Pole& p, std::int32_t action)
{
    return Get(p.instance, mi_CurrentAction) == action && !AI_Act_IsActionEnded(p.player);
}

// The camera follower's sight, flattened; the player's own without a camera.
MATH_Vector CameraSight(const Pole& p)
{
    ObjRef follower = kNoObject;
    fno_SnapFollowerToCamera(p.actor, &follower);
    MATH_Vector view{};
    AI_Obj_GetSight(ObjectOf(follower), &view);
    view = FlatUnit(view);
    // A view with no flat part has length zero after flattening, and the player's sight then takes
    // its place.
    return COL_LengthSq(view) > 0.0f ? view : FlatUnit(p.sight);
}

// Turns pad state into wishes according to the mode. Mode 0 returns early with factor 1, so its
// climb has full weight; the other modes scale the climb by how far the stick is pushed.
Input ReadInput(const Pole& p)
{
    Input in{false, false, false, false, 1.0f};
    if (p.mode == 0)
    {
        in.climb = PoleDown(p, 5);
        // Climb wins when both buttons are down, which keeps the two wishes exclusive.
        in.slide = !in.climb && PoleDown(p, 1);
        const float angle = Get(p.instance, mf_StickAngle);
        // Quadrants 3 and 4 each mean one turn; in quadrant 1 the sign of the stick angle decides,
        // and an angle of exactly 0 asks for no turn.
        in.turnA = Quadrant(p, 3) || (Quadrant(p, 1) && angle < 0.0f);
        in.turnB = Quadrant(p, 4) || (Quadrant(p, 1) && angle > 0.0f);
        return in;
    }
    const MATH_Vector stick = Get(p.instance, mv_Stick);
    in.factor = std::fmin(std::fabs(stick.y), 1.0f);
    // A stick still in the quadrant already used gives no new climb, slide or turn. In mode 1,
    // where QuarterTurn records the quadrant, one push therefore makes one turn until the stick
    // changes quadrant; mode 3 repeats the turn it stored last.
    if (Get(p.instance, mi_StickWorldQuadrant) == Get(p.instance, mi_UsedWorldQuadrant))
    {
        if (p.mode == 3)
        {
            in.turnA = Get(p.instance, mi_PoleTurnA) != 0;
            in.turnB = Get(p.instance, mi_PoleTurnB) != 0;
        }
        return in;
    }
    // Negative y climbs and positive y slides: stick.y = -0.6 gives a climb with factor 0.6, while
    // -0.2 lies in the dead zone and gives neither.
    if (std::fabs(stick.y) > kPoleStickDeadZone)
    {
        in.slide = stick.y > 0.0f;
        in.climb = stick.y < 0.0f;
    }
    if (p.mode == 2)
    {
        in.turnA = stick.x > kPoleStickDeadZone;
        in.turnB = stick.x < -kPoleStickDeadZone;
        return in;
    }
    if (!(std::fabs(stick.x) > kPoleStickDeadZone))
    {
        return in;
    }
    if (Quadrant(p, 3) || Quadrant(p, 4))
    {
        in.turnA = Quadrant(p, 3);
        in.turnB = !in.turnA;
        return in;
    }
    // The stick's left and right swap when the player faces the camera. The limit -0.4 puts the
    // change at about 114 degrees between the two directions rather than at 90, so side views
    // still count as facing on.
    const bool facingOn = COL_Dot(CameraSight(p), p.sight) > -0.4f;
    in.turnA = facingOn ? stick.x > 0.0f : stick.x < 0.0f;
    in.turnB = !in.turnA;
    return in;
}

// Resetting the handle makes repeated calls harmless, so each exit can call this without knowing
// whether the sound plays.
void EndSlideSound(const Pole& p, float seconds)
{
    const std::int32_t handle = Get(p.instance, mi_PoleSlideSound);
    if (handle != kNoSound)
    {
        SNDG_FadeOutSound(handle, seconds);
        Set(p.instance, mi_PoleSlideSound, kNoSound);
    }
}

// The support within reach: the nearest element of either kind, its ends ordered upward. False without.
bool FindSupport(Pole& p)
{
    // The query centre lies one unit up the player's own axis from his position; PolePlace takes
    // the same unit off again, so the closest point found here keeps him at his height.
    const MATH_Vector query = COL_Add(p.position, PoleAxisZ(p.player));
    p.hit = AI_Col_QuerySphere(p.player, 0, query, 2.0f) ? AI_Col_FindNearestQueryHit(0, query, 1, kSupports) : -1;
    if (p.hit < 0)
    {
        return false;
    }
    // After this, point 0 is the lower end and point 1 the upper one. SupportAbove relies on that
    // order, and PoleClimb changes it later in the same call.
    AI_Col_OrientQueryHit(0, p.hit, kPoleUp);
    MATH_Vector a{};
    MATH_Vector b{};
    AI_Col_GetQueryHitPoint(0, p.hit, 0, &a);
    AI_Col_GetQueryHitPoint(0, p.hit, 1, &b);
    p.d = Unit(COL_Sub(b, a));
    AI_Col_GetQueryHitClosestTo(0, p.hit, query, &p.c);
    p.pole = AI_Col_GetQueryHitInfo(0, p.hit) == kPoleFlags;
    p.radius = AI_Col_GetQueryHitValue(0, p.hit);
    Set(p.instance, mf_PoleRadius, p.radius);
    // The sight with its part along the axis taken out: the facing toward the axis.
    p.f = Unit(COL_Sub(p.sight, COL_Mul(p.d, COL_Dot(p.sight, p.d))));
    // A sight parallel to the axis leaves nothing after the projection, so the plain sight is used
    // to keep a usable direction.
    if (COL_LengthSq(p.f) == 0.0f)
    {
        p.f = p.sight;
    }
    return true;
}

// Round the support at its radius, up along its axis, moving only along it.
void PolePlace(const Pole& p)
{
    MATH_Vector body = p.c;
    if (p.pole)
    {
        if (p.radius < 0.1f || p.radius > 0.4f)
        {
            Diag_Hook("Talvan : pole radius outside 0.1..0.4", {p.radius});
        }
        // He hangs the radius plus 0.5 back from the axis: a radius of 0.2 puts the body 0.7 from
        // it. AtFoot and CatchPole use the same distance, so the three must change together.
        body = COL_Sub(p.c, COL_Mul(p.f, p.radius + 0.5f));
        // The surface is looked up by a ray from body to axis only while it is still 0. A ray that
        // hits stores 2 for materials 33 to 35, which PoleSlide needs for dust, or 1 for others; a
        // miss leaves 0 and is tried again.
        if (Get(p.instance, mi_ColumnSurface) == 0 && FilteredRay(p.player, body, COL_Sub(p.c, body)))
        {
            const std::int32_t material = AI_Col_GetReportMaterialIndex(p.player, 0xFFFF);
            Set(p.instance, mi_ColumnSurface, material >= 33 && material <= 35 ? 2 : 1);
        }
    }
    else if (p.radius != 0.0f)
    {
        Diag_Hook("Talvan : support with a radius that is not a pole", {p.radius});
    }
    AI_Obj_SetUpAndSight(p.player, p.f, p.d);
    AI_Obj_SetPosition(p.player, COL_Sub(body, PoleAxisZ(p.player)));
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(p.player, &speed);
    // Keeping only the part of the speed along the axis stops sideways motion from carrying him
    // off the support.
    fn_SetSpeed(p.actor, COL_Mul(p.d, COL_Dot(speed, p.d)));
    if (p.pole)
    {
        fn_SetGrabPoint(p.actor, COL_Sub(p.c, kPoleUp));
    }
}

// Ends the hold on the ground: the sound, the father, the zones, the strand and the grab point are
// all given up before the movement takes over. The wall reaction decides between a normal landing
// and leaving the ground again.
int PoleLand(const Pole& p)
{
    EndSlideSound(p, 0.1f);
    AI_Obj_DetachFromFather(p.player);
    fn_MoveBodyZones(p.actor, {}, 0.2f);
    Set(p.instance, mo_StrandObject, kNoObject);
    AI_Col_ChangeZoneMaskB(p.player, 0, 2);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(p.player, &speed);
    // The size of the vertical speed picks the landing: 8 or less plays the ordinary action,
    // anything above it the fast one.
    const std::int32_t action =
        std::fabs(speed.z) > 8.0f ? Get(p.instance, mi_PoleLandFastAction) : Get(p.instance, mi_PoleLandAction);
    fn_SetGrabPoint(p.actor, {});
    std::int32_t pushed = 0;
    fn_bWallReaction(p.actor, &pushed);
    if (!pushed)
    {
        Set(p.instance, mo_ContactObject, kNoObject);
        // The landing is the movement's transition: played first, then the wait, walk or run by the stick.
        fn_TransitionToMovementOnSight(p.actor, -1, action, kLandFlags, kLandBlend);
        Set(p.instance, mv_TurnStart, COL_Mul(p.sight, -1.0f));
    }
    else
    {
        fn_LeaveGroundDefault(p.actor, action, 0, 0, kNoAction, 0, 0, 0);
    }
    fn_SetFootPlacementMode(p.actor, 1, -1.0f, 0.0f);
    return StopTrack();
}

// Button 0 on a pole: off it, away along the snapped direction, the jump animation started further the
// closer that direction lies to the sight.
int PoleJumpOff(const Pole& p)
{
    EndSlideSound(p, 0.0f);
    AI_Col_ChangeZoneMaskB(p.player, 0, 2);
    fn_MoveBodyZones(p.actor, {}, 0.2f);
    OBJ_GameObject* owner = AI_Col_GetQueryHitObject(0, p.hit);
    MATH_Vector direction = FlatUnit(p.sight);
    // With the stick inside the dead zone the jump follows the flat sight; outside it the stick is
    // read relative to the camera.
    if (Get(p.instance, mf_StickStrength) > kPoleStickDeadZone)
    {
        const MATH_Vector stick = Get(p.instance, mv_Stick);
        const MATH_Vector ahead = CameraSight(p);
        const MATH_Vector right{ahead.y, -ahead.x, 0.0f};
        direction = COL_Add(COL_Mul(ahead, stick.y), COL_Mul(right, stick.x));
    }
    MATH_Vector jump{};
    fn_vSnapDirToAxes(p.actor, &jump, RefOf(owner), &direction);
    // The stick's y is negative for forward, as in ReadInput: y = -1 gives a direction opposite to
    // the camera's view, and this turn after the snap brings the jump back along the view.
    if (Get(p.instance, mf_StickStrength) > kPoleStickDeadZone)
    {
        jump = COL_Mul(jump, -1.0f);
    }
    Set(p.instance, mo_StrandObject, kNoObject);
    Set(p.instance, mb_JumpOffSide, 0);
    const MATH_Vector flat = FlatUnit(p.sight);
    // Cross and dot product give the signed angle between sight and jump; only its size counts
    // below. k runs from 1 for a jump straight along the sight to 0 for one straight behind.
    const float angle = std::atan2(flat.x * jump.y - flat.y * jump.x, COL_Dot(flat, jump));
    const float k = std::clamp(1.0f - std::fabs(angle) / 3.141593f, 0.0f, 1.0f);
    fn_EnterFall(p.actor, kJumpOffAction, PoleKeys().Function(kJumpOff));
    // Must follow fn_EnterFall, which is given the jump action. With 40 frames, a jump at 90
    // degrees has k = 0.5 and starts at frame 20, one straight behind at frame 0; the cap keeps
    // the start from passing the half.
    AI_Ani_SetFrame(p.player, 0, static_cast<float>(AI_Ani_GetFrameCount(p.player, 0)) * std::fmin(k, 0.5f), 0);
    Set(p.instance, mi_OrientStep, 0);
    Set(p.instance, mf_TurnStartTime, RealNow(p.actor));
    // The closer the jump to the sight, the shorter this time: at 90 degrees it is half of the
    // action's duration, at 0 degrees it is 0.
    SetAt(p.instance, maf_JumpParams, 0, (1.0f - k) * AI_Act_GetActionDuration(p.player, kJumpOffAction));
    Set(p.instance, mv_BlendFromSight, flat);
    SetAt(p.instance, mav_BlendToSight, 0, jump);
    Set(p.instance, mv_BlendFromPos, MATH_Vector{p.c.x, p.c.y, p.position.z});
    Set(p.instance, mv_TakeOffPos, p.position);
    Set(p.instance, mf_TakeOffHeight, p.position.z);
    Set(p.instance, mb_TakeOffFlag, 0);
    Set(p.instance, mo_ContactObject, kNoObject);
    SetupZde(p.actor, 0);
    return StopTrack();
}

// The support above for a climb: another element connected upward, or room to its top.
bool SupportAbove(const Pole& p)
{
    if (AI_Col_FindConnectedQueryHit(0, p.hit, 1, kSupports, 1) >= 0)
    {
        return true;
    }
    MATH_Vector top{};
    AI_Col_GetQueryHitPoint(0, p.hit, 1, &top);
    // Less than 1.1 to the upper end, or a ceiling report, means no room. The hit must still be
    // oriented upward here, as FindSupport left it.
    return COL_Length(COL_Sub(top, p.c)) >= 1.1f && !AI_Col_HasReport(p.player, kCeilingReport);
}

// Sets the idle only when another action is current, so calling it each time does not set the same
// action again.
void PlayIdle(const Pole& p)
{
    const std::int32_t idle = Get(p.instance, mi_StanceActionA);
    if (Get(p.instance, mi_CurrentAction) != idle)
    {
        fn_SetAction(p.actor, idle);
    }
}

// At the foot of the support (the element whose top lies nearest the body, with nothing connected below):
// a free zone there, the idle within 0.5 of the lower end, and the body put just below it within 0.4. On a
// pole the feet are measured on its axis, as the body hangs its radius and a half off it.
bool AtFoot(const Pole& p)
{
    // Undoes the offset of PolePlace, so that the distance to the lower end is measured along the
    // axis and not from the hanging body.
    const MATH_Vector feet = p.pole ? COL_Add(p.position, COL_Mul(p.sight, p.radius + 0.5f)) : p.position;
    const MATH_Vector q = COL_Add(feet, COL_Mul(PoleAxisZ(p.player), 0.5f));
    std::int32_t best = -1;
    float nearest = 0.0f;
    const std::int32_t count = AI_Col_GetQueryHitCount(0);
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (AI_Col_GetQueryHitType(0, i) != 1 || !(AI_Col_GetQueryHitInfo(0, i) & kSupports))
        {
            continue;
        }
        // Each candidate has to be oriented before its point 1 can be taken as its top.
        AI_Col_OrientQueryHit(0, i, kPoleUp);
        MATH_Vector top{};
        AI_Col_GetQueryHitPoint(0, i, 1, &top);
        const float distance = COL_Length(COL_Sub(top, q));
        if (best < 0 || distance < nearest)
        {
            best = i;
            nearest = distance;
        }
    }
    // The last argument asks at end 0, the lower one: with another element joined there, this is
    // not the foot.
    if (best < 0 || AI_Col_FindConnectedQueryHit(0, best, 1, kSupports, 0) >= 0)
    {
        return false;
    }
    MATH_Vector lower{};
    AI_Col_GetQueryHitPoint(0, best, 0, &lower);
    // The zone goes in before the distance test, so it is inserted as soon as he is on the lowest
    // element, even when he is still well above its end.
    Enemies_FightManager::fn_FreeZone_Insert(PoleKeys()[kPoleFreeZoneManager], RefOf(AI_CurObject), kNoObject, 1, 8,
                                             lower, 1.3125f, {}, 0, 1.0f, 0.0f);
    const float distance = COL_Length(COL_Sub(lower, feet));
    if (!(distance < 0.5f))
    {
        return false;
    }
    PlayIdle(p);
    EndSlideSound(p, 0.0f);
    // Between 0.4 and 0.5 he counts as at the foot but is not moved; closer than that he is put
    // 0.05 below the end, with his speed cleared and the animation back at frame 0.
    if (distance < 0.4f)
    {
        MATH_Vector placed = COL_Sub(lower, {0.0f, 0.0f, 0.05f});
        if (p.pole)
        {
            placed = COL_Sub(placed, COL_Mul(p.f, p.radius + 0.5f));
        }
        AI_Obj_SetPosition(p.player, placed);
        fn_SetSpeed(p.actor, {});
        AI_Ani_SetFrame(p.player, 0, 0.0f, 3);
    }
    return true;
}

// One step of sliding: dust, action, sound and animation rate. It moves nothing itself, and
// Holding calls it only away from the foot and while no busy action plays.
void PoleSlide(const Pole& p)
{
    std::int32_t due = 0;
    fn_IsRealTimeElapsed(p.actor, &due, Get(p.instance, mf_ColumnDustTime), 0.1f);
    // The time is stored only when dust is really emitted, so puffs come at least 0.1 seconds
    // apart, and only on surface kind 2.
    if (Get(p.instance, mi_ColumnSurface) == 2 && due)
    {
        Set(p.instance, mf_ColumnDustTime, RealNow(p.actor));
        AI_PartGen_AddEntry(PoleKeys().Object(kPoleDustGenerator), p.c, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, kPoleUp,
                            nullptr);
    }
    fn_SetAction(p.actor, Get(p.instance, mi_PoleSlideAction));
    // The kept handle stops a new sound from starting on each call while one is already playing.
    if (Get(p.instance, mi_PoleSlideSound) == kNoSound)
    {
        Set(p.instance, mi_PoleSlideSound, AI_Snd_PlayEventTracked(p.player, 2, PoleKeys()[kPoleSlideSoundEvent]));
    }
    // In mode 2 the rate follows the stick: strength 1 gives 15, 0.8 gives 7.5, and 0.7 would give
    // 3.75 but is raised to the floor of 5.
    const float frequency =
        p.mode == 2 ? std::fmax(5.0f, (Get(p.instance, mf_StickStrength) - 0.6f) / 0.4f * 15.0f) : 15.0f;
    fn_SetAnimFrequency(p.actor, 0, frequency);
}

// A quarter turn round the pole: the reference direction turned, the strand pushed the other way.
void QuarterTurn(const Pole& p, bool turnA)
{
    const MATH_Vector turned = TurnedBy(Get(p.instance, mv_CatchSight), turnA ? -1.570796f : 1.570796f);
    Set(p.instance, mv_CatchSight, turned);
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(p.player, &x);
    // A support without a strand skips the push; the turn itself goes on.
    if (OBJ_GameObject* strand = ObjectOf(Get(p.instance, mo_StrandObject)))
    {
        AI_Mdf_FatherStrandReset(strand);
        AI_Mdf_SetupRopePush(strand, turned, 0.0f, 0.0f);
        AI_Mdf_AddRopeAcceleration(strand, COL_Mul(x, turnA ? 250.0f : -250.0f));
    }
    const std::int32_t action = Get(p.instance, turnA ? mi_PoleTurnActionA : mi_PoleTurnActionB);
    // The flag is joined on in unsigned arithmetic, since bit 31 does not fit a positive 32-bit
    // signed value, and the result is then handed over as a signed number.
    fn_SetAction(p.actor, static_cast<std::int32_t>(kPoleNoBlend | static_cast<std::uint32_t>(action)));
    if (p.mode == 1)
    {
        // Marks the quadrant as used, which makes ReadInput ignore the stick until it leaves it.
        Set(p.instance, mi_UsedWorldQuadrant, Get(p.instance, mi_StickWorldQuadrant));
    }
    if (p.mode == 3)
    {
        // Stored for ReadInput, which gives the same turn again while the stick stays in the used
        // quadrant.
        Set(p.instance, mi_PoleTurnA, turnA ? 1 : 0);
        Set(p.instance, mi_PoleTurnB, turnA ? 0 : 1);
    }
}

// The last choice in Holding: idle without a wish or without room, otherwise the climb action. A
// slide wish also ends here when he is at the foot or busy, and then has layer weight 0.
void PoleClimb(const Pole& p)
{
    if (!p.input.climb && !p.input.slide)
    {
        // CatchPole starts action 264 for a pole caught in the air; the idle must not cut it
        // short.
        if (!Running(p, 264))
        {
            PlayIdle(p);
        }
        return;
    }
    const float factor = p.input.climb && !p.input.slide ? p.input.factor : 0.0f;
    const MATH_Vector way = p.input.climb ? kPoleUp : MATH_Vector{0.0f, 0.0f, -1.0f};
    // Turns the hit so that point 1 is the end he is heading for, and the room and connection
    // tests serve both directions. The hit may point downward afterwards, until FindSupport
    // orients it again.
    AI_Col_OrientQueryHit(0, p.hit, way);
    MATH_Vector end{};
    AI_Col_GetQueryHitPoint(0, p.hit, 1, &end);
    const bool more = AI_Col_FindConnectedQueryHit(0, p.hit, 1, kSupports, 1) >= 0;
    if (!more && (COL_Length(COL_Sub(end, p.c)) < 1.1f || AI_Col_HasReport(p.player, kCeilingReport)))
    {
        PlayIdle(p);
        EndSlideSound(p, 0.0f);
        return;
    }
    fn_SetAction(p.actor, Get(p.instance, mi_PoleClimbAction));
    AI_Ani_SetLayerWeight(p.player, 1, factor);
    AI_Ani_SetBaseLayerBit(p.player, 1);
    AI_Ani_RefreshPose(p.player);
}

// Runs the hold for one call. The order is the priority: support and ground come before the
// buttons, and a turn in progress comes before any new slide, turn or climb.
int Holding(Pole& p)
{
    if (!FindSupport(p))
    {
        fn_ReleaseFromColumn(p.actor, kNoAction);
        return StopTrack();
    }
    PolePlace(p);
    if (AI_Col_HasReport(p.player, kPoleGroundReport))
    {
        return PoleLand(p);
    }
    OBJ_GameObject* owner = AI_Col_GetQueryHitObject(0, p.hit);
    if (AI_Col_FindReportByMaterial(p.player, 0x40, 0x20) >= 0 ||
        AI_Col_FindReportByMaterial(p.player, 0x80, 0x08) >= 0 ||
        (p.pole && owner && AI_Obj_TestExtendedBits(owner, 8)))
    {
        fn_ReleaseFromColumn(p.actor, kNoAction);
        return StopTrack();
    }
    Set(p.instance, mi_CommAction, 4);
    Set(p.instance, mi_CommPosition, 9);
    Set(p.instance, mi_WallRunPhase, 0);
    Set(p.instance, mi_CameraMode, p.pole ? 1 : 0);
    const std::int32_t action = Get(p.instance, mi_CurrentAction);
    if (action == 249 || action == 274)
    {
        const float count = static_cast<float>(AI_Ani_GetFrameCount(p.player, 0));
        const float played = count > 0.0f ? AI_Ani_GetFrame(p.player, 0) / count : 1.0f;
        // The fade lasts as long as the rest of the animation suggests: half played gives 0.35
        // seconds, and an animation without frames ends the sound at once.
        EndSlideSound(p, (1.0f - played) * 0.7f);
    }
    if (p.pole && PressedWithin(p.actor, p.instance, 0, 0.15f))
    {
        return PoleJumpOff(p);
    }
    std::int32_t pressed = 0;
    fn_IsButtonJustPressed(p.actor, &pressed, Get(p.instance, mi_PadIndex), 2);
    // The press is remembered, so an attack asked for during a busy action starts once that action
    // allows it.
    if (pressed)
    {
        Set(p.instance, mi_ColumnJumping, 1);
    }
    const bool busy = AI_Act_TestItemFlags(p.player, 0x01) && !AI_Act_IsActionEnded(p.player);
    if (Get(p.instance, mi_ColumnJumping) && !busy)
    {
        EndSlideSound(p, 0.0f);
        // A press within the last 0.2 seconds leaves the request set, which queues another attack
        // after this one.
        Set(p.instance, mi_ColumnJumping, PressedWithin(p.actor, p.instance, 2, 0.2f) ? 1 : 0);
        Set(p.instance, mb_StandInterrupt, 0);
        fn_SetAction(p.actor, Get(p.instance, mi_PoleAttackAction));
        fn_SwitchBehaviour(p.actor, PoleKeys().Function(kPoleAttack));
        return StopTrack();
    }
    // Mode 0 is left out because button 1 means sliding there; in the other modes it lets go.
    if (p.mode != 0 && p.pole && (PressedWithin(p.actor, p.instance, 1, 0.1f) || Get(p.instance, mb_ReleaseRequest)))
    {
        Set(p.instance, mb_ReleaseRequest, 0);
        fn_ReleaseFromColumn(p.actor, kNoAction);
        return StopTrack();
    }
    // While a turn plays, only the climb layer is adjusted: its weight is the climb factor with
    // room above, and 0 without.
    if (Running(p, Get(p.instance, mi_PoleTurnActionA)) || Running(p, Get(p.instance, mi_PoleTurnActionB)))
    {
        if (p.input.climb)
        {
            AI_Ani_SetLayerWeight(p.player, 1, SupportAbove(p) ? p.input.factor : 0.0f);
        }
        return kGoOn;
    }
    // Evaluated even without a slide wish, because it also inserts the free zone and puts him at
    // the lower end.
    const bool foot = AtFoot(p);
    if (!foot && p.input.slide && !busy)
    {
        PoleSlide(p);
        return kGoOn;
    }
    if (!AI_Act_TestItemFlags(p.player, 0x04) && (p.input.turnA || p.input.turnB))
    {
        QuarterTurn(p, p.input.turnA);
        return kGoOn;
    }
    PoleClimb(p);
    return kGoOn;
}
} // namespace

// Entry point, run for the current object. Mode and sight must be read before ReadInput, which
// uses both, and the position before FindSupport; without an instance it does nothing and stays
// on.
int bhv_Pole()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    Pole p{actor, procedure.instance(), procedure.object(), 0, {}, {}, {}, -1, false, 0.0f, {}, {}, {}};
    if (!p.instance)
    {
        return kGoOn;
    }
    p.mode = Get(p.instance, mi_PoleControlMode);
    AI_Obj_GetPosition(p.player, &p.position);
    AI_Obj_GetSight(p.player, &p.sight);
    p.input = ReadInput(p);
    return Holding(p);
}

} // namespace scripts::Talvan
