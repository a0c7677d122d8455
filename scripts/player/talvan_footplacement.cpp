// Foot placement: the two foot effectors (each the end of a type-25 two-bone chain) laid on the ground under
// the animated feet, turned to the slope, the pelvis lowered by the height between the feet, footprints
// where asked; or, in mode 0, blended back to the animation. The mode setter restarts the blend.
#include "scripts/player/talvan_footplacement.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiik.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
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
// In mode 1 each update finds the ground under both feet, moves the pelvis and the effectors, and
// stores where they ended up. In mode 0 it leads them from those stored offsets back to the
// animated pose. fn_SetFootPlacementMode links the two by copying the offsets as the start of a
// blend and restarting the timing. Offsets are relative to the player's position, so a blend
// follows a moving player. Probe and ground values persist between updates, which lets a resting
// foot reuse its last ray.
constexpr std::uint32_t kFootprintKey = 0x3300014A;
constexpr std::int32_t kFootplacementLastRayHit = 0xFFFF;
constexpr std::int32_t kNoAlignMaterialBit = 1 << 22;
constexpr float kRecastDistanceSq = 0.0001f;
// This height and the next are compared with the distance between the ground and the player's
// position, not the foot. From 0.45 to 0.8 a foot is not grounded but its contact fades gradually;
// above 0.8 it is released at once.
constexpr float kGroundedHeight = 0.45f;
constexpr float kReleaseHeight = 0.8f;
constexpr float kAlignReach = 0.05f;
constexpr float kContactRate = 10.0f;
constexpr MATH_Vector kDownRay{0.0f, 0.0f, -2.0f};

constexpr auto mb_FootPlacementOn = VarOf<std::int32_t>(kVars, "mb_FootPlacementOn");
constexpr auto mi_FootPlacementMode = VarOf<std::int32_t>(kVars, "mi_FootPlacementMode");
constexpr auto mf_FootPlacementDelay = VarOf<float>(kVars, "mf_FootPlacementDelay");
constexpr auto mf_FootPlacementStart = VarOf<float>(kVars, "mf_FootPlacementStart");
constexpr auto mf_FootBlendRate = VarOf<float>(kVars, "mf_FootBlendRate");
constexpr auto mf_FootBlend = VarOf<float>(kVars, "mf_FootBlend");
constexpr auto mv_PelvisOffset = VarOf<MATH_Vector>(kVars, "mv_PelvisOffset");
constexpr auto mv_PelvisOffsetStart = VarOf<MATH_Vector>(kVars, "mv_PelvisOffsetStart");
constexpr auto mv_PelvisDrop = VarOf<MATH_Vector>(kVars, "mv_PelvisDrop");
constexpr auto mv_FootProbeOffset = VarOf<MATH_Vector>(kVars, "mv_FootProbeOffset");
constexpr auto kFootplacementFootprintRequest = VarOf<std::int32_t>(kVars, "mi_FootprintRequest");

// The variables of one foot.
struct Foot
{
    Var<std::uint32_t> effector;
    // Runs from -1 to 1: above 0 the foot goes from the animated to the placed point, below 0 from
    // the placed to the animated one.
    Var<float> contact;
    Var<MATH_Vector> offset;
    Var<MATH_Vector> offsetStart;
    Var<MATH_Vector> probePoint;
    // Zero stands for no ground found.
    Var<MATH_Vector> groundPoint;
    Var<MATH_Vector> groundNormal;
    Var<std::int32_t> noAlign;
    std::int32_t footprintOption;
};
constexpr Foot kFeet[] = {
    {VarOf<std::uint32_t>(kVars, "mo_Foot1Effector"), VarOf<float>(kVars, "mf_Foot1Contact"),
     VarOf<MATH_Vector>(kVars, "mv_Foot1Offset"), VarOf<MATH_Vector>(kVars, "mv_Foot1OffsetStart"),
     VarOf<MATH_Vector>(kVars, "mv_Foot1ProbePoint"), VarOf<MATH_Vector>(kVars, "mv_Foot1GroundPoint"),
     VarOf<MATH_Vector>(kVars, "mv_Foot1GroundNormal"), VarOf<std::int32_t>(kVars, "mb_Foot1NoAlign"), 0},
    {VarOf<std::uint32_t>(kVars, "mo_Foot2Effector"), VarOf<float>(kVars, "mf_Foot2Contact"),
     VarOf<MATH_Vector>(kVars, "mv_Foot2Offset"), VarOf<MATH_Vector>(kVars, "mv_Foot2OffsetStart"),
     VarOf<MATH_Vector>(kVars, "mv_Foot2ProbePoint"), VarOf<MATH_Vector>(kVars, "mv_Foot2GroundPoint"),
     VarOf<MATH_Vector>(kVars, "mv_Foot2GroundNormal"), VarOf<std::int32_t>(kVars, "mb_Foot2NoAlign"), 16},
};

