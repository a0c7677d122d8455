// The player hanging by the hands from a ledge, a hang edge or a bar (step 1073): the hands kept on the
// edge found near them each frame, the shimmy along it, round its corners and onto the edges that go on,
// the let-go, the jump off backwards, the drop or pull-up, the jump up; the release (1071) that drops or
// steps away, and the short release (1072) that falls after a second. An edge that is gone lets go at once.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_handedge.h"
#include "scripts/player/talvan_hangcorner.h"
#include "scripts/player/talvan_hangedges.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kHangDropping = 1071;
constexpr std::int32_t kShortRelease = 1072;
constexpr std::int32_t kHangHanging = 1073;
constexpr std::int32_t kHangEdges = 0x4ff40f;
constexpr std::int32_t kHangGroundReport = 0x40;
constexpr std::int32_t kHangWallReport = 0x80;
constexpr std::uint32_t kHangCarrierModel = 0x08000399;
constexpr std::int32_t kHangFallAction = 44;
constexpr std::int32_t kHangTimer = 32;
constexpr float kLatchHysteresis = 0.174533f;
const MATH_Vector kHangUp{0.0f, 0.0f, 1.0f};

enum HangKey
{
    kHangEnterHook,
    kHangLeaveHook,
    kJumpUp,
    kHangEdgeClimb,
};

KeyCache<4>& HangKeys()
{
    static KeyCache<4> cache({{type::Function, 0x3D000824},
                              {type::Function, 0x3D000825},
                              {type::Function, 0x33000D26},
                              {type::Function, kEdgeClimbKey}});
    cache.Refresh();
    return cache;
}

struct HangHang
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    std::int32_t action;
    MATH_Vector hand; // H: the position plus the hand offset in world axes
};

struct Edge
{
    std::int32_t hit;
    MATH_Vector a;
    MATH_Vector b;
    MATH_Vector normal;
    std::int32_t flags;
    OBJ_GameObject* object;
};

MATH_Vector WorldOffset(const HangHang& h)
{
    return HandOffsetInWorld(h.player, h.instance);
}

bool HangElapsed(ObjRef actor, float start, float duration)
{
    std::int32_t out = 0;
    fn_IsRealTimeElapsed(actor, &out, start, duration);
    return out != 0;
}

bool Down(const HangHang& h, std::int32_t button)
{
    std::int32_t out = 0;
    fn_IsButtonDown(h.actor, &out, Get(h.instance, mi_PadIndex), button);
    return out != 0;
}

// The behaviour's enter and leave hooks listen on the player; a hook not built yet names nothing.
void HangListen(OBJ_GameObject* player)
{
    KeyCache<4>& keys = HangKeys();
    ListenToTrackChange(player, keys.Function(kHangEnterHook), keys.Function(kHangLeaveHook));
}

void LetGo(const HangHang& h)
{
    fn_LetGoOfHang(h.actor, kNoAction);
}

void Fall(const HangHang& h)
{
    Set(h.instance, mv_TurnTarget, MATH_Vector{});
    fn_SetActionWithParams(h.actor, kHangFallAction, kHangFallAction, 16, 10);
    fn_LeaveGroundDefault(h.actor, kNoAction, 0, 0, kNoAction, 0, 0, 0);
}

// A beam below: the step down turns toward a target on the player's +X side (without one, toward the stick's
// side), and the beam walk takes over.
void DropOntoBeam(const HangHang& h)
{
    ObjRef target = kNoObject;
    fn_FindActorAroundAt(h.actor, &target, SightOf(h.player), 6.283185f, 30.0f, 0x40000001);
    bool alongX = Get(h.instance, mf_StickAngle) < 0.0f;
    if (OBJ_GameObject* found = ObjectOf(target))
    {
        MATH_Vector x{};
        MATH_Vector at{};
        MATH_Vector position{};
        AI_Obj_GetWorldAxisX(h.player, &x);
        AI_Obj_GetPosition(found, &at);
        AI_Obj_GetPosition(h.player, &position);
        alongX = COL_Dot(COL_Sub(at, position), x) > 0.0f;
    }
    fn_SetAction(h.actor, alongX ? 130 : 131);
    Set(h.instance, mi_Movement, 0);
    AI_Col_ChangeZoneMaskB(h.player, 32, 0);
    fn_EnterState15(h.actor, kNoAction);
}

