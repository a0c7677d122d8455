// The player in the air takes the edge in front of its body: it lands on a beam, hangs from a bar (or
// swings on it), hangs from a ledge, catches a ledge on its far side or pulls itself straight up onto a
// low one. A fall of more than 7 m into an edge bounces off it instead.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_climbvars.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_roomsearch.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kCatchTimer = 39;
constexpr std::int32_t kBeamFlags = 0x80400;
constexpr std::int32_t kBarFlags = 0x1000;
constexpr std::int32_t kLowFlags = 0x402403;
// An edge with one of these bits counts as sided in ChooseHold, which sends it to the far-side
// catch when the player does not face it.
constexpr std::int32_t kSideFlags = 0x1000A;
constexpr std::int32_t kHighHangFlags = 0x4F9400;
constexpr std::int32_t kColumnFlags = 0x10;
constexpr std::int32_t kEdgecatchHanging = 1073;
constexpr std::int32_t kDropping = 1071;
constexpr std::uint32_t kEdgecatchInterfaceKey = 0x320031FA;
constexpr std::uint32_t kReachModelKey = 0xB6002471;
// This is 20 degrees in radians, the largest angle between the sight and a beam for landing on it.
constexpr float kAligned = 0.349066f;
constexpr float kHardLanding = 7.0f;
const MATH_Vector kEdgecatchUp{0.0f, 0.0f, 1.0f};
const MATH_Vector kLowOffset{0.0f, -0.5f, 1.4f};
const MATH_Vector kHighOffset{0.0f, 0.0f, 2.4f};

// The values index the cache in EdgecatchKeys, so their order has to match the order of its
// entries.
enum EdgecatchKey
{
    kEdgecatchInterface,
    kBeamWalk,
    kEdgeClimb,
    kReachModel,
};

KeyCache<4>& EdgecatchKeys()
{
    static KeyCache<4> cache({{type::Object, kEdgecatchInterfaceKey},
                              {type::Function, 0x057CCA46},
                              {type::Function, kEdgeClimbKey},
                              {type::Model, kReachModelKey}});
    cache.Refresh();
    return cache;
}

// A missing object or a model that did not resolve counts as the ordinary reach.
bool ReachesFarther(OBJ_GameObject* object)
{
    const AI_Model* m = ADDR32_ToPtrAs<AI_Model>(EdgecatchKeys()[kReachModel]);
    return object && m && AI_Inst_IsModel(object, m);
}

AI_Function* EdgecatchHang()
{
    static KeyCache<1> cache({{type::Function, kHangKey}});
    cache.Refresh();
    return cache.Function(0);
}

// fn_TryCatchEdge fills this step by step: the player's part first, the element through
// ReadElement, then the values derived from both. It starts zeroed, so a field that has not been
// set yet reads as 0 or false.
struct Catch
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    MATH_Vector position;
    MATH_Vector sight;
    std::int32_t action;
    // Stays 0 unless mb_TakeOffFlag is set, and then no catch is treated as a hard landing.
    float fallHeight;
    bool targetNear;
    // The element.
    OBJ_GameObject* object;
    std::int32_t flags;
    MATH_Vector normal;
    // First the point of the edge closest to a spot 1 above the player's position, later moved by
    // the segment margin before dz is taken.
    MATH_Vector c;
    MATH_Vector local;
    bool facing;
    bool inFront;
    bool aligned;
    bool high;
    float speed;
    // Height of the catch point above the player's position, negative when the edge lies below it.
    float dz;
};

// What the choice of the catch leaves for the hang entry.
struct EdgecatchHold
{
    std::int32_t action;
    MATH_Vector offset;
    std::int32_t state;
    // Set for the holds with actions 195 and 196. EnterHang then changes zone mask A and keeps the
    // fixed time instead of working one out from the distance.
    bool noRoom;
};

bool EdgecatchElapsed(const Catch& k, float start, float duration)
{
    std::int32_t out = 0;
    fn_IsRealTimeElapsed(k.actor, &out, start, duration);
    return out != 0;
}

void EdgecatchPulse()
{
    FX_Manager::fn_Rumble_Add(EdgecatchKeys()[kEdgecatchInterface], 1, 0.1f, 140, 140);
}

// A vector at a right angle to the direction is left as it is, since only a negative product
// reverses it.
MATH_Vector TurnedToward(MATH_Vector v, const MATH_Vector& toward)
{
    return COL_Dot(v, toward) < 0.0f ? COL_Mul(v, -1.0f) : v;
}