struct Placement
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    MATH_Vector position;
    float dt;
};

// What the ground pass found for one foot this frame.
struct FootResult
{
    MATH_Vector animated;
    MATH_Vector placed;
    bool grounded;
};

// The effector turned about its own Z axis so that its foot lies along the slope.
void AlignToSlope(OBJ_GameObject* effector, const MATH_Vector& normal)
{
    MATH_Vector x{};
    MATH_Vector z{};
    MATH_Vector sight{};
    AI_Obj_GetWorldAxisX(effector, &x);
    AI_Obj_GetWorldAxisZ(effector, &z);
    AI_Obj_GetSight(effector, &sight);
    // Taking out the part along the normal leaves the direction within the slope: sight (0, 0.8,
    // -0.6) with normal (0, 0, 1) gives (0, 0.8, 0). The cross product below is at right angles to
    // z, as x is, so the angle between them is a pure turn about z.
    const MATH_Vector onGround = COL_Sub(sight, COL_Mul(normal, COL_Dot(sight, normal)));
    const MATH_Vector wanted = COL_Cross(onGround, z);
    const MATH_Vector from = COL_Mul(x, -1.0f);
    AI_Obj_RotateLocalZ(effector, AI_Vec_SignedAngle(&from, &wanted, &z));
}

FootResult GroundFoot(const Placement& p, const Foot& foot)
{
    OBJ_GameObject* effector = ObjectOf(Get(p.instance, foot.effector));
    FootResult result{};
    AI_Mdf_Type25GetVector(effector, &result.animated);
    result.placed = result.animated;
    const MATH_Vector probeOffset = Get(p.instance, mv_FootProbeOffset);
    MATH_Vector offset{};
    AI_Obj_DirToWorld(effector, &probeOffset, &offset);
    // Raised along Z so that the downward ray can also find ground higher than the animated foot.
    MATH_Vector probe = COL_Add(COL_Add(result.animated, MATH_ZAxis), offset);
    if (Get(p.instance, mi_State) == state::Stance15)
    {
        MATH_Vector x{};
        AI_Obj_GetWorldAxisX(p.player, &x);
        // Removes the probe's distance from the player along the player's X axis, so in this state
        // both feet probe in one plane through the player's position.
        probe = COL_Sub(probe, COL_Mul(x, COL_Dot(COL_Sub(probe, p.position), x)));
    }
    const MATH_Vector cached = Get(p.instance, foot.probePoint);
    // Casts again only when the probe has moved more than 0.01, the root of the limit. Until then
    // the stored result is reused, even a miss, which is stored as zero vectors and read below as
    // no ground.
    if (IsZero(cached) || COL_LengthSq(COL_Sub(probe, cached)) > kRecastDistanceSq)
    {
        Set(p.instance, foot.probePoint, probe);
        MATH_Vector point{};
        MATH_Vector normal{};
        std::int32_t noAlign = 0;
        if (FilteredRay(p.player, probe, kDownRay))
        {
            noAlign = (AI_Col_GetReportMaterialFlags(p.player, kFootplacementLastRayHit) & kNoAlignMaterialBit) != 0;
            AI_Col_GetLastHitPoint(p.player, &point);
            AI_Col_GetLastHitNormal(p.player, &normal);
        }
        Set(p.instance, foot.noAlign, noAlign);
        Set(p.instance, foot.groundPoint, point);
        Set(p.instance, foot.groundNormal, normal);
    }
    const MATH_Vector ground = Get(p.instance, foot.groundPoint);
    if (IsZero(ground))
    {
        return result;
    }
    // Keeps the foot's animated height above the player but counts it from the ground: foot 10.12,
    // player 10.0 and ground 10.3 give 10.42.
    result.placed.z = result.animated.z - p.position.z + ground.z;
    const float d = std::fabs(ground.z - p.position.z);
    if (d < kGroundedHeight)
    {
        result.grounded = true;
        // Only a foot that the animation brings within 0.05 of the ground point is turned, so a
        // lifted foot keeps its animated angle.
        if (!Get(p.instance, foot.noAlign) &&
            COL_Length(COL_Sub(COL_Add(result.animated, offset), ground)) < kAlignReach)
        {
            AlignToSlope(effector, Get(p.instance, foot.groundNormal));
        }
    }
    else if (d > kReleaseHeight)
    {
        // PlaceFeet keeps an ungrounded foot at -1, which puts it on the animated point in this
        // same update.
        Set(p.instance, foot.contact, -1.0f);
    }
    return result;
}

