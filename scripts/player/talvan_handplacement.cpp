// The hands on the edge while hanging, and the hang type a hang point's flags give.
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_hangtype.h"

#include "engine/ai/natives/aiik.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_hangedges.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
inline constexpr auto mb_HandPlacementOn = VarOf<std::int32_t>(kVars, "mb_HandPlacementOn");
inline constexpr auto mi_HandPlacementMode = VarOf<std::int32_t>(kVars, "mi_HandPlacementMode");
inline constexpr auto mf_HandBlendRate = VarOf<float>(kVars, "mf_HandBlendRate");
// Progress of the return to the animation, from 0 to 1. It advances in either mode but moves the
// hands only in mode 0.
inline constexpr auto mf_HandBlend = VarOf<float>(kVars, "mf_HandBlend");

// One hand's variables.
struct HandVars
{
    Var<std::uint32_t> effector;
    // Signed progress from -1 to 1. Above 0 it is the share of the way onto the edge; otherwise
    // its size is the share of the way back off it.
    Var<float> contact;
    // Effector position minus player position in world axes, recorded at the end of each update
    // that has a hang point.
    Var<MATH_Vector> offset;
    Var<MATH_Vector> offsetStart;
    Var<MATH_Vector> gripA;
    Var<MATH_Vector> gripB;
    Var<MATH_Vector> edgeDir;
    Var<MATH_Vector> edgePoint;
    Var<MATH_Vector> edgeNormal;
};
constexpr HandVars kHands[] = {
    {mo_Hand1Effector, VarOf<float>(kVars, "mf_Hand1Contact"), VarOf<MATH_Vector>(kVars, "mv_Hand1Offset"),
     VarOf<MATH_Vector>(kVars, "mv_Hand1OffsetStart"), VarOf<MATH_Vector>(kVars, "mv_HandOffsetA1"),
     VarOf<MATH_Vector>(kVars, "mv_HandOffsetB1"), VarOf<MATH_Vector>(kVars, "mv_Hand1EdgeDir"),
     VarOf<MATH_Vector>(kVars, "mv_Hand1EdgePoint"), VarOf<MATH_Vector>(kVars, "mv_Hand1EdgeNormal")},
    {mo_Hand2Effector, VarOf<float>(kVars, "mf_Hand2Contact"), VarOf<MATH_Vector>(kVars, "mv_Hand2Offset"),
     VarOf<MATH_Vector>(kVars, "mv_Hand2OffsetStart"), VarOf<MATH_Vector>(kVars, "mv_HandOffsetA2"),
     VarOf<MATH_Vector>(kVars, "mv_HandOffsetB2"), VarOf<MATH_Vector>(kVars, "mv_Hand2EdgeDir"),
     VarOf<MATH_Vector>(kVars, "mv_Hand2EdgePoint"), VarOf<MATH_Vector>(kVars, "mv_Hand2EdgeNormal")},
};

constexpr float kContactReach = 0.03f;
constexpr MATH_Vector kWorldZ{0.0f, 0.0f, 1.0f};

bool HasAny(std::int32_t flags, std::int32_t group)
{
    return (flags & group) != 0;
}

// The player's frame and what every hand of one update shares.
struct HandplacementFrame
{
    AI_Instance* instance;
    OBJ_GameObject* player;
    MATH_Vector position;
    MATH_Vector x;
    MATH_Vector sight;
    MATH_Vector z;
    float step; // frame time times the blend rate
};

// The player's matrix: its second row is the negated sight.
MATH_Vector ToWorld(const HandplacementFrame& f, const MATH_Vector& local)
{
    return COL_Add(COL_Add(COL_Mul(f.x, local.x), COL_Mul(f.sight, -local.y)), COL_Mul(f.z, local.z));
}

