// The shimmy at the end of the held edge: the next edge past that end, the transfer point on the held edge
// where the hands leave it, the kind of the way on, and the corner turn, the pass between a high and a low
// edge and the orient step onto a bent continuation.
#include "scripts/player/talvan_hangcorner.h"
#include "scripts/kit/vectors.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_handedge.h"
#include "scripts/player/talvan_hangedges.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>
#include <utility>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kCornerHighEdges = 0xbc00c;
constexpr std::int32_t kCornerLowEdges = 0x402403;
constexpr std::int32_t kCornerBeams = 0x80400;
constexpr std::int32_t kCornerFacedEdges = 0x4c1400; // edges held from either side
constexpr float kCornerLookAhead = 1.2f;
constexpr float kCornerReach = 0.52f;
constexpr float kCornerStraight = 0.523699f;
constexpr float kCornerSharpest = 1.580796f;
constexpr float kCornerWidest = 0.795398f;
constexpr float kCornerEighth = 0.785398f;
constexpr float kCornerBend = 0.087266f;
constexpr float kCornerLedgeReach = 1.5f;

// The corner actions by the shimmy's side and the turn's sign.
constexpr auto mi_CornerLeftTurnPlus = VarOf<std::int32_t>(kVars, "mi_HangAction147", 517);
constexpr auto mi_CornerLeftTurnMinus = VarOf<std::int32_t>(kVars, "mi_HangAction148", 416);
constexpr auto mi_CornerRightTurnMinus = VarOf<std::int32_t>(kVars, "mi_HangAction149", 451);
constexpr auto mi_CornerRightTurnPlus = VarOf<std::int32_t>(kVars, "mi_HangAction150", 425);

// The hang behaviour the orient step returns to.
KeyCache<1>& CornerKeys()
{
    static KeyCache<1> cache({{type::Function, kHangKey}});
    cache.Refresh();
    return cache;
}

struct WayOn
{
    ObjRef actor;
    OBJ_GameObject* player;
    AI_Instance* instance;
    std::int32_t side;
    std::int32_t heldFlags;
    MATH_Vector a; // the held edge, b the end the shimmy goes to
    MATH_Vector b;
    std::int32_t next; // -1: nothing goes on
    std::int32_t nextFlags;
    MATH_Vector c; // the next edge from its end at the joint, c, to d
    MATH_Vector d;
    MATH_Vector nextNormal; // toward the side the player hangs on
    MATH_Vector transfer;
    float angle; // between the two edges
    float turn;  // about +Z, from the held edge to the next
};

MATH_Vector EdgeEnd(std::int32_t hit, std::int32_t end)
{
    MATH_Vector p{};
    AI_Col_GetQueryHitPoint(0, hit, end, &p);
    return p;
}

// The hands stop short of (or pass) the joint by a margin that depends on the two edges' kinds.
float TransferMargin(std::int32_t held, std::int32_t next)
{
    if (next & 0x400000)
    {
        return 0.15f;
    }
    const bool beamPair = ((held & 0x400) && (next & 0x80000)) || ((held & 0x80000) && (next & 0x400));
    if (beamPair)
    {
        return 0.0f;
    }
    if ((held | next) & 0x80000)
    {
        return 0.15f;
    }
    return (next & 0x1000) ? 0.05f : 0.0f;
}

// The hand offset of a hang on an edge of the flags.
MATH_Vector NextHandOffset(std::int32_t flags)
{
    if (flags & 0x400400)
    {
        return {0.0f, -0.65f, 1.4f};
    }
    if (flags & 0x80000)
    {
        return {0.0f, -0.15f, 2.4f};
    }
    if (flags & 0x1000)
    {
        return {0.0f, -0.05f, 2.4f};
    }
    if (flags & 0x42003)
    {
        return {0.0f, -0.5f, 1.4f};
    }
    return {0.0f, 0.0f, 2.4f};
}

// The next edge past the held edge's end, its ends from the joint and its normal turned to the player.
void FindNext(WayOn& w, std::int32_t hit)
{
    fn_FindNextHangEdge(w.actor, &w.next, 0, hit);
    if (w.next < 0)
    {
        return;
    }
    w.nextFlags = AI_Col_GetQueryHitInfo(0, w.next);
    w.c = EdgeEnd(w.next, 0);
    w.d = EdgeEnd(w.next, 1);
    if (COL_LengthSq(COL_Sub(w.d, w.b)) < COL_LengthSq(COL_Sub(w.c, w.b)))
    {
        std::swap(w.c, w.d);
    }
    AI_Col_GetQueryHitNormal(0, w.next, &w.nextNormal);
    if ((w.nextFlags & kCornerFacedEdges) && COL_Dot(w.nextNormal, SightOf(w.player)) > 0.0f)
    {
        w.nextNormal = COL_Mul(w.nextNormal, -1.0f);
    }
}