void LowerPelvis(const Placement& p, const FootResult (&feet)[2])
{
    // A foot without ground counts as standing at the player's position. With neither grounded the
    // points are equal, and the test below avoids dividing by a zero length.
    const MATH_Vector a = feet[0].grounded ? Get(p.instance, kFeet[0].groundPoint) : p.position;
    const MATH_Vector b = feet[1].grounded ? Get(p.instance, kFeet[1].groundPoint) : p.position;
    float slope = 0.0f;
    if (a.x != b.x || a.y != b.y || a.z != b.z)
    {
        const MATH_Vector ab = COL_Sub(a, b);
        // Points 0.3 apart in height and 0.4 apart on the level give 0.3 / 0.5 = 0.6, a target
        // drop of 0.3. At a frame time of 0.02 the stored drop goes a fifth of the way, from 0 to
        // 0.06.
        slope = std::fabs(ab.z / COL_Length(ab));
    }
    const MATH_Vector drop =
        Lerp(Get(p.instance, mv_PelvisDrop), {0.0f, 0.0f, 0.5f * slope}, std::clamp(p.dt * 10.0f, 0.0f, 1.0f));
    Set(p.instance, mv_PelvisDrop, drop);
    if (OBJ_GameObject* pelvis = ObjectOf(Get(p.instance, mo_PelvisObject)))
    {
        AI_Obj_SetPosition(pelvis, COL_Sub(PositionOf(pelvis), drop));
    }
}

void PlaceFeet(const Placement& p, const FootResult (&feet)[2])
{
    for (std::size_t k = 0; k < 2; ++k)
    {
        const Foot& foot = kFeet[k];
        float c = Get(p.instance, foot.contact);
        // A change of grounded state starts again from 0, since the inner clamp drops the other
        // sign. A fully placed foot therefore starts its release from the placed point without a
        // jump. At a frame time of 0.02 each step is 0.2, so a full blend takes five updates.
        c = feet[k].grounded ? std::min(std::max(c, 0.0f) + p.dt * kContactRate, 1.0f)
                             : std::max(std::min(c, 0.0f) - p.dt * kContactRate, -1.0f);
        Set(p.instance, foot.contact, c);
        const MATH_Vector target =
            c > 0.0f ? Lerp(feet[k].animated, feet[k].placed, c) : Lerp(feet[k].placed, feet[k].animated, -c);
        AI_Mdf_Type25PlaceEnd(ObjectOf(Get(p.instance, foot.effector)), target);
    }
}

void StoreOffsets(const Placement& p)
{
    if (OBJ_GameObject* pelvis = ObjectOf(Get(p.instance, mo_PelvisObject)))
    {
        Set(p.instance, mv_PelvisOffset, COL_Sub(PositionOf(pelvis), p.position));
    }
    for (const Foot& foot : kFeet)
    {
        if (OBJ_GameObject* effector = ObjectOf(Get(p.instance, foot.effector)))
        {
            Set(p.instance, foot.offset, COL_Sub(PositionOf(effector), p.position));
        }
    }
}

void LeaveFootprints(const Placement& p)
{
    static KeyCache<1> generator({{type::Object, kFootprintKey}});
    generator.Refresh();
    // Bit 0 asks for the first foot and bit 1 for the second, so 3 asks for both. The request is
    // not cleared here: each mode 1 update that finds a bit set adds another print.
    const std::int32_t request = Get(p.instance, kFootplacementFootprintRequest);
    for (std::size_t k = 0; k < 2; ++k)
    {
        const Foot& foot = kFeet[k];
        OBJ_GameObject* effector = ObjectOf(Get(p.instance, foot.effector));
        if ((request & (1 << k)) == 0 || !effector)
        {
            continue;
        }
        const MATH_Vector normal = Get(p.instance, foot.groundNormal);
        MATH_Vector sight{};
        AI_Obj_GetSight(effector, &sight);
        const MATH_Vector forward = COL_Sub(sight, COL_Mul(normal, COL_Dot(sight, normal)));
        const MATH_Vector side = COL_Cross(forward, normal);
        const MATH_Vector heel{0.0f, 0.1f, 0.0f};
        MATH_Vector at{};
        AI_Obj_PointToWorld(effector, &heel, &at);
        at.z = Get(p.instance, foot.groundPoint).z + 0.005f;
        AI_PartGen_AddEntryEx(generator.Object(0), at, side, forward, normal, foot.footprintOption);
    }
}