bool LedgeAt(const Catch& k, const MATH_Vector& normal)
{
    // The high test comes first, so the object's model matters only for low edges.
    const float reach = k.high ? 2.5f : ReachesFarther(k.object) ? 2.0f : 1.5f;
    std::int32_t out = 0;
    fn_bFindLedgeAt(k.actor, &out, k.c, normal, reach);
    return out != 0;
}

void Ride(const Catch& k)
{
    fn_AttachToCarrier(k.actor, RefOf(k.object));
}

// The previous action outranks the fall, and the fall outranks the weapon. After 353 or 354 the
// height is not looked at; otherwise a fall of exactly 3.0 gives 357, while 2.9 goes on to the
// weapon test.
std::int32_t BeamLandingAction(const Catch& k)
{
    const std::int32_t previous = Get(k.instance, mi_PrevAction);
    if (previous == 353)
    {
        return 339;
    }
    if (previous == 354)
    {
        return PressedWithin(k.actor, k.instance, 2, 0.8f) ? 371 : 361;
    }
    if (!(k.fallHeight < 3.0f))
    {
        return 357;
    }
    std::int32_t drawn = 0;
    fn_IsMainWeaponDrawnIdle(k.actor, &drawn);
    if (!drawn)
    {
        return 355;
    }
    return PressedWithin(k.actor, k.instance, 2, 0.2f) ? 371 : 356;
}

void LandOnBeam(const Catch& k, const MATH_Vector& a, const MATH_Vector& b)
{
    fn_ProbeFootMaterial(k.actor, COL_Add(k.c, {0.0f, 0.0f, 0.5f}), 1);
    fn_LandingParticles(k.actor, k.c, k.fallHeight);
    fn_ResetUpperLayerAction(k.actor);
    Ride(k);
    // The height difference is dropped so that the player stands level on a sloping beam, and the
    // direction is then turned to the side he already looks toward.
    MATH_Vector along{b.x - a.x, b.y - a.y, 0.0f};
    AI_Vec_Normalize(&along, &along);
    along = TurnedToward(along, k.sight);
    const std::int32_t action = BeamLandingAction(k);
    EdgecatchPulse();
    fn_SetNbBhv_OrientToObjectTransitions(k.actor, 1);
    fn_TransitionToBhv_OrientToObject(k.actor, 0, k.c, along, kEdgecatchUp, 0.1f, action, 0,
                                      EdgecatchKeys().Function(kBeamWalk), kNoAction);
    fn_StartOrientStep(k.actor, 1, 1);
    fn_SetFootPlacementMode(k.actor, 1, 10.0f, 0.0f);
    fn_PlayFigureIdle(k.actor, 3, 0, 1.0f);
    fn_PlayFigureAction(k.actor, 0, 1.0f);
    AI_Col_ChangeZoneMaskB(k.player, 0x20, 0x200);
    AI_Dyn_SetFlags(k.player, 0x40000000, 0);
    const MATH_Vector down{0.0f, 0.0f, -1.0f};
    AI_Dyn_SetAuxVector2(k.player, &down);
    fn_SetState(k.actor, state::Stance15);
    fn_SetPlayerState(k.actor, substate::Stance15);
    Set(k.instance, mo_ContactObject, 0u);
    Set(k.instance, mf_BeamSway, 0.0f);
}