// After the release action: what lies around the feet decides between a fall, a beam, a hot spot and
// stepping away.
void Drop(const HangHang& h)
{
    if (!AI_Act_IsActionEnded(h.player))
    {
        return;
    }
    Set(h.instance, mv_TurnStart, SightOf(h.player));
    Set(h.instance, mf_GroundSpeed, 0.0f);
    AI_Dyn_SetFlags(h.player, 0x40000000, 0);
    const MATH_Vector down{0.0f, 0.0f, -1.0f};
    AI_Dyn_SetAuxVector2(h.player, &down);
    fn_SetFootPlacementMode(h.actor, 1, -1.0f, 0.5f);
    MATH_Vector position{};
    AI_Obj_GetPosition(h.player, &position);
    const std::int32_t hit =
        AI_Col_QuerySphere(h.player, 0, position, 1.0f) ? AI_Col_FindNearestQueryHit(0, position, 1, kHangEdges) : -1;
    if (hit < 0)
    {
        Fall(h);
        return;
    }
    const std::int32_t flags = AI_Col_GetQueryHitInfo(0, hit);
    if (flags & 0x80400)
    {
        DropOntoBeam(h);
        return;
    }
    if (flags & 0x1000a)
    {
        std::int32_t grabbed = 0;
        fn_GrabNearbyHotSpot(h.actor, &grabbed);
        if (!grabbed)
        {
            Fall(h);
        }
        return;
    }
    if (flags & 0x40000)
    {
        Set(h.instance, mf_ReleaseTime, RealNow(h.actor));
        fn_SetPlayerState(h.actor, kShortRelease);
        fn_SetActionWithParams(h.actor, kHangFallAction, 397, 24, 4);
        return;
    }
    AI_Col_ChangeZoneMaskA(h.player, 0x13, 0);
    fn_TransitionToMovementOnSight(h.actor, -1, kNoAction, 0, 0);
}

// The edge nearest the hands within reach, or none (hit -1).
Edge FindEdge(const HangHang& h)
{
    Edge edge{-1, {}, {}, {}, 0, nullptr};
    if (!AI_Col_QuerySphere(h.player, 0, h.hand, 1.3f))
    {
        return edge;
    }
    edge.hit = AI_Col_FindNearestQueryHit(0, h.hand, 1, kHangEdges);
    if (edge.hit < 0)
    {
        return edge;
    }
    AI_Col_GetQueryHitPoint(0, edge.hit, 0, &edge.a);
    AI_Col_GetQueryHitPoint(0, edge.hit, 1, &edge.b);
    AI_Col_GetQueryHitNormal(0, edge.hit, &edge.normal);
    edge.flags = AI_Col_GetQueryHitInfo(0, edge.hit);
    edge.object = AI_Col_GetQueryHitObject(0, edge.hit);
    return edge;
}

