// Stepping onto a beam or a walkable edge at the player's feet while the stick walks the player along it:
// one orient step onto the beam that ends in the beam walk, or onto the edge's first point that ends in
// the thin-edge walk.
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// The union of kBeams and kWalkableEdges: 0x80400 with 0x2 and 0x8 gives 0x8040a. A new kind of
// edge must be added here as well as to its own mask, or the search will not ask for it.
constexpr std::int32_t kMountable = 0x8040a;
constexpr std::int32_t kBeams = 0x80400;
constexpr std::int32_t kWalkableEdges = 0x2 | 0x8;
constexpr float kMaxAngle = 1.39624f; // 80 degrees
const MATH_Vector kBeammountUp{0.0f, 0.0f, 1.0f};

// Index 0 is the beam walk and index 1 the wall run; the two branches of bhv_MountBeamOrEdge fetch
// them by these numbers.
KeyCache<2>& Behaviours()
{
    static KeyCache<2> cache({{type::Function, kBeamWalkKey}, {type::Function, kWallRunKey}});
    cache.Refresh();
    return cache;
}

// Whether the edge runs within 80 degrees of the sight.
bool Along(const MATH_Vector& sight, const MATH_Vector& d)
{
    // The dot product is clamped because rounding can push it just past 1, where acos gives no
    // number and a well-aligned edge would fail the comparison. The direction d must already have
    // unit length. The limit lies at a dot product of about 0.174.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, COL_Dot(Unit(sight), d)))) < kMaxAngle;
}

} // namespace

int bhv_MountBeamOrEdge()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    // A missing instance or a weak stick stops the track, whereas finding no suitable edge further
    // down answers kGoOn.
    if (!instance || Get(instance, mf_StickStrength) < 0.25f)
    {
        return StopTrack();
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    AI_Col_QuerySphereLocal(player, 0, {}, 0.8f);
    const std::int32_t hit = AI_Col_FindNearestQueryHit(0, position, 1, kMountable);
    if (hit < 0)
    {
        return kGoOn;
    }
    const std::int32_t flags = AI_Col_GetQueryHitInfo(0, hit);
    MATH_Vector p0{};
    AI_Col_GetQueryHitPoint(0, hit, 0, &p0);
    // Orienting needs a direction, so p0 is read once beforehand to get one. Both points are
    // fetched after it, since the orientation can exchange the ends and the first p0 may then be
    // the wrong one.
    AI_Col_OrientQueryHit(0, hit, COL_Sub(p0, position));
    MATH_Vector normal{};
    MATH_Vector p1{};
    AI_Col_GetQueryHitNormal(0, hit, &normal);
    AI_Col_GetQueryHitPoint(0, hit, 0, &p0);
    AI_Col_GetQueryHitPoint(0, hit, 1, &p1);
    const MATH_Vector d = Unit(COL_Sub(p1, p0));
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    // The test is signed: an edge whose direction points back toward the player's rear is refused,
    // not reversed.
    if (!Along(sight, d))
    {
        return kGoOn;
    }
    // Beams are tested first, so a hit that carries both beam and walkable edge bits is mounted as
    // a beam.
    if (flags & kBeams)
    {
        MATH_Vector target{};
        // The target keeps 0.75 from either end, so a player 0.3 from p0 on a long beam is taken
        // to the point at 0.75.
        AI_Vec_ClosestPointOnSegmentMargin(&position, &p0, &p1, 0.75f, &target);
        Set(instance, mf_LastActionTime, RealNow(actor));
        Set(instance, mi_WallRunAction, 339);
        AI_Col_ChangeZoneMaskA(player, 0, 0x13);
        AI_Col_ChangeZoneMaskB(player, 0x20, 0);
        fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
        fn_TransitionToBhv_OrientToObject(actor, 0, target, d, kBeammountUp, 0.7f, 348, 0, Behaviours().Function(0),
                                          339);
        fn_StartOrientStep(actor, 1, 1);
        fn_PlayFigureIdle(actor, 3, 1, 3.0f);
        fn_SetState(actor, 15);
        fn_SetPlayerState(actor, 1501);
        return kGoOn;
    }
    if (!(flags & kWalkableEdges))
    {
        return kGoOn;
    }
    MATH_Vector side{};
    MATH_Vector axis = kBeammountUp;
    AI_Vec_RotateAroundAxis(&normal, &axis, 1.570796f, &side);
    // The side is the edge normal turned a quarter about the vertical. Its agreement with the
    // sight picks 215 and 219; otherwise, and at exactly 0, 214 and 220 are used.
    const bool left = COL_Dot(side, sight) > 0.0f;
    Set(instance, mf_LastActionTime, RealNow(actor));
    Set(instance, mi_WallRunAction, left ? 215 : 214);
    fn_SetState(actor, 8);
    fn_SetPlayerState(actor, 1081);
    AI_Col_ChangeZoneMaskA(player, 0, 0x13);
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    // Goes to p0 itself, not to the nearest point as on a beam, so the orientation above decides
    // which end he steps to.
    fn_TransitionToBhv_OrientToObject(actor, 0, p0, d, kBeammountUp, 0.6f, left ? 219 : 220, 0,
                                      Behaviours().Function(1), kNoAction);
    fn_StartOrientStep(actor, 0, 0);
    fn_PlayFigureIdle(actor, 4, 1, 3.0f);
    return StopTrack();
}

} // namespace scripts::Talvan
