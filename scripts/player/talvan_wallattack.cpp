// The attack launched off a wall close in front of the player: a fan of ten rays finds a wall facing him
// with a clear way to it, he jumps at it and attacks from it, or grabs the object when its surface is one
// to hold.
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_grabattack.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// This and the two fields below are looked up by name in the same kVars as those of the enemy
// vault, so both moves write the same records; the quarter is counted from 0 here too.
constexpr auto kWallattackGrabQuarter = VarOf<std::int32_t>(kVars, "mi_GrabQuarter");
constexpr auto kWallattackWallingEntryPos = VarOf<MATH_Vector>(kVars, "mv_WallingEntryPos");
constexpr auto kWallattackGrabDropRequest = VarOf<std::int32_t>(kVars, "mb_GrabDropRequest");
constexpr auto kWallattackWallAttackActions = Array2Of<std::int32_t>(kVars, "mai_WallAttackActions");

constexpr std::int32_t kWallAttackTimer = 5;
constexpr std::int32_t kRays = 10;
// The first five rays cover steps -3 to 1. The outer five count for surfaces that can be held, and
// for nothing else.
constexpr std::int32_t kInnerRays = 5;
// Six degrees in radians, so the fan reaches from 30 degrees on one side to 24 on the other.
constexpr float kRayStep = 0.1047198f;
constexpr float kRayLength = 2.0f;
constexpr float kRayHeight = 0.9f;
constexpr std::int32_t kWallattackLastRayHit = 0xFFFF;
constexpr std::int32_t kHoldSurface = 0x2;
constexpr std::int32_t kRefusedSurfaces = 0x4220;
// The cosine of 30 degrees: how far a wall may lean from the vertical. The next one is the cosine
// of 45 degrees, the limit for how far it may be turned away from the player.
constexpr float kUpright = 0.866025f;
constexpr float kFacing = 0.707107f;
constexpr float kWallattackSideOffset = 0.5f;
constexpr std::int32_t kLeapKind = 1;
constexpr std::uint32_t kWallattackFallingFlag = 0x40000000;
constexpr std::int32_t kWallZone = 8;
constexpr std::int32_t kWallAttackStep = 2201;
const MATH_Vector kWallattackUp{0.0f, 0.0f, 1.0f};

// The ray's step in the fan: -1, 0, -2, 1, -3, 2, -4, 3, -5, 4.
std::int32_t FanStep(std::int32_t i)
{
    return i % 2 == 0 ? -(i / 2) - 1 : (i - 1) / 2;
}

bool Clear(ObjRef actor, const MATH_Vector& start, const MATH_Vector& offset, ObjRef allowed, float side)
{
    std::int32_t clear = 0;
    fn_IsLineClearToObject(actor, &clear, start, offset, allowed, side);
    return clear != 0;
}

// The wall the fan found: where its ray hit, the horizontal way to it and its surface.
struct Wall
{
    MATH_Vector point;
    MATH_Vector offset;
    float length;
    OBJ_GameObject* object;
    MATH_Vector direction;
    bool holdSurface;
};

// Casts the rays in fan order and takes the first one that passes every test, which need not be
// the nearest wall. *wall is written on success alone.
bool FindWall(ObjRef actor, OBJ_GameObject* player, float angle, Wall* wall)
{
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    const MATH_Vector start = COL_Add(position, {0.0f, 0.0f, kRayHeight});
    MATH_Vector reference{};
    for (std::int32_t i = 0; i < kRays; ++i)
    {
        MATH_Vector direction = TurnedBy(sight, -(angle + static_cast<float>(FanStep(i)) * kRayStep));
        AI_Vec_Normalize(&direction, &direction);
        // The facing test below measures all rays against this first one, which lies one step
        // beside the requested angle, and not against their own directions.
        if (i == 0)
        {
            reference = direction;
        }
        OBJ_GameObject* hit = PlainRay(player, start, COL_Mul(direction, kRayLength));
        // The material here and the normal and point below belong to the player's latest ray. They
        // have to be read before Clear() is called, since that casts rays of its own.
        const std::int32_t surface = AI_Col_GetReportMaterialFlags(player, kWallattackLastRayHit);
        const bool holdSurface = (surface & kHoldSurface) != 0;
        if ((!holdSurface && i >= kInnerRays) || !hit || (surface & kRefusedSurfaces))
        {
            continue;
        }
        MATH_Vector normal{};
        AI_Col_GetLastHitNormal(player, &normal);
        MATH_Vector flat{normal.x, normal.y, 0.0f};
        AI_Vec_Normalize(&flat, &flat);
        // The dot product of the flattened and the full normal is the cosine of the wall's lean:
        // 20 degrees gives 0.94 and passes, 40 degrees gives 0.77 and fails. Writing both tests as
        // a negated "greater than" also refuses a NaN.
        if (!(COL_Dot(flat, normal) > kUpright) || !(COL_Dot(COL_Mul(reference, -1.0f), flat) > kFacing))
        {
            continue;
        }
        MATH_Vector point{};
        AI_Col_GetLastHitPoint(player, &point);
        MATH_Vector offset = COL_Sub(point, start);
        // Length and direction of the way are horizontal from here on, while point keeps the real
        // height of the hit for the grab.
        offset.z = 0.0f;
        // A surface to hold needs just the centre line free; a plain wall needs half a unit of
        // room on both sides as well.
        if (!Clear(actor, start, offset, RefOf(hit), holdSurface ? 0.0f : kWallattackSideOffset))
        {
            continue;
        }
        *wall = {point, offset, COL_Length(offset), hit, direction, holdSurface};
        return true;
    }
    return false;
}
} // namespace