// The hands kept on the edge: the hand point projected onto it, the player placed below it facing it.
// False when the player let go.
bool TrackEdge(HangHang& h, Edge* held)
{
    AI_Col_ChangeZoneMaskA(h.player, 1, 0x12);
    Edge edge = FindEdge(h);
    if (edge.hit < 0)
    {
        LetGo(h);
        return false;
    }
    OBJ_GameObject* father = AI_Obj_GetFather(h.player);
    const bool onCarrier =
        father && (RefOf(father) == Get(h.instance, mo_CarrierA) || RefOf(father) == Get(h.instance, mo_CarrierB));
    MATH_Vector closest{};
    AI_Col_GetQueryHitClosestTo(0, edge.hit, h.hand, &closest);
    if (edge.object && AI_Obj_TestExtendedBits(edge.object, 32) && COL_Length(COL_Sub(closest, h.hand)) > 0.25f)
    {
        LetGo(h);
        return false;
    }
    if (h.action == Get(h.instance, mi_HangAction) && !onCarrier && !AI_Col_QuerySphere(h.player, 1, h.hand, 0.2f))
    {
        LetGo(h);
        return false;
    }
    Set(h.instance, mi_EdgeFlags, edge.flags);
    if ((edge.flags & 0x1000) || HeldSwing(h.instance))
    {
        Set(h.instance, mi_CameraMode, 2);
    }
    const MATH_Vector sight = SightOf(h.player);
    const bool flip = (edge.flags & 0x4c1400) && COL_Dot(edge.normal, sight) > 0.0f;
    if (flip)
    {
        edge.normal = COL_Mul(edge.normal, -1.0f);
    }
    const MATH_Vector point = ProjectHandOntoEdge(h.actor, h.hand, edge.a, edge.b, edge.normal);
    h.hand = point;
    fn_UpdateHandEdgeData(h.actor, flip ? 1 : 0, point, edge.flags);
    InsertHoldFreeZone(point, -1.0f);
    SNDG_SetObjectSoundFlags(h.player, static_cast<std::uint32_t>(AI_Col_GetQueryHitExtra(0, edge.hit)));
    if (AI_Act_TestItemFlags(h.player, 0x08))
    {
        MATH_Vector position{};
        AI_Obj_GetPosition(h.player, &position);
        position.z = point.z - WorldOffset(h).z;
        AI_Obj_SetPosition(h.player, position);
    }
    else
    {
        float left = 0.0f;
        fn_GetTimerLeft(h.actor, &left, kHangTimer);
        if (h.action != Get(h.instance, mi_HangAction) || left > 0.0f)
        {
            AI_Time_StopTimer(kHangTimer);
            const MATH_Vector facing = COL_Mul(edge.normal, -1.0f);
            MATH_Vector turned{};
            AI_Vec_Lerp(&sight, &facing, std::clamp(10.0f * AI_Time_GetFrameTime(), 0.0f, 1.0f), &turned);
            turned.z = 0.0f;
            if (COL_LengthSq(turned) > 0.0f)
            {
                AI_Obj_SetSightAndUp(h.player, turned, kHangUp);
            }
            AI_Obj_SetPosition(h.player, COL_Sub(point, WorldOffset(h)));
        }
    }
    // The materials under the feet and of the face below the edge, for the steps' and the hands' sounds.
    MATH_Vector feet = COL_Add(point, {0.0f, 0.0f, 0.5f});
    if ((edge.flags & 0x480400) == 0)
    {
        feet = COL_Add(feet, COL_Mul(SightOf(h.player), 0.25f));
    }
    fn_ProbeFootMaterial(h.actor, feet, 0);
    if ((edge.flags & 0x442403) != 0)
    {
        fn_ProbeGroundMaterial(h.actor, point, COL_Mul(edge.normal, -1.0f), 0);
    }
    *held = edge;
    return true;
}

void EnterEdgeClimb(const HangHang& h, const Edge& edge, AI_Function* climb, std::int32_t action);

// The climb along a bar-like edge with button 5 held: the edge-climb behaviour takes over. True when it did.
bool StartEdgeClimb(const HangHang& h, const Edge& edge)
{
    const bool barEdge = !AI_Act_TestItemFlags(h.player, 0x18) && edge.flags == 0x1000;
    AI_Function* climb = HangKeys().Function(kHangEdgeClimb);
    if (!(h.action == 379 || barEdge) || !Down(h, 5) || !climb)
    {
        return false;
    }
    EnterEdgeClimb(h, edge, climb, 375);
    return true;
}