void HangFromBar(const Catch& k)
{
    Ride(k);
    fn_SetHangTypeFromFlags(k.actor, k.flags);
    const std::int32_t hangAction = Get(k.instance, mi_HangAction);
    std::int32_t action = 385;
    // From these two actions the player goes straight into the stored hang action, and his speed
    // is not measured.
    if (k.action == 163 || k.action == 33)
    {
        action = hangAction;
        Set(k.instance, mi_ShimmySide, 0);
        Set(k.instance, mi_State7Clear1, 0);
    }
    const MATH_Vector normal = TurnedToward(k.normal, k.sight);
    if (action != hangAction)
    {
        // The speed across the bar: on the plane whose normal is the bar's direction, horizontally.
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(k.player, &speed);
        const float s = std::fabs(COL_Dot(speed, normal));
        // A speed of 1.4 across the bar gives the swing 385, 0.7 gives 194 and 0.5 gives 193. Both
        // limits are strict, so exactly 1.0 is still 194.
        action = s > 1.0f ? 385 : s > 0.5f ? 194 : 193;
    }
    const bool swing = action == 385;
    const MATH_Vector offset{0.0f, -0.05f, 2.4f};
    Set(k.instance, mv_HangOffset, offset);
    AI_Col_ChangeZoneMaskA(k.player, 0, 0x13);
    AI_Col_ChangeZoneMaskB(k.player, 0x20, 0x200);
    // The offset is taken off the catch point, so a bar at height 10 puts the player's position at
    // 7.6.
    const MATH_Vector target = COL_Sub(k.c, offset);
    // These variables are the ones bhv_EdgeClimb works with. The climb starts as held with no
    // item, jump request or count left from an earlier one; if the button is up, that behaviour
    // clears the held flag itself.
    Set(k.instance, mi_EdgeClimbHeld, 1);
    Set(k.instance, mi_EdgeLastItem, 0);
    Set(k.instance, mi_EdgeJumpRequest, 0);
    Set(k.instance, mi_EdgeClimbCount, 0);
    Set(k.instance, mf_WalkBlend, 0.0f);
    fn_StopLayerAction(k.actor, 0);
    fn_ResetUpperLayerAction(k.actor);
    fn_SetNbBhv_OrientToObjectTransitions(k.actor, 1);
    // Only the swing goes on to the edge climb, with 374 as its following action; the other two
    // cases go on to the hang function.
    if (swing)
    {
        Set(k.instance, mb_StandInterrupt, 0);
        fn_TransitionToBhv_OrientToObject(k.actor, 0, target, normal, kEdgecatchUp, 0.1f, action, 1,
                                          EdgecatchKeys().Function(kEdgeClimb), 374);
    }
    else
    {
        fn_TransitionToBhv_OrientToObject(k.actor, 0, target, normal, kEdgecatchUp, 0.1f, action, 0, EdgecatchHang(),
                                          kNoAction);
    }
    fn_StartOrientStep(k.actor, 1, 1);
    if (action == hangAction)
    {
        fn_SetActionWithParams(k.actor, static_cast<std::int32_t>(hangAction | kRestartActionBit), 164, 16, 4);
    }
    if (k.object && IsOfModel(AI_InstanceOfObject(k.object), SwingPole::kModel))
    {
        Set(k.instance, mo_ContactObject, RefOf(k.object));
        SwingPole::fn_Grab(RefOf(k.object), swing ? 1 : 2);
    }
    else
    {
        // Any other object clears the reference, so that a pole held earlier is not taken for the
        // one in the hands.
        Set(k.instance, mo_ContactObject, 0u);
    }
    EdgecatchPulse();
    fn_EnterState7WithoutAction(k.actor, kEdgecatchHanging, 1);
}

// This moves the body zones as well as building the hold, so the callers run LedgeAt first and
// call it only for an edge they accept.
EdgecatchHold Ledge(std::int32_t highAction, std::int32_t lowAction, const Catch& k)
{
    fn_MoveBodyZones(k.actor, {0.0f, 0.3f, 0.0f}, 0.5f);
    return k.high ? EdgecatchHold{highAction, kHighOffset, kEdgecatchHanging, false}
                  : EdgecatchHold{lowAction, kLowOffset, kEdgecatchHanging, false};
}

