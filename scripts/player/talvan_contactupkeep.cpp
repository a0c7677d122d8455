// The contact upkeep: a player hanging from a moving carrier is hurt when a wall squeezes his hands off
// their edge, and a pushed block is carried along in front of him, placed off the face he pushes.
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_traps_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_hangedges.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr auto mv_Hand1EdgePoint = VarOf<MATH_Vector>(kVars, "mv_Hand1EdgePoint");
constexpr auto mv_Hand2EdgePoint = VarOf<MATH_Vector>(kVars, "mv_Hand2EdgePoint");
constexpr auto mv_Hand1EdgeDir = VarOf<MATH_Vector>(kVars, "mv_Hand1EdgeDir");
constexpr auto mv_Hand2EdgeDir = VarOf<MATH_Vector>(kVars, "mv_Hand2EdgeDir");
constexpr auto mv_Hand1EdgeNormal = VarOf<MATH_Vector>(kVars, "mv_Hand1EdgeNormal");
constexpr auto mv_Hand2EdgeNormal = VarOf<MATH_Vector>(kVars, "mv_Hand2EdgeNormal");

constexpr std::int32_t kContactupkeepHanging = 7;
constexpr std::int32_t kPushPullState = 25;
constexpr std::int32_t kPushBlock = 1;
constexpr std::int32_t kContactupkeepWallReport = 128;
// How far a hand may be from its edge point, measured along the edge, on a carrier of the IO_Traps
// model.
constexpr float kTrapEdgeSlack = 0.1f;
// How far the player may have moved sideways since mv_LastPos on a carrier of another model.
constexpr float kSideSlack = 0.05f;
constexpr float kSqueezeDamage = 10.0f;
constexpr std::int32_t kSqueezed = 2;
constexpr std::int32_t kSlot = 0;
constexpr std::int32_t kContactupkeepLineHit = 1;
constexpr std::int32_t kBlockFaces = 0x100100;
constexpr float kOffTheFace = 0.6f;

KeyCache<1>& ContactupkeepKeys()
{
    static KeyCache<1> cache({{type::Function, kPushPullKey}});
    cache.Refresh();
    return cache;
}

// The comparison is exact, without a tolerance, so the smallest difference in one component counts
// as a change.
bool SameVector(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

struct Upkeep
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
};

// Whether the squeeze applies: moved since the last frame, on a flagged carrier, moving, touching a wall
// that is not the carrier, hanging.
bool Squeezable(const Upkeep& u, OBJ_GameObject* father)
{
    // A player at exactly his last position cannot have been pushed, so the carrier and wall
    // checks are not needed.
    if (SameVector(PositionOf(u.player), Get(u.instance, mv_LastPos)))
    {
        return false;
    }
    std::int32_t onCarrier = 0;
    fnb_IsOnCarrier(u.actor, &onCarrier);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(u.player, &speed);
    if (!onCarrier || IsZero(speed) || !AI_Col_HasReport(u.player, kContactupkeepWallReport))
    {
        return false;
    }
    OBJ_GameObject* wall = AI_Col_GetReportOtherObject(u.player, kContactupkeepWallReport);
    // A hanging player may well touch his own carrier, so a report against the father does not
    // count as a wall.
    return wall && wall != father && Get(u.instance, mi_State) == kContactupkeepHanging;
}