// The edge-climb behaviour takes over with the action.
void EnterEdgeClimb(const HangHang& h, const Edge& edge, AI_Function* climb, std::int32_t action)
{
    fn_PlayFigureIdle(h.actor, 2, 0, 2.0f);
    fn_PlayFigureAction(h.actor, 0, 0.5f);
    fn_GotoBehaviour(h.actor, climb, action, 7, 1074);
    const bool ridden = edge.object && AI_Obj_TestExtendedBits(edge.object, 16);
    Set(h.instance, mo_ContactObject, ridden ? RefOf(edge.object) : kNoObject);
    Set(h.instance, mi_EdgeClimbHeld, 1);
    Set(h.instance, mb_StandInterrupt, 1);
    Set(h.instance, mf_WalkBlend, 0.0f);
    Set(h.instance, mi_EdgeLastItem, 0);
    Set(h.instance, mi_EdgeJumpRequest, 0);
    Set(h.instance, mi_EdgeClimbCount, 0);
}

// An ended move item of the shimmy's chain: with button 5 held the edge climb takes over (378 and 379 with
// 375, 377 with 376, 376 with 374); without it 377 goes on with 378, 378 with 379, and 379 ends the shimmy.
// True when the frame ends here.
bool MoveItemChain(const HangHang& h, const Edge& edge)
{
    if (!AI_Act_TestItemFlags(h.player, 0x10) || !AI_Act_IsActionEnded(h.player))
    {
        return false;
    }
    AI_Function* climb = HangKeys().Function(kHangEdgeClimb);
    if (Get(h.instance, mi_EdgeClimbHeld) && climb)
    {
        const std::int32_t next = h.action == 378 || h.action == 379 ? 375
                                  : h.action == 377                  ? 376
                                  : h.action == 376                  ? 374
                                                                     : kNoAction;
        if (next == kNoAction)
        {
            return false;
        }
        EnterEdgeClimb(h, edge, climb, next);
        return true;
    }
    if (h.action == 377 || h.action == 378)
    {
        fn_SetAction(h.actor, h.action + 1);
        return true;
    }
    if (h.action == 379)
    {
        fn_PlayHangIdle(h.actor);
        return true;
    }
    return false;
}

// A carrier the player hangs from that moves faster than 0.1 a second lets him go, unless he rides the
// object his hands touch or a carrier of the traps' model.
bool CarrierShakesOff(const HangHang& h)
{
    std::int32_t onCarrier = 0;
    fnb_IsOnCarrier(h.actor, &onCarrier);
    if (!AI_Col_HasReport(h.player, kHangWallReport) || !onCarrier)
    {
        return false;
    }
    OBJ_GameObject* father = AI_Obj_GetFather(h.player);
    if (!father || father == AI_Col_GetReportOtherObject(h.player, kHangWallReport) ||
        IsOfModelKey(AI_InstanceOfObject(father), kHangCarrierModel))
    {
        return false;
    }
    const float moved = COL_Length(COL_Sub(Get(h.instance, mv_CarrierPos), Get(h.instance, mv_CarrierPrevPos)));
    const float dt = AI_Time_GetFrameTime();
    return dt > 0.0f && moved / dt > 0.1f;
}