// Room to swing round a corner toward the shimmy's side: nothing beside and behind the player, and a ledge's
// room for the body below the next edge.
bool RoomRoundTheCorner(const WayOn& w)
{
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(w.player, &x);
    const MATH_Vector behind = COL_Sub(PositionOf(w.player), COL_Mul(SightOf(w.player), 0.5f));
    const float reach = 1.0f - Get(w.instance, mv_HangOffset).y;
    if (FilteredRay(w.player, behind, COL_Mul(x, -static_cast<float>(w.side) * reach)))
    {
        return false;
    }
    std::int32_t ledge = 0;
    fn_bFindLedgeAt(w.actor, &ledge, w.transfer, w.nextNormal, kCornerLedgeReach);
    return ledge != 0;
}

std::int32_t WayOnKind(const WayOn& w)
{
    std::int32_t sameOffset = 0;
    fnb_IsWithinCube(w.actor, &sameOffset, NextHandOffset(w.nextFlags), Get(w.instance, mv_HangOffset), 1e-4f);
    if (w.angle <= kCornerStraight && sameOffset)
    {
        return kWayOnStraight;
    }
    const float size = std::fabs(w.turn);
    if (size > kCornerSharpest)
    {
        return 1;
    }
    if (size < kCornerWidest)
    {
        return kWayOnStraight;
    }
    const bool towardSide = (w.turn < 0.0f && w.side == -1) || (w.turn > 0.0f && w.side == 1);
    return !towardSide || RoomRoundTheCorner(w) ? 2 : 0;
}

// The corner: the player set at the transfer point, half a metre on along the edge, and with the stick still
// on the shimmy's side the corner action of the side and turn, its layer weighted by the turn past 45 degrees,
// and the next edge's hand offset. True when the corner was taken.
bool TakeCorner(const WayOn& w)
{
    const MATH_Vector along = Unit(COL_Sub(w.b, w.a));
    const MATH_Vector at = COL_Sub(w.transfer, HandOffsetInWorld(w.player, w.instance));
    AI_Obj_SetPosition(w.player, COL_Add(at, COL_Mul(along, 0.5f)));
    if (ShimmyStickSide(w.instance) != w.side)
    {
        return false;
    }
    Set(w.instance, mv_HangOffset, NextHandOffset(w.nextFlags));
    const auto action = w.side < 0 ? (w.turn <= 0.0f ? mi_CornerLeftTurnMinus : mi_CornerLeftTurnPlus)
                                   : (w.turn < 0.0f ? mi_CornerRightTurnMinus : mi_CornerRightTurnPlus);
    fn_SetAction(w.actor, Get(w.instance, action));
    AI_Col_ChangeZoneMaskA(w.player, 0, 0x13);
    Set(w.instance, mi_ShimmySide, 0);
    AI_Ani_SetLayerWeight(w.player, 1, (std::fabs(w.turn) - kCornerEighth) / kCornerEighth);
    return true;
}

// From a high to a low edge or back: half a metre on along the edge and, with the stick still on the side,
// the new edge's hang type and the change's action. True when the change started.
bool ChangeHeight(const WayOn& w)
{
    const bool toLow = (w.heldFlags & kCornerHighEdges) && (w.nextFlags & kCornerLowEdges);
    const bool toHigh = (w.heldFlags & kCornerLowEdges) && (w.nextFlags & kCornerHighEdges);
    if (!toLow && !toHigh)
    {
        return false;
    }
    const MATH_Vector along = Unit(COL_Sub(w.b, w.a));
    AI_Obj_SetPosition(w.player, COL_Add(PositionOf(w.player), COL_Mul(along, 0.5f)));
    if (ShimmyStickSide(w.instance) != w.side)
    {
        return false;
    }
    fn_SetHangTypeFromFlags(w.actor, w.nextFlags);
    fn_SetAction(w.actor, toLow ? (w.side < 0 ? 168 : 169) : (w.side < 0 ? 139 : 140));
    return true;
}