// The grip of the hand on this kind of edge, lowered for the edges gripped from below.
MATH_Vector Grip(const HandplacementFrame& f, const HandVars& hand)
{
    const std::int32_t flags = Get(f.instance, mi_EdgeFlags);
    // 0x400 is in this group and in the 0x80400 test below, so such an edge takes grip A and the
    // 0.15 shift as well.
    MATH_Vector grip = Get(f.instance, HasAny(flags, 0x442403) ? hand.gripA : hand.gripB);
    if (HasAny(flags, 0x80400))
    {
        // Local y runs against the sight, so taking 0.15 off moves the world grip 0.15 forward.
        // PlaceOnEdge subtracts the grip from the edge point, which puts the hand target 0.15
        // further back.
        grip.y -= 0.15f;
    }
    else if (HasAny(flags, 0x1000))
    {
        grip.y -= 0.045f;
    }
    return grip;
}

// The point of the line through the player along his X axis that lies in the plane through p normal to X.
MATH_Vector OnTheShoulderLine(const HandplacementFrame& f, const MATH_Vector& p)
{
    return COL_Add(f.position, COL_Mul(f.x, COL_Dot(COL_Sub(p, f.position), f.x)));
}

void PlaceOnEdge(const HandplacementFrame& f, const HandVars& hand)
{
    OBJ_GameObject* effector = ObjectOf(Get(f.instance, hand.effector));
    const MATH_Vector grip = ToWorld(f, Grip(f, hand));
    const MATH_Vector edge = Get(f.instance, hand.edgeDir);
    MATH_Vector direction{};
    AI_Vec_Normalize(&edge, &direction);
    // An edge may be stored running either way. Pointing it to the player's +X side keeps the roll
    // below under a quarter turn instead of flipping the hand over.
    if (COL_Dot(direction, f.x) < 0.0f)
    {
        direction = COL_Mul(direction, -1.0f);
    }
    MATH_Vector animated{};
    AI_Mdf_Type25GetVector(effector, &animated);
    animated = COL_Add(animated, grip);
    const MATH_Vector centre = OnTheShoulderLine(f, Get(f.instance, mv_HangPoint));
    // Both points lie on the same line along X, so this measures sideways distance only; height
    // and depth do not count.
    const bool onEdge = COL_Length(COL_Sub(OnTheShoulderLine(f, animated), centre)) <= kContactReach;
    float contact = Get(f.instance, hand.contact);
    // Clamping to 0 before the step makes a change of side start afresh: with a step of 0.1, a
    // contact of 1.0 that loses the edge becomes -0.1, not 0.9.
    contact =
        onEdge ? std::min(std::max(contact, 0.0f) + f.step, 1.0f) : std::max(std::min(contact, 0.0f) - f.step, -1.0f);
    Set(f.instance, hand.contact, contact);
    if (effector)
    {
        const MATH_Vector normal = Get(f.instance, hand.edgeNormal);
        const MATH_Vector away = COL_Mul(normal, -1.0f);
        // The hand first turns about the vertical from the player's sight to the direction into
        // the wall, then rolls about the edge normal until its X follows the edge's slope.
        AI_Obj_RotateGlobalZ(effector, AI_Vec_SignedAngle(&f.sight, &away, &kWorldZ));
        AI_Obj_RotateGlobalX(effector, AI_Vec_SignedAngle(&f.x, &direction, &normal));
    }
    const MATH_Vector onTheEdge = COL_Sub(Get(f.instance, hand.edgePoint), grip);
    MATH_Vector placed{};
    // The sign picks the starting end of the blend: 0.1 lies a tenth of the way onto the edge,
    // while -0.1 is still nine tenths on it. Leaving after full contact therefore begins at the
    // edge point without a jump.
    if (contact > 0.0f)
    {
        AI_Vec_Lerp(&animated, &onTheEdge, contact, &placed);
    }
    else
    {
        AI_Vec_Lerp(&onTheEdge, &animated, -contact, &placed);
    }
    AI_Mdf_Type25PlaceEnd(effector, placed);
}

// Back to the animation: from the offset the hand had when placement ended toward where it is now.
void HandplacementBlendBack(const HandplacementFrame& f, const HandVars& hand, float blend)
{
    OBJ_GameObject* effector = ObjectOf(Get(f.instance, hand.effector));
    if (!effector)
    {
        return;
    }
    const MATH_Vector start = Get(f.instance, hand.offsetStart);
    // Both ends of the blend are relative to the player, so the hand travels along with him if he
    // moves while it runs.
    const MATH_Vector now = COL_Sub(PositionOf(effector), f.position);
    MATH_Vector offset{};
    AI_Vec_Lerp(&start, &now, blend, &offset);
    AI_Mdf_Type25PlaceEnd(effector, COL_Add(f.position, offset));
}
} // namespace