// The buttons while hanging: climb along the edge, let go, jump off backwards, drop or pull up, jump up.
// True when the frame ends here.
bool Inputs(const HangHang& h, const Edge& edge, bool heightChange)
{
    if (StartEdgeClimb(h, edge))
    {
        return true;
    }
    if (CarrierShakesOff(h))
    {
        LetGo(h);
        return true;
    }
    if (PressedWithin(h.actor, h.instance, 1, 0.1f) || Get(h.instance, mb_ReleaseRequest))
    {
        Set(h.instance, mb_ReleaseRequest, 0);
        LetGo(h);
        return true;
    }
    const bool held = AI_Act_TestItemFlags(h.player, 0x08) != 0;
    if (Down(h, 0) && !Get(h.instance, mb_JumpDisabled) && !heightChange && !held)
    {
        if (std::fabs(Get(h.instance, mf_StickAngleRaw)) > 2.094396f && Get(h.instance, mi_HangAction) == 136 &&
            PressedWithin(h.actor, h.instance, 0, 0.2f))
        {
            AI_Dyn_SetFlags(h.player, 0, 0x40000000);
            MATH_Vector sight = SightOf(h.player);
            MATH_Vector position{};
            AI_Obj_GetPosition(h.player, &position);
            AI_Obj_SetPosition(h.player, COL_Sub(position, COL_Mul(sight, 0.01f)));
            sight.z = 0.0f;
            if (COL_LengthSq(sight) > 0.0f)
            {
                AI_Obj_SetSightAndUp(h.player, sight, kHangUp);
            }
            Set(h.instance, mb_JumpOffSide, 0);
            fn_EnterFallWithAction(h.actor, 159);
            AI_Obj_GetPosition(h.player, &position);
            Set(h.instance, mv_TakeOffPos, position);
            Set(h.instance, mf_TakeOffHeight, position.z);
            Set(h.instance, mb_TakeOffFlag, 0);
            AI_Col_ChangeZoneMaskA(h.player, 0x13, 0);
            fn_MoveBodyZones(h.actor, {}, 0.15f);
            return true;
        }
        // Hang edges ask for free sides; any edge may still be climbed or left when there is room above.
        std::int32_t free = 0;
        if (edge.flags & 0x1000a)
        {
            fnb_AreSidesFree(h.actor, &free, h.hand, SightOf(h.player));
        }
        if (!free)
        {
            fn_IsSpaceFreeAbove(h.actor, &free, h.hand, edge.normal);
        }
        if (free)
        {
            if (edge.flags & 0x40000)
            {
                fn_StartZonePulse(h.actor, 0, 0.5f, 0.5f, 1.2f, 0.1f);
                Set(h.instance, mf_ReleaseTime, RealNow(h.actor));
                fn_SetPlayerState(h.actor, kShortRelease);
                fn_SetActionWithParams(h.actor, kHangFallAction, 160, 16, 6);
                fn_MoveBodyZones(h.actor, {}, 0.15f);
                return true;
            }
            if (!(edge.flags & 0x426000) && edge.flags != 0x1000)
            {
                fn_MoveBodyZones(h.actor, {}, 0.5f);
                fn_SetAction(h.actor, Get(h.instance, mi_ReleaseAction));
                fn_SetPlayerState(h.actor, kHangDropping);
                return true;
            }
            if (edge.flags & 0x426000)
            {
                Set(h.instance, mb_JumpDisabled, 1);
                fn_SetAction(h.actor, Get(h.instance, mi_PullUpAction));
                return true;
            }
        }
    }
    if (PressedWithin(h.actor, h.instance, 2, 0.5f) && !held && !heightChange)
    {
        if (AI_Function* jumpUp = HangKeys().Function(kJumpUp))
        {
            Set(h.instance, mb_StandInterrupt, 0);
            Set(h.instance, mi_ColumnJumping, 1);
            Set(h.instance, mf_WalkBlend, 0.0f);
            Set(h.instance, mi_ShimmySide, 0);
            fn_SetAction(h.actor, Get(h.instance, mi_JumpUpAction));
            fn_SwitchCurrentTrack(h.actor, jumpUp);
            return true;
        }
    }
    return false;
}

// The stick straight ahead or back with no side: a bar is climbed over, a wall ledge with room around the
// hands is climbed onto. True when the frame ends here.
bool ClimbAlongEdge(const HangHang& h, const Edge& edge)
{
    if (edge.flags & 0x1000)
    {
        if (h.action != 377 && h.action != 378)
        {
            fn_SetAction(h.actor, 380);
        }
        return true;
    }
    if (!(edge.flags & 0x80000))
    {
        return false;
    }
    std::int32_t room = 0;
    fn_IsSpaceFreeAhead(h.actor, &room, h.hand, MATH_Vector{});
    if (!room)
    {
        return false;
    }
    fn_StartZonePulse(h.actor, 0, 0.5f, 0.0f, 0.7f, 0.12f);
    fn_SetAction(h.actor, 367);
    return true;
}

