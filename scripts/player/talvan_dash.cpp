// The time power's dash: a free spot round the target, searched in eight directions drawn at random, and
// the instant move there, facing the target, with the blur the dash leaves on the body.
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfsprite.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr int kDirections = 8;
// An eighth of a full turn in radians, so the eight directions together close the circle.
constexpr float kDirectionStep = 0.785398f;
constexpr float kSpotDistance = 1.5f;
constexpr std::int32_t kSpotCast = 3;
constexpr float kSpotHeight = 1.0f;
// With away set, a spot must be farther than this from where the player stands now.
constexpr float kAwayDistance = 0.5f;
constexpr std::int32_t kEnemies = 1;
// A coordinate that marks a spot as unusable; Spot looks for it in x alone.
constexpr float kInvalid = 100000.0f;
constexpr std::int32_t kBlurModifier = 0;
constexpr std::int32_t kIntensityParameter = 10;
constexpr std::int32_t kLengthParameter = 0;
constexpr float kBlurStretch = 1.3f;

// The order must match the list of keys in DashKeys, because these values index that list.
enum DashKey
{
    kIOManager,
    kMarker,
    kActorManager,
    kDashKeyCount
};

KeyCache<kDashKeyCount>& DashKeys()
{
    static KeyCache<kDashKeyCount> cache({{type::Object, IO_Manager::kObjectKey},
                                          {type::Object, 0x13006C13},
                                          {type::Object, Actor_Manager::kObjectKey}});
    cache.Refresh();
    return cache;
}

// The next direction not tried yet from a random draw, wrapping past the last.
int NextDirection(bool (&used)[kDirections])
{
    // A draw outside 0 to 7 becomes 0. From there the search walks upwards: if 6 is drawn while 6
    // and 7 are used, the result is 0.
    int k = AI_Rand_Int(0, kDirections);
    k = k < 0 || k >= kDirections ? 0 : k;
    // This ends only while some direction is still free, so one array allows at most eight calls.
    while (used[k])
    {
        k = (k + 1) % kDirections;
    }
    used[k] = true;
    return k;
}

// The spot of direction k round the target on the ground, or nothing when it is blocked, hidden from the
// target or on another level.
bool Spot(ObjRef actor, OBJ_GameObject* player, const MATH_Vector& target, const MATH_Vector& sight, int k,
          MATH_Vector* spot)
{
    MATH_Vector axis = MATH_ZAxis;
    MATH_Vector d{};
    // The directions count from where the target is facing: 0 is straight in front of it, and 2 is
    // a quarter turn from there.
    AI_Vec_RotateAroundAxis(&sight, &axis, static_cast<float>(k) * kDirectionStep, &d);
    AI_Vec_SetLength(&d, kSpotDistance);
    MATH_Vector c = COL_Add(target, d);
    // The cast goes from 2 above the spot to 2 below it, and a hit rejects the direction.
    if (AI_Col_RayCast(player, COL_Add(c, {0.0f, 0.0f, 2.0f}), {0.0f, 0.0f, -4.0f}, -1, 0, 0, kSpotCast))
    {
        return false;
    }
    fn_vFindGroundBelow(actor, &c, c, 0);
    ObjRef between = kNoObject;
    fn_RayBetweenPoints(actor, &between, c, target);
    // The player himself may stand between the spot and the target, and he is about to leave that
    // place, so he is no obstacle.
    if (between != kNoObject && ObjectOf(between) != player)
    {
        c = {kInvalid, kInvalid, kInvalid};
    }
    *spot = c;
    // Height is compared after the spot was put on the ground, so a spot on a ledge 1.0 or more
    // above or below the target is refused.
    return c.x != kInvalid && std::fabs(c.z - target.z) < kSpotHeight;
}

// The length goes with full intensity on each blur object; an object that is not there is skipped.
void SetBlurLength(AI_Instance* instance, float length)
{
    for (const Var<std::uint32_t> blur : {mo_PelvisObject, mo_BlurObject2, mo_BlurObject3, mo_BlurObject4})
    {
        if (OBJ_GameObject* object = ObjectOf(Get(instance, blur)))
        {
            AI_Mdf_SetType23Param(object, kBlurModifier, kIntensityParameter, 1.0f);
            AI_Mdf_SetType23Param(object, kBlurModifier, kLengthParameter, length);
        }
    }
}
} // namespace

// Takes the first of up to eight spots that passes all the tests and hands it to fn_DashToPoint.
// If none passes, the player stays where he was.
void fn_DashAroundTarget(ObjRef actor, std::int32_t away)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    const ObjRef targetRef = Get(instance, mo_Target);
    OBJ_GameObject* target = ObjectOf(targetRef);
    if (!target || !player)
    {
        return;
    }
    MATH_Vector origin{};
    MATH_Vector t{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &origin);
    AI_Obj_GetPosition(target, &t);
    AI_Obj_GetSight(target, &sight);
    // Shared by all attempts, so that no direction is tried twice.
    bool used[kDirections] = {};
    for (int attempt = 0; attempt < kDirections; ++attempt)
    {
        MATH_Vector c{};
        if (!Spot(actor, player, t, sight, NextDirection(used), &c))
        {
            continue;
        }
        // Standing there for a moment tells whether an enemy would overlap him.
        AI_Obj_SetPosition(player, c);
        ObjRef touching = kNoObject;
        Actor_Manager::fn_FindTouchingActor(DashKeys()[kActorManager], &touching, kEnemies, actor, targetRef, 0);
        // Put back before the result is judged, because a refused spot must leave him in place and
        // fn_DashToPoint measures the dash from his current position.
        AI_Obj_SetPosition(player, origin);
        if (touching != kNoObject || (away && COL_Length(COL_Sub(c, origin)) <= kAwayDistance))
        {
            continue;
        }
        MATH_Vector towards = COL_Sub(t, c);
        MATH_Vector direction{};
        AI_Vec_Normalize(&towards, &direction);
        fn_DashToPoint(actor, c, direction);
        return;
    }
}

// Moves the player at once, without travelling. The direction should have length 1, as it also
// sets how far ahead the marker is placed.
void fn_DashToPoint(ObjRef actor, const MATH_Vector& point, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!player)
    {
        return;
    }
    MATH_Vector from{};
    AI_Obj_GetPosition(player, &from);
    // He skips the space between the two points, so breakable objects on that line are broken
    // explicitly.
    IO_Manager::fn_BreakIOsAlongSegment(DashKeys()[kIOManager], from, point);
    const float length = COL_Length(COL_Sub(from, point));
    AI_Obj_SetPosition(player, point);
    // The collision zone is placed along with the object, so that both are at the new point in the
    // same frame.
    AI_Col_SetZoneMatrixPosition(player, point);
    AI_Obj_SetSightAndUp(player, direction, MATH_ZAxis);
    // For point (0, 0, 0) and direction (1, 0, 0) the marker goes to (10, 0, 0.75).
    AI_Obj_SetPosition(DashKeys().Object(kMarker),
                       COL_Add(COL_Add(point, COL_Mul(direction, 10.0f)), {0.0f, 0.0f, 0.75f}));
    // fn_FadeBlur starts from this value and does nothing at 0, so without it the blur would not
    // fade.
    Set(instance, mf_BlurIntensity, 1.0f);
    // A dash of 4 gives a blur length of 5.2.
    SetBlurLength(instance, length * kBlurStretch);
}

} // namespace scripts::Talvan