// Decides by the carrier's model. On a trap, the hand on the side he moved to is measured against
// its edge; on other carriers the sideways movement alone decides. It relies on mv_LastPos still
// holding the earlier position.
bool Squeezed(const Upkeep& u, OBJ_GameObject* father)
{
    const MATH_Vector moved = COL_Sub(PositionOf(u.player), Get(u.instance, mv_LastPos));
    MATH_Vector side{};
    AI_Obj_GetWorldAxisX(u.player, &side);
    // Only the part of the movement along the player's own X axis counts. With that axis at (1, 0,
    // 0), a move of (0.03, 0.4, 0) gives 0.03, which is within the slack of 0.05.
    const float x = COL_Dot(moved, side);
    if (!IsOfModel(InstanceOf(RefOf(father)), IO_Traps::kModel))
    {
        return std::fabs(x) > kSideSlack;
    }
    // Movement towards positive X checks hand 1; negative or no sideways movement checks hand 2.
    const bool first = x > 0.0f;
    OBJ_GameObject* hand = ObjectOf(Get(u.instance, first ? mo_Hand1Effector : mo_Hand2Effector));
    const MATH_Vector point = Get(u.instance, first ? mv_Hand1EdgePoint : mv_Hand2EdgePoint);
    MATH_Vector along = Get(u.instance, first ? mv_Hand1EdgeDir : mv_Hand2EdgeDir);
    AI_Vec_Normalize(&along, &along);
    // Projecting on the edge direction leaves out the distance away from the edge, and that
    // direction must have length 1 for the slack to be a distance. An offset of (0.3, 0.05, 0)
    // along (0, 1, 0) gives 0.05.
    const float h = std::fabs(COL_Dot(COL_Sub(point, PositionOf(hand)), along));
    // Differing edge normals mean that the hands are no longer on edges facing the same way, which
    // counts as squeezed at any distance.
    return h > kTrapEdgeSlack || !SameVector(Get(u.instance, mv_Hand1EdgeNormal), Get(u.instance, mv_Hand2EdgeNormal));
}

// The block pushed stays off the face the player pushes, at his height, carried by him.
int FollowBlock(const Upkeep& u)
{
    const MATH_Vector at = PositionOf(u.player);
    std::int32_t hit = -1;
    if (AI_Col_QueryVolumeAlongAxes(u.player, kSlot, {0.0f, 0.0f, 0.75f}, 1.0f, 0.5f) != 0)
    {
        hit = AI_Col_FindNearestQueryHit(kSlot, at, kContactupkeepLineHit, kBlockFaces);
    }
    // With no block face found in front of him there is nothing to place the player against, so
    // the push is aborted.
    if (hit == -1)
    {
        fn_AbortPushPull(u.actor);
        return kGoOn;
    }
    MATH_Vector p0{}, p1{}, n{};
    AI_Col_GetQueryHitPoint(kSlot, hit, 0, &p0);
    AI_Col_GetQueryHitPoint(kSlot, hit, 1, &p1);
    AI_Col_GetQueryHitNormal(kSlot, hit, &n);
    // For end points (0, 0, 0) and (2, 0, 0) and normal (0, 1, 0), the middle is (1, 0, 0) and the
    // player's place is (1, 0.6, 0), before his own height replaces the z.
    const MATH_Vector middle = COL_Add(p0, COL_Mul(COL_Sub(p1, p0), 0.5f));
    MATH_Vector q = COL_Add(middle, COL_Mul(n, kOffTheFace));
    q.z = at.z;
    OBJ_GameObject* block = ObjectOf(Get(u.instance, mo_HangObject));
    if (block)
    {
        // An attached block would move along with the player and the distance to its face would
        // never be corrected. It is therefore detached first, and attached again once he stands at
        // the new place.
        AI_Obj_DetachFromFather(block);
    }
    AI_Obj_SetPosition(u.player, q);
    if (block)
    {
        AI_Obj_AttachToFather(block, u.player);
    }
    return StopTrack();
}
} // namespace

// The squeeze is looked at first, and a frame in which it applies ends there whether or not the
// player is hurt. The push is handled only in the remaining frames.
int bhv_ContactUpkeep()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    const Upkeep u{actor, frame.instance(), frame.object()};
    if (!u.instance || !u.player)
    {
        return kGoOn;
    }
    OBJ_GameObject* father = AI_Obj_GetFather(u.player);
    if (Squeezable(u, father))
    {
        if (Get(u.instance, mf_HangMarker) != kNoHangPoint && Squeezed(u, father))
        {
            // The cause is stored before the damage, so it is already in place while
            // fn_Hurt_InHang runs.
            Set(u.instance, mi_DeathCause, kSqueezed);
            fn_Hurt_InHang(actor, kSqueezeDamage);
        }
        return StopTrack();
    }
    // The state alone is not enough: the push-pull function must also be running on track 2, and
    // the contact must be a block.
    if (Get(u.instance, mi_State) == kPushPullState && AI_Flow_IsTrackFunction(2, ContactupkeepKeys().Function(0)) &&
        Get(u.instance, mi_PushPullType) == kPushBlock)
    {
        return FollowBlock(u);
    }
    return StopTrack();
}

} // namespace scripts::Talvan