// The side from the latched stick with its shimmy action as the candidate (no edge: no side, the idle), the
// move items' chain, and with no side the climbs along the edge. True when the frame ends here.
bool ChooseSide(const HangHang& h, const Edge& edge, std::int32_t* candidate)
{
    const std::int32_t side = edge.hit >= 0 ? ShimmyStickSide(h.instance) : 0;
    if (side != 0)
    {
        *candidate = Get(h.instance, side > 0 ? mi_ShimmyRightAction : mi_ShimmyLeftAction);
    }
    Set(h.instance, mi_ShimmySide, side);
    if (MoveItemChain(h, edge))
    {
        return true;
    }
    const float a = Get(h.instance, mf_ShimmyStickAngle);
    return edge.hit >= 0 && side == 0 && Get(h.instance, mf_StickStrength) > 0.25f &&
           (std::fabs(a) < 0.5f || std::fabs(a) > 2.6f) && ClimbAlongEdge(h, edge);
}

// The candidate played; the idle ends the shimmy.
void PlayCandidate(const HangHang& h, std::int32_t candidate)
{
    std::int32_t idle = 0;
    fn_GetHangIdleAction(h.actor, &idle);
    if (candidate == idle)
    {
        if (h.action != idle)
        {
            fn_PlayHangIdle(h.actor);
        }
    }
    else if (h.action != candidate)
    {
        fn_SetAction(h.actor, candidate);
    }
}

// A shimmy the stick has let go of ends against a wall that does not lie along its way; a column in front is
// caught while the stick pushes. True when the frame ends here.
bool WallOrColumn(const HangHang& h)
{
    const std::int32_t side = Get(h.instance, mi_ShimmySide);
    if (side == 0)
    {
        return false;
    }
    if (Get(h.instance, mf_StickStrength) > 0.25f)
    {
        std::int32_t caught = 0;
        fn_CatchColumnInFront(h.actor, &caught);
        if (caught)
        {
            fn_MoveBodyZones(h.actor, {}, 0.2f);
        }
        return caught != 0;
    }
    if (AI_Col_HasReport(h.player, kHangWallReport))
    {
        MATH_Vector normal{};
        AI_Col_GetReportNormal(h.player, kHangWallReport, &normal);
        MATH_Vector x{};
        AI_Obj_GetWorldAxisX(h.player, &x);
        const MATH_Vector way = COL_Mul(x, -static_cast<float>(side));
        if (AI_Vec_Angle(&normal, &way) > 0.785398f)
        {
            fn_PlayHangIdle(h.actor);
        }
    }
    return false;
}

// The stick's direction, latched until it turns by more than the hysteresis in world terms.
void LatchStick(const HangHang& h)
{
    if (AI_Act_TestItemFlags(h.player, 0x02))
    {
        return;
    }
    if (!(Get(h.instance, mf_StickStrength) > 0.25f))
    {
        Set(h.instance, mf_ShimmyStickAngle, 0.0f);
        Set(h.instance, mf_ShimmyLatchAngle, -1000.0f);
        return;
    }
    const float latched = Get(h.instance, mf_ShimmyLatchAngle);
    const float world = Get(h.instance, mf_StickWorldAngle);
    const float shift = 3.141593f + kLatchHysteresis;
    const float difference = std::fabs(std::fmod(latched + shift, 6.283185f) - std::fmod(world + shift, 6.283185f));
    if (latched < -900.0f || !(difference <= kLatchHysteresis))
    {
        Set(h.instance, mf_ShimmyLatchAngle, world);
        Set(h.instance, mf_ShimmyStickAngle, Get(h.instance, mf_StickAngle));
    }
}