// Mode 0: each foot and the pelvis from its snapshot toward where the animation puts it.
void BlendBack(const Placement& p, float blend)
{
    if (OBJ_GameObject* pelvis = ObjectOf(Get(p.instance, mo_PelvisObject)))
    {
        // A start height of 0.8 and an animated height of 1.0 give 0.85 at blend 0.25.
        const MATH_Vector offset =
            Lerp(Get(p.instance, mv_PelvisOffsetStart), COL_Sub(PositionOf(pelvis), p.position), blend);
        Set(p.instance, mv_PelvisDrop, COL_Mul(offset, -1.0f));
        AI_Obj_SetPosition(pelvis, COL_Add(p.position, offset));
    }
    for (const Foot& foot : kFeet)
    {
        if (OBJ_GameObject* effector = ObjectOf(Get(p.instance, foot.effector)))
        {
            const MATH_Vector offset =
                Lerp(Get(p.instance, foot.offsetStart), COL_Sub(PositionOf(effector), p.position), blend);
            AI_Mdf_Type25PlaceEnd(effector, COL_Add(p.position, offset));
        }
    }
}
} // namespace

void fn_SetFootPlacementMode(ObjRef actor, std::int32_t mode, float rate, float delay)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Asking again for the current mode must not restart a running blend, so it changes nothing.
    if (!Get(instance, mb_FootPlacementOn) || mode == Get(instance, mi_FootPlacementMode))
    {
        return;
    }
    Set(instance, mi_FootPlacementMode, mode);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_FootPlacementStart, now);
    Set(instance, mf_FootPlacementDelay, delay);
    // StoreOffsets wrote these in mode 1, so they hold the placed pose from which the way back
    // starts.
    Set(instance, mv_PelvisOffsetStart, Get(instance, mv_PelvisOffset));
    for (const Foot& foot : kFeet)
    {
        Set(instance, foot.offsetStart, Get(instance, foot.offset));
        Set(instance, foot.contact, 0.0f);
    }
    // A rate of 4 takes the blend from 0 to 1 over 0.25 of frame time. Without a positive rate it
    // starts at 1, so in mode 0 the update places nothing and the animation takes over at once.
    const bool blended = rate > 0.0f;
    Set(instance, mf_FootBlendRate, blended ? rate : 1.0f);
    Set(instance, mf_FootBlend, blended ? 0.0f : 1.0f);
}

void fn_UpdateFootPlacement(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    const std::int32_t mode = Get(instance, mi_FootPlacementMode);
    // Only mode 1 waits for the delay; until it is over nothing is placed and the blend does not
    // advance.
    if (mode == 1)
    {
        std::int32_t elapsed = 0;
        fn_IsRealTimeElapsed(actor, &elapsed, Get(instance, mf_FootPlacementStart),
                             Get(instance, mf_FootPlacementDelay));
        if (!elapsed)
        {
            return;
        }
    }
    const Placement p{actor, instance, frame.object(), PositionOf(frame.object()), AI_Time_GetFrameTime()};
    float blend = Get(instance, mf_FootBlend);
    const bool blending = blend < 1.0f;
    if (blending)
    {
        blend = std::min(blend + p.dt * Get(instance, mf_FootBlendRate), 1.0f);
        Set(instance, mf_FootBlend, blend);
    }
    if (mode == 1)
    {
        // GroundFoot comes first because the later steps use its results and the ground values it
        // stores. The offsets are stored after the pelvis and feet have moved, so that a switch to
        // mode 0 starts from the placed pose.
        const FootResult feet[2] = {GroundFoot(p, kFeet[0]), GroundFoot(p, kFeet[1])};
        LowerPelvis(p, feet);
        PlaceFeet(p, feet);
        StoreOffsets(p);
        LeaveFootprints(p);
    }
    else if (mode == 0 && blending)
    {
        // The frame the blend reaches 1 still places everything where the animation puts it.
        BlendBack(p, blend);
    }
}

} // namespace scripts::Talvan