// Casts one ray along offset and, if sideOffset is not zero, two parallel ones beside it. A ray is
// free when it hits nothing or hits the allowed object first. If allowed yields no object, a hit
// on anything blocks the line.
void fn_IsLineClearToObject(ObjRef actor, std::int32_t* clear, const MATH_Vector& start, const MATH_Vector& offset,
                            ObjRef allowed, float sideOffset)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    OBJ_GameObject* permitted = ObjectOf(allowed);
    const auto free = [&](const MATH_Vector& from)
    {
        OBJ_GameObject* hit = PlainRay(player, from, offset);
        return !hit || hit == permitted;
    };
    *clear = 0;
    if (!free(start))
    {
        return;
    }
    if (sideOffset == 0.0f)
    {
        *clear = 1;
        return;
    }
    // The offset turned by a quarter in the horizontal plane: for (1.5, 0, 0) and a side offset of
    // 0.5 the outer rays start 0.5 to either side in y. Only x and y enter, so a purely vertical
    // offset would give no sideways direction.
    const MATH_Vector side = ScaledTo({offset.y, -offset.x, 0.0f}, sideOffset);
    *clear = free(COL_Add(start, side)) && free(COL_Sub(start, side)) ? 1 : 0;
}

// Looks for a wall, decides between grab and attack, and from there on commits: the player is
// turned, sent into the jump, and the chosen move is started. The refusals all come before the
// first change, so *started 0 means that nothing was altered.
void fn_TryWallAttack(ObjRef actor, std::int32_t* started, std::int32_t kind, float angle,
                      std::int32_t noAttackFromNormalWall, std::int32_t noGrab)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *started = 0;
    if (!instance || AI_Time_GetTimerLeft(kWallAttackTimer) > 0.0f)
    {
        return;
    }
    Wall wall{};
    // The length is used below to scale the way, so a wall at no distance is refused along with no
    // wall at all.
    if (!FindWall(actor, player, angle, &wall) || AI_Math_IsZero(wall.length))
    {
        return;
    }
    // A surface to hold leads to a grab or to nothing: with noGrab set, or with kind 1, the test
    // below refuses it. A plain wall leads to the attack unless noAttackFromNormalWall is set.
    const bool grab = !noGrab && kind != kLeapKind && wall.holdSurface;
    if (!grab && (noAttackFromNormalWall || wall.holdSurface))
    {
        return;
    }
    fn_SetObjectTrailActivation(actor, -1, 0);
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);

    // The stick quadrant is a fallback. The ranges below are strict, so it survives just when the
    // angle lies exactly on one of their borders, such as 0.785398.
    std::int32_t side = Get(instance, mi_StickQuadrant) - 1;
    MATH_Vector jump = wall.direction;
    const float size = std::fabs(angle);
    // The ray was turned from the sight by minus the angle, and these branches turn the jump
    // direction back by the nearest quarter. For an angle of 1.4 on the middle ray, -1.4 plus
    // 1.570796 leaves him facing 0.17 off his old sight with the wall beside him, and side is 3.
    if (size < 0.785398f)
    {
        side = 0;
    }
    else if (angle > -2.356194f && angle < -0.785398f)
    {
        jump = TurnedBy(jump, -1.570796f);
        side = 2;
    }
    else if (angle > 0.785398f && angle < 2.356194f)
    {
        jump = TurnedBy(jump, 1.570796f);
        side = 3;
    }
    else if (size > 2.356194f)
    {
        jump = COL_Mul(jump, -1.0f);
        side = 1;
    }
    Set(instance, kWallattackGrabQuarter, side);
    AI_Obj_SetSightAndUp(player, jump, kWallattackUp);
    AI_Dyn_SetFlags(player, 0, kWallattackFallingFlag);

    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    // The jump aims half a unit past the point of contact, at the player's own height: a wall 1.5
    // away gives a target 2.0 away.
    const MATH_Vector target = COL_Add(position, ScaledTo(wall.offset, wall.length + 0.5f));
    AI_Dyn_JumpTo(player, &target, 0.6f);
    Set(instance, kWallattackWallingEntryPos, position);
    Set(instance, kWallattackGrabDropRequest, 0);
    Set(instance, mi_AttackSector, 0);
    if (grab)
    {
        fn_StartGrabAttack(actor, kind, side, RefOf(wall.object), wall.point);
    }
    else
    {
        static KeyCache<1> zones({{type::Object, Enemies_FightManager::kObjectKey}});
        zones.Refresh();
        // For a wall 1.5 away the zone is (1.5 + 2) * 0.75 = 2.625 long. Unlike the vault's zone
        // it is tied to no target.
        const MATH_Vector along = ScaledTo(wall.offset, (wall.length + 2.0f) * 0.75f);
        Enemies_FightManager::fn_FreeZone_Insert(zones[0], actor, kNoObject, 2, kWallZone, position, 1.5f, along, 0,
                                                 4.0f, 0.0f);
        fn_EnterAttackState(actor, kind, kWallAttackStep, GetAt(instance, kWallattackWallAttackActions, {side, 0}));
    }
    *started = 1;
}

} // namespace scripts::Talvan