float HangLerp(float from, float to, float rate)
{
    return from + (to - from) * std::clamp(rate, 0.0f, 1.0f);
}

// The layers of the moves along the edge follow the stick: during a shimmy action that goes the latched side
// the blend's size moves toward the stick past its dead zone and gives layer 1 its weight; during the other
// move items the signed blend moves toward the side's share of the stick, layer 1 taking its negative part
// and layer 2 its positive part, and sets the animation's speed. Near a transfer that is no straight way on,
// the blend slows to 0.2.
void ShimmyBlend(const HangHang& h, const HangWayOn& wayOn)
{
    const std::int32_t left = Get(h.instance, mi_ShimmyLeftAction);
    const std::int32_t right = Get(h.instance, mi_ShimmyRightAction);
    const std::int32_t side = Get(h.instance, mi_ShimmySide);
    const float ratio = Get(h.instance, mf_StickAmountCopy);
    const bool stick = ratio > 0.25f;
    const float wanted = stick ? (ratio - 0.25f) / 0.75f : 0.0f;
    const float dt = AI_Time_GetFrameTime();
    const float before = Get(h.instance, mf_WalkBlend);
    const bool nearTransfer = wayOn.kind != kWayOnUnknown && wayOn.kind != kWayOnStraight && wayOn.distance < 1.2f &&
                              std::fabs(before) > 0.2f;
    if (h.action == left || h.action == right)
    {
        Set(h.instance, mi_WallRunPhase, 2);
        if ((h.action == left && side == -1) || (h.action == right && side == 1))
        {
            const float blend = nearTransfer ? HangLerp(std::fabs(before), 0.2f, 10.0f * dt)
                                             : HangLerp(std::fabs(before), wanted, (stick ? 1.5f : 10.0f) * dt);
            Set(h.instance, mf_WalkBlend, blend);
            AI_Ani_SetLayerWeight(h.player, 1, std::clamp(blend, 0.0f, 1.0f));
        }
        return;
    }
    if (!AI_Act_TestItemFlags(h.player, 0x10))
    {
        return;
    }
    const float toward = static_cast<float>(side);
    const float blend = nearTransfer && wayOn.distance >= 0.5f
                            ? HangLerp(before, toward * 0.2f, 10.0f * dt)
                            : HangLerp(before, toward * wanted, (stick ? 3.0f : 10.0f) * dt);
    Set(h.instance, mf_WalkBlend, blend);
    fn_SetAnimFrequency(h.actor, 0, std::fabs(blend) * 10.0f + 30.0f);
    AI_Ani_SetLayerWeight(h.player, 1, std::max(-blend, 0.0f));
    AI_Ani_SetLayerWeight(h.player, 2, std::max(blend, 0.0f));
    const std::int32_t item = AI_Act_GetActionItem(h.player);
    if (item != Get(h.instance, mi_EdgeLastItem) || h.action != Get(h.instance, mi_PrevAction))
    {
        AI_Ani_RefreshPose(h.player);
    }
    Set(h.instance, mi_EdgeLastItem, item);
}