// The catch of step "other edges": false when nothing is caught.
bool ChooseHold(const Catch& k, EdgecatchHold* hold)
{
    const bool sided = (k.flags & kSideFlags) != 0;
    const bool twoSided = (k.flags & kTwoSidedFlags) != 0;
    // This is the far-side catch. It takes a sided edge the player does not face, or an unsided
    // one with inFront set once he has been falling for 0.4 seconds.
    if ((sided && !k.facing) || (!sided && k.inFront && EdgecatchElapsed(k, Get(k.instance, mf_FallStartTime), 0.4f)))
    {
        const MATH_Vector normal = TurnedToward(k.normal, k.sight);
        // A two-sided edge has facing set in every case, so it is judged by inFront instead; a
        // one-sided edge must not be faced.
        if ((twoSided ? !k.inFront : k.facing) || !LedgeAt(k, normal))
        {
            return false;
        }
        *hold = Ledge((k.flags & kHighHangFlags) ? 201 : 200, 199, k);
        return true;
    }
    bool highHang = k.targetNear;
    if (!highHang)
    {
        // An edge at least 0.2 up, or a low one with one of these bits, goes to the hanging holds.
        // Below that the player first tries to pull himself up, which needs a free spot and an
        // edge he faces.
        if (k.dz >= 0.2f || (!k.high && (k.flags & 0x442000)))
        {
            highHang = true;
        }
        else
        {
            std::int32_t free = 0;
            fnb_IsSpotFree(k.actor, &free, k.c, k.normal);
            if (!free || !k.facing)
            {
                return false;
            }
            std::int32_t room = 0;
            // After a fall of more than 3.1 or during action 430 the space is not even asked
            // about, so room stays 0 and the edge can only be hung from.
            if (k.fallHeight <= 3.1f && k.action != 430)
            {
                fn_IsSpaceFreeAbove(k.actor, &room, k.c, k.normal);
            }
            if (room)
            {
                // An edge with inFront set is pulled up onto only if it is two-sided or a beam.
                if (k.inFront && !twoSided && !(k.flags & kBeamFlags))
                {
                    return false;
                }
                *hold = {sided ? 198 : 197, {}, kDropping, false};
                return true;
            }
            if (!LedgeAt(k, k.normal))
            {
                return false;
            }
            *hold = Ledge(196, 195, k);
            hold->noRoom = true;
            return true;
        }
    }
    // Height picks the hang here: a dz of 1.0 gives 195 or 196 and needs the player to face the
    // edge, while 1.6 goes on to 192, 193 or 194 without that test.
    if (k.dz < 1.4f)
    {
        if (!k.facing || !LedgeAt(k, k.normal))
        {
            return false;
        }
        *hold = Ledge(196, 195, k);
        hold->noRoom = true;
        return true;
    }
    if (!LedgeAt(k, k.normal))
    {
        return false;
    }
    *hold = Ledge((k.flags & kHighHangFlags) ? 194 : 193, 192, k);
    return true;
}

// A column close to the catch point is taken instead of the edge.
bool PreferColumn(const Catch& k)
{
    // A column nearby is not enough: the room search has to take the player as well. If it does
    // not, the edge hold already chosen is used, and the sword, hands and zones are left alone.
    if (!AI_Col_QuerySphere(k.player, kProbeSlot, k.c, 0.7f) ||
        AI_Col_FindNearestQueryHit(kProbeSlot, k.c, kEdgeHit, kColumnFlags) < 0)
    {
        return false;
    }
    std::int32_t caught = 0;
    fnb_TryRoomSearchFar(k.actor, &caught, 0, k.sight);
    if (!caught)
    {
        return false;
    }
    fn_SnapSword(k.actor, 0, 3);
    fn_SetHandPlacementMode(k.actor, 0, 0.0f);
    fn_MoveBodyZones(k.actor, {}, 0.5f);
    return true;
}

void EnterHang(Catch& k, EdgecatchHold hold)
{
    // An object with this bit set is not ridden, though the hang itself still goes ahead.
    if (!k.object || !AI_Obj_TestExtendedBits(k.object, 0x20))
    {
        Ride(k);
    }
    AI_Col_ChangeZoneMaskB(k.player, 0x20, 0x200);
    float time = 0.2f;
    if (hold.noRoom)
    {
        AI_Col_ChangeZoneMaskA(k.player, 0, 0x13);
    }
    else if (k.action != 284)
    {
        // The distance runs from the player's position plus the hold offset to the catch point, at
        // twice his speed. That speed is at least 2, so the rate is at least 4; action 284 keeps
        // the fixed 0.2.
        fn_fGetTimeToTravelAtSpeed(k.actor, &time, COL_Length(COL_Sub(COL_Add(k.position, hold.offset), k.c)),
                                   2.0f * k.speed);
    }
    // The floor keeps a catch point that is almost reached from giving a step of no length.
    time = std::max(time, 0.05f);
    MATH_Vector n = k.normal;
    fn_ProbeFootMaterial(k.actor, COL_Sub(COL_Add(k.c, {0.0f, 0.0f, 0.5f}), COL_Mul(n, 0.1f)), 1);
    fn_LandingParticles(k.actor, k.c, k.fallHeight);
    fn_ProbeGroundMaterial(k.actor, COL_Add(COL_Sub(k.c, {0.0f, 0.0f, 1.0f}), COL_Mul(n, 0.5f)), COL_Mul(n, -1.0f), 1);
    MATH_Vector target = k.c;
    // The far-side holds put the player past the edge along his sight and leave the target at the
    // edge's own height. With the plain offsets each of the three moves him 0.5, and the time
    // worked out above gives way to 0.1.
    if (hold.action >= 199 && hold.action <= 201)
    {
        n = COL_Mul(TurnedToward(n, k.sight), -1.0f);
        const float back = hold.action == 199 ? -hold.offset.y : 0.5f - hold.offset.y;
        target = COL_Sub(target, COL_Mul(n, back));
        time = 0.1f;
    }
    else
    {
        // For a low hold with the plain offset, an edge point at (0, 0, 10) with the normal (0,
        // -1, 0) gives the target (0, -0.5, 8.6).
        target = COL_Add(target, COL_Mul(n, -hold.offset.y));
        target.z -= hold.offset.z;
    }
    fn_ResetUpperLayerAction(k.actor);
    fn_SnapSword(k.actor, 0, 3);
    fn_SetNbBhv_OrientToObjectTransitions(k.actor, 1);
    fn_TransitionToBhv_OrientToObject(k.actor, 0, target, COL_Mul(n, -1.0f), kEdgecatchUp, time, hold.action,
                                      hold.noRoom ? 1 : 0, EdgecatchHang(), kNoAction);
    fn_StartOrientStep(k.actor, 1, 1);
    EdgecatchPulse();
    Set(k.instance, mo_ContactObject, 0u);
    fn_EnterState7WithoutAction(k.actor, hold.state, 1);
}