void fn_SetHandPlacementMode(ObjRef actor, std::int32_t mode, float rate)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Asking for the current mode again must not restart the blend, so callers may repeat the
    // request each frame.
    if (!instance || !Get(instance, mb_HandPlacementOn) || Get(instance, mi_HandPlacementMode) == mode)
    {
        return;
    }
    Set(instance, mi_HandPlacementMode, mode);
    for (const HandVars& hand : kHands)
    {
        // The offset recorded by the last update becomes the start of the blend back, and contact
        // returns to 0 so that the next grip builds up from nothing.
        Set(instance, hand.offsetStart, Get(instance, hand.offset));
        Set(instance, hand.contact, 0.0f);
    }
    // A rate of 2 finishes the blend in half a second. Without a positive rate the blend is
    // already complete, so mode 0 leaves the hands to the animation at once; the rate is still set
    // to 1 because the contact steps of mode 1 use it too.
    Set(instance, mf_HandBlendRate, rate > 0.0f ? rate : 1.0f);
    Set(instance, mf_HandBlend, rate > 0.0f ? 0.0f : 1.0f);
}

void fn_UpdateHandPlacement(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    // The hang behaviour resets this marker on every run, so placement needs it set again before
    // this call. Returning here also leaves the blend and the recorded offsets as they were.
    if (!instance || Get(instance, mf_HangMarker) == kNoHangPoint)
    {
        return;
    }
    const float rate = Get(instance, mf_HandBlendRate);
    HandplacementFrame f{instance, player, PositionOf(player), {}, {}, {}, AI_Time_GetFrameTime() * rate};
    AI_Obj_GetWorldAxisX(player, &f.x);
    AI_Obj_GetSight(player, &f.sight);
    AI_Obj_GetWorldAxisZ(player, &f.z);
    float blend = Get(instance, mf_HandBlend);
    if (blend < 1.0f)
    {
        // The frame that reaches 1 no longer passes the mode 0 test below, so from then on the
        // effectors are not touched and the animation has the hands.
        blend = std::min(blend + f.step, 1.0f);
        Set(instance, mf_HandBlend, blend);
    }
    const std::int32_t mode = Get(instance, mi_HandPlacementMode);
    for (const HandVars& hand : kHands)
    {
        if (mode == 1)
        {
            PlaceOnEdge(f, hand);
        }
        else if (mode == 0 && blend < 1.0f)
        {
            HandplacementBlendBack(f, hand, blend);
        }
    }
    // This runs after both hands are placed and in every mode, so a later mode change blends from
    // where the hands really ended up.
    for (const HandVars& hand : kHands)
    {
        if (OBJ_GameObject* effector = ObjectOf(Get(instance, hand.effector)))
        {
            Set(instance, hand.offset, COL_Sub(PositionOf(effector), f.position));
        }
    }
}

void fn_SetHangTypeFromFlags(ObjRef actor, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    std::int32_t type = 0;
    // The groups are tested in order and the first match wins. The equality tests ask for a flag
    // standing alone: 0x400 gives type 4, but 0x401 and 0x80400 give 1; 0x80000 gives 8, but
    // 0x80004 gives 2; 0x41000 gives 16 because 0x1000 is tested before 0x40000.
    if (HasAny(flags, 0x402403))
    {
        type = flags == 0x400 || flags == 0x400000 ? 4 : 1;
    }
    else if (HasAny(flags, 0xBC00C))
    {
        type = flags == 0x80000 ? 8 : 2;
    }
    else if (HasAny(flags, 0x1000))
    {
        type = 16;
    }
    else if (HasAny(flags, 0x40000))
    {
        type = 32;
    }
    else
    {
        // Flags outside every group, 0 included, are only reported, and the hang type set up
        // earlier stays in force.
        Diag_Hook("Invalid hang type", {static_cast<float>(flags)});
        return;
    }
    fn_SetupHangType(actor, type);
}

} // namespace scripts::Talvan