int Hanging(HangHang& h)
{
    const bool heightChange = h.action == 168 || h.action == 169 || h.action == 139 || h.action == 140;
    LatchStick(h);
    if (AI_Col_HasReport(h.player, kHangGroundReport) && h.action != 398 &&
        HangElapsed(h.actor, Get(h.instance, mf_HangStanceTime), 0.5f) &&
        HangElapsed(h.actor, Get(h.instance, mf_WallActionStamp), 0.8f))
    {
        LetGo(h);
        return StopTrack();
    }
    if (h.action != Get(h.instance, mi_HangAction))
    {
        CarryOnSwing(h.actor, h.player, h.instance);
    }
    const float frame = AI_Ani_GetFrame(h.player, 0);
    const bool catchFrame = (h.action == 145 && frame > 6.0f) || (h.action == 863 && frame > 2.0f);
    Edge edge{-1, {}, {}, {}, 0, nullptr};
    if (!AI_Act_TestItemFlags(h.player, 0x04) || catchFrame)
    {
        if (!TrackEdge(h, &edge))
        {
            return StopTrack();
        }
    }
    if ((!AI_Act_TestItemFlags(h.player, 0x02) || catchFrame) && edge.hit >= 0 && Inputs(h, edge, heightChange))
    {
        return StopTrack();
    }
    const MATH_Vector smooth = Get(h.instance, mv_StickDir);
    Set(h.instance, mv_HangStick, smooth);
    Set(h.instance, mi_EdgeClimbHeld, Get(h.instance, mb_Button5Held) ? 1 : 0);
    const bool moveItem = AI_Act_TestItemFlags(h.player, 0x10) != 0;
    // The candidate waits for an uninterruptible item to end.
    bool playsCandidate = AI_Act_IsActionEnded(h.player) || !AI_Act_TestItemFlags(h.player, 0x01);
    std::int32_t candidate = 0;
    fn_GetHangIdleAction(h.actor, &candidate);
    if ((playsCandidate || h.action == Get(h.instance, mi_HangAction) || moveItem) && ChooseSide(h, edge, &candidate))
    {
        return StopTrack();
    }
    HangWayOn wayOn;
    const std::int32_t side = Get(h.instance, mi_ShimmySide);
    if (edge.hit >= 0 && side != 0 && !AI_Act_TestItemFlags(h.player, 0x04 | 0x08))
    {
        const WayOnStep step =
            ShimmyAtEdgeEnd(h.actor, h.player, h.instance, h.hand, edge.hit, edge.normal, side, &wayOn);
        if (step == WayOnStep::FrameEnds)
        {
            return StopTrack();
        }
        if (step == WayOnStep::EndShimmy && !moveItem)
        {
            fn_PlayHangIdle(h.actor);
            Set(h.instance, mi_ShimmySide, 0);
            playsCandidate = false; // the idle is the candidate, and it plays already
        }
    }
    if (WallOrColumn(h))
    {
        return StopTrack();
    }
    if (playsCandidate)
    {
        PlayCandidate(h, candidate);
    }
    ShimmyBlend(h, wayOn);
    return kGoOn;
}
} // namespace

int bhv_Hang()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    HangHang h{actor, procedure.instance(), procedure.object(), 0, {}};
    if (!h.instance)
    {
        return kGoOn;
    }
    HangListen(h.player);
    Set(h.instance, mi_CameraMode, 3);
    Set(h.instance, mf_HangMarker, kNoHangPoint);
    Set(h.instance, mi_State7Clear1, 1);
    h.action = Get(h.instance, mi_CurrentAction);
    MATH_Vector position{};
    AI_Obj_GetPosition(h.player, &position);
    h.hand = COL_Add(position, WorldOffset(h));
    const std::int32_t step = Get(h.instance, mi_SubState);
    int result = kGoOn;
    if (step == kHangDropping || step == kShortRelease)
    {
        Set(h.instance, mi_WallRunPhase, 5);
    }
    if (step == kShortRelease)
    {
        if (HangElapsed(actor, Get(h.instance, mf_ReleaseTime), 1.0f))
        {
            fn_LeaveGroundDefault(actor, kNoAction, 0, 0, kNoAction, 0, 0, 0);
            result = StopTrack();
        }
    }
    else if (step == kHangDropping)
    {
        Drop(h);
        result = StopTrack();
    }
    else if (step == kHangHanging)
    {
        result = Hanging(h);
    }
    OBJ_GameObject* effects = ObjectOf(Get(h.instance, mo_PelvisObject));
    if (effects)
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(effects, &at);
        Set(h.instance, mv_EffectsPos, at);
    }
    return result;
}

} // namespace scripts::Talvan