// Reads the element nearest the body in the catch box; false when there is none.
bool ReadElement(Catch& k, MATH_Vector* a, MATH_Vector* b)
{
    if (!AI_Col_QueryBoxFromSegment(k.player, kProbeSlot, {-0.4f, -0.7f, -0.1f}, {0.4f, 0.5f, 2.1f}))
    {
        return false;
    }
    // Which edge is nearest is measured from the player's position, but the catch point on it is
    // measured from a spot 1 higher.
    const std::int32_t hit = AI_Col_FindNearestQueryHit(kProbeSlot, k.position, kEdgeHit, kEdgeFlags);
    if (hit < 0)
    {
        return false;
    }
    k.object = AI_Col_GetQueryHitObject(kProbeSlot, hit);
    k.flags = AI_Col_GetQueryHitInfo(kProbeSlot, hit);
    AI_Col_GetQueryHitNormal(kProbeSlot, hit, &k.normal);
    AI_Col_GetQueryHitPoint(kProbeSlot, hit, 0, a);
    AI_Col_GetQueryHitPoint(kProbeSlot, hit, 1, b);
    AI_Col_GetQueryHitClosestTo(kProbeSlot, hit, COL_Add(k.position, kEdgecatchUp), &k.c);
    return true;
}
} // namespace