// A bent continuation close by (a beam's within 0.2, any within 0.1): one short orient step puts the hands
// 0.15 along the next edge, the player facing it, and returns to the hang. True when it started.
bool OrientOntoNext(const WayOn& w, float distance)
{
    AI_Function* hang = CornerKeys().Function(0);
    const bool close = distance < 0.1f || (distance < 0.2f && (w.nextFlags & kCornerBeams));
    const MATH_Vector facing = FlatUnit((COL_Mul(w.nextNormal, -1.0f)));
    if (!close || !(w.angle > kCornerBend) || !hang || IsZero(facing))
    {
        return false;
    }
    const MATH_Vector offset = Get(w.instance, mv_HangOffset);
    const MATH_Vector x = COL_Cross(COL_Mul(facing, -1.0f), MATH_ZAxis);
    const MATH_Vector offsetThere =
        COL_Add(COL_Add(COL_Mul(x, offset.x), COL_Mul(facing, -offset.y)), COL_Mul(MATH_ZAxis, offset.z));
    const MATH_Vector handThere = COL_Add(w.c, COL_Mul(Unit(COL_Sub(w.d, w.c)), 0.15f));
    fn_SetNbBhv_OrientToObjectTransitions(w.actor, 1);
    fn_TransitionToBhv_OrientToObject(w.actor, 0, COL_Sub(handThere, offsetThere), facing, MATH_ZAxis, 0.15f, kNoAction,
                                      0, hang, kNoAction);
    fn_StartOrientStep(w.actor, 0, 0);
    return true;
}
} // namespace

std::int32_t ShimmyStickSide(const AI_Instance* instance)
{
    const float a = Get(instance, mf_ShimmyStickAngle);
    if (a > 0.5f && a < 2.6f)
    {
        return 1;
    }
    if (a < -0.5f && a > -2.6f)
    {
        return -1;
    }
    return 0;
}

WayOnStep ShimmyAtEdgeEnd(ObjRef actor, OBJ_GameObject* player, AI_Instance* instance, const MATH_Vector& hand,
                          std::int32_t hit, const MATH_Vector& normal, std::int32_t side, HangWayOn* wayOn)
{
    WayOn w{actor, player, instance, side, AI_Col_GetQueryHitInfo(0, hit), {}, {}, -1, 0, {}, {}, {}, {}, 0.0f, 0.0f};
    // The held edge runs toward the shimmy's side: its second end is the one the shimmy goes to.
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(player, &x);
    AI_Col_OrientQueryHit(0, hit, COL_Mul(x, -static_cast<float>(side)));
    w.a = EdgeEnd(hit, 0);
    w.b = EdgeEnd(hit, 1);
    FindNext(w, hit);
    w.transfer = w.b;
    if (w.next >= 0)
    {
        // The margin keeps the hands short of a next edge that comes out toward the player's side of the wall,
        // and takes them past the joint of one that goes round the wall's end.
        fn_vGetEdgeTransferPoint(actor, &w.transfer, w.a, w.b, w.c, w.d, hand, normal,
                                 TransferMargin(w.heldFlags, w.nextFlags));
    }
    const float distance = COL_Length(COL_Sub(hand, w.transfer));
    std::int32_t kind = 0;
    if (w.next >= 0 && distance < kCornerLookAhead)
    {
        const MATH_Vector u = COL_Sub(w.b, w.a);
        const MATH_Vector v = COL_Sub(w.d, w.c);
        const MATH_Vector flatU = Flat(u);
        const MATH_Vector flatV = Flat(v);
        w.angle = AI_Vec_Angle(&u, &v);
        w.turn = AI_Vec_SignedAngle(&flatU, &flatV, &MATH_ZAxis);
        kind = WayOnKind(w);
    }
    *wayOn = {kind, distance};
    if (!(distance < kCornerReach))
    {
        return WayOnStep::GoOn;
    }
    if (kind == 2)
    {
        return TakeCorner(w) ? WayOnStep::FrameEnds : WayOnStep::GoOn;
    }
    // Straight on or round a gentle bend the hands pass onto the next edge, which the edge tracking then holds.
    if (kind == kWayOnStraight)
    {
        return ChangeHeight(w) || OrientOntoNext(w, distance) ? WayOnStep::FrameEnds : WayOnStep::GoOn;
    }
    return WayOnStep::EndShimmy;
}

} // namespace scripts::Talvan