// The checks run from cheap refusals to the catch itself: the element is read, its geometry worked
// out, and then the hard fall, beam, bar and ledge are tried in that order. The result is 1 only
// when the player was moved into a catch or bounced off.
void fn_TryCatchEdge(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = 0;
    OBJ_GameObject* player = frame.object();
    if (!player || AI_Time_GetTimerLeft(kCatchTimer) > 0.0f || Get(frame.instance(), mi_Life) < 1)
    {
        return;
    }
    Catch k{};
    k.actor = actor;
    k.instance = frame.instance();
    k.player = player;
    AI_Obj_GetPosition(player, &k.position);
    AI_Obj_GetSight(player, &k.sight);
    k.action = AI_Act_GetAction(player);
    std::int32_t near = 0;
    fn_PickTargetAhead(actor, &near);
    k.targetNear = near != 0;
    MATH_Vector a{};
    MATH_Vector b{};
    if (!ReadElement(k, &a, &b))
    {
        return;
    }
    if (Get(k.instance, mb_TakeOffFlag))
    {
        fn_fGetFallHeight(actor, &k.fallHeight);
    }
    // Two-sided edges count as faced from both sides, and so does a one-sided normal at a right
    // angle to the sight.
    k.facing = (k.flags & kTwoSidedFlags) || !(COL_Dot(k.normal, k.sight) > 0.0f);
    const MATH_Vector toEdge = COL_Sub(k.c, k.position);
    AI_Obj_DirToLocal(player, &toEdge, &k.local);
    const std::int32_t item = AI_Act_GetActionItem(player);
    // Actions 382 and 383 are the jumps off an edge started by JumpBack. During their first item
    // and first three frames a bar is ignored, or the player could catch the one he has just left.
    if (k.flags == kBarFlags && (k.action == 382 || k.action == 383) && item == 0 && AI_Ani_GetFrame(player, 0) < 3.0f)
    {
        return;
    }
    // The flag depends on local y alone, with another limit for a bar: at 0.05 a bar leaves it
    // clear, while any other edge sets it.
    k.inFront = k.local.y > (k.flags == kBarFlags ? 0.1f : -0.2f);
    if (k.inFront && k.local.z > 0.2f)
    {
        return;
    }
    if (k.flags & kTwoSidedFlags)
    {
        // The normal of a two-sided edge is made to point back from the edge to the player. When
        // he is exactly at the catch point there is no such direction, and the sight is used.
        const MATH_Vector away = COL_Length(toEdge) > 0.0f ? toEdge : k.sight;
        if (COL_Dot(k.normal, away) > 0.0f)
        {
            k.normal = COL_Mul(k.normal, -1.0f);
        }
    }
    const MATH_Vector edge = COL_Sub(b, a);
    const float angle = AI_Vec_Angle(&edge, &k.sight);
    // The ends of an edge come in either order, so an angle near 180 degrees is as good as one
    // near 0: 10 and 170 degrees both pass, 30 does not.
    k.aligned = angle < kAligned || angle > 3.141593f - kAligned;
    // The local offset and inFront were taken from the earlier point and are not worked out again;
    // dz below uses the new one.
    AI_Vec_ClosestPointOnSegmentMargin(&k.c, &a, &b, 0.5f, &k.c);
    Set(k.instance, mv_LedgeNormal, k.normal);
    k.speed = std::max(AI_Dyn_GetSpeedNorm(player), 2.0f);
    k.dz = k.c.z - k.position.z;
    k.high = (k.flags & kLowFlags) == 0;
    // The bounce comes before the refusals below, so they cannot stop it. A fall of exactly 7 is
    // still caught.
    if (k.fallHeight > kHardLanding)
    {
        fn_BounceOffWall(actor, k.normal);
        fn_SetActionWithParams(actor, 60, 58, 16, 4);
        *out = 1;
        return;
    }
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    // These cases let the edge go by, among them one less than 0.2 up while the player still
    // rises, and one more than 1.2 up within 0.3 seconds of letting go, which stops him from
    // taking hold again at once.
    if ((k.dz > 2.0f && k.action == 388) || (k.dz < 0.1f && k.action == Get(k.instance, mi_LetGoAction)) ||
        (k.dz < 0.2f && speed.z > 0.0f) || (k.dz > 1.2f && !EdgecatchElapsed(k, Get(k.instance, mf_LetGoTime), 0.3f)) ||
        (k.object && AI_Obj_TestExtendedBits(k.object, 8)))
    {
        return;
    }
    const bool holdsStill = (AI_Act_GetItemFlags(player) & 0x08) != 0;
    if (k.flags & kBeamFlags)
    {
        if (holdsStill)
        {
            return;
        }
        // A beam that is not in line with the sight, or is 0.02 or more above the player's
        // position, is not landed on and goes on to the ledge holds as an ordinary edge.
        if (k.aligned && k.dz < 0.02f)
        {
            LandOnBeam(k, a, b);
            *out = 1;
            return;
        }
    }
    // The flags must be exactly the bar value, so a bar with a further bit is handled as a ledge.
    // A plain bar ends the attempt here whether or not it was taken.
    if (k.flags == kBarFlags)
    {
        if (!holdsStill)
        {
            HangFromBar(k);
            *out = 1;
        }
        return;
    }
    fn_SetHangTypeFromFlags(actor, k.flags);
    EdgecatchHold hold{};
    if (!ChooseHold(k, &hold))
    {
        return;
    }
    // These edges hold the player 0.15 farther out: a low hold goes from -0.5 to -0.65. It has to
    // happen before the offset is stored and before EnterHang places him with it.
    if ((k.high && k.flags == 0x80000) || (!k.high && (k.flags & 0x400400)))
    {
        hold.offset.y -= 0.15f;
    }
    if (k.high)
    {
        AI_Col_ChangeZoneMaskA(player, 0, 0x12);
    }
    Set(k.instance, mv_HangOffset, hold.offset);
    // The column is tried only after an edge hold was found, so a column alone does not make a
    // catch here.
    if (PreferColumn(k))
    {
        *out = 1;
        return;
    }
    EnterHang(k, hold);
    *out = 1;
}

} // namespace scripts::Talvan
