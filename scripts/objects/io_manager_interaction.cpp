// The interaction search: the face of a box or the lever straight in front of an actor, and where the actor
// must stand to use it.
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/base/vec3.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_vars.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/rotatingleverex.h"

#include <cmath>

namespace scripts::IO_Manager
{
namespace
{
constexpr std::int32_t kSlot = 1;
constexpr std::int32_t kEdgeHit = 1;
// The bits of kFace and kLever together: a hit counts if it has at least one of them.
constexpr std::int32_t kCounted = 0x100180;
constexpr std::int32_t kFace = 0x100100;
constexpr std::int32_t kLever = 0x80;
// Least cosine between the view and the reversed face normal; for unit vectors this means less
// than 60 degrees off.
constexpr float kFacing = 0.5f;
constexpr float kTie = 0.1f;
// Starting value for the search, so a first hit must be closer than this.
constexpr float kNoHit = 10000.0f;

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    return std::sqrt(MATH_Vec3DistanceSq(&a, &b));
}

// Middle of the hit's two end points, used both to break ties and to place the grab point of a
// face.
MATH_Vector Middle(std::int32_t hit)
{
    MATH_Vector first{}, second{};
    AI_Col_GetQueryHitPoint(kSlot, hit, 0, &first);
    AI_Col_GetQueryHitPoint(kSlot, hit, 1, &second);
    return {(first.x + second.x) / 2, (first.y + second.y) / 2, (first.z + second.z) / 2};
}

bool Runs(OBJ_GameObject* object, std::uint32_t model)
{
    const AI_Model* m = ADDR32_ToPtrAs<AI_Model>(model);
    // The object and the model pointer are tested first, so the engine call gets neither as null.
    return object && m && AI_Inst_IsModel(object, m);
}

// The hit of slot 1 nearest the actor among those that count; -1 for none.
std::int32_t BestHit(const MATH_Vector& at, const MATH_Vector& direction, std::uint32_t boxModel)
{
    std::int32_t best = -1;
    float bestDistance = kNoHit;
    for (std::int32_t i = 0; i < AI_Col_GetQueryHitCount(kSlot); ++i)
    {
        const std::int32_t info = AI_Col_GetQueryHitInfo(kSlot, i);
        if (AI_Col_GetQueryHitType(kSlot, i) != kEdgeHit || !(info & kCounted))
        {
            continue;
        }
        OBJ_GameObject* object = AI_Col_GetQueryHitObject(kSlot, i);
        // Only boxes are asked whether they are available; hits on other objects skip this test.
        if (Runs(object, boxModel))
        {
            std::int32_t available = 0;
            IO_Box::fn_IsAvailable(RefOf(object), &available);
            if (available != 1)
            {
                continue;
            }
        }
        // Hits with the lever bit may be approached from either side, so only the others must face
        // the actor.
        if (!(info & kLever))
        {
            MATH_Vector normal{};
            AI_Col_GetQueryHitNormal(kSlot, i, &normal);
            if (!(-MATH_Vec3Dot(&normal, &direction) > kFacing))
            {
                continue;
            }
        }
        MATH_Vector closest{};
        AI_Col_GetQueryHitClosestTo(kSlot, i, at, &closest);
        const float d = Distance(at, closest);
        // Closest points within about 0.1 count as equal, as at a corner where two edges meet, and
        // the nearer middle wins. With a best of 1.0, a hit at 0.95 is decided by the middles,
        // while one at 0.8 wins outright. After a won tie bestDistance holds the middle's
        // distance, and later hits are compared with that.
        if (best >= 0 && AI_Math_IsNear(d, bestDistance, kTie))
        {
            const float middle = Distance(at, Middle(i));
            if (middle < Distance(at, Middle(best)))
            {
                best = i;
                bestDistance = middle;
            }
        }
        else if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
} // namespace

void fn_FindInteractionIO(ObjRef manager, ObjRef* out, ObjRef actor, const MATH_Vector& direction, float distance)
{
    static KeyCache keys({KeySpec{type::Model, IO_Box::kModelKey}, KeySpec{type::Model, IO_RotatingLever::kModelKey},
                          KeySpec{type::Model, RotatingLeverEx::kModelKey}});
    keys.Refresh();
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    OBJ_GameObject* searcher = ObjectOf(actor);
    if (!searcher)
    {
        Diag_Hook("AI Error: Invalid Actor");
    }
    const MATH_Vector at = PositionOf(actor);
    // The box is centred half a unit ahead and 0.8 up: an actor at the origin looking along x
    // searches around (0.5, 0, 0.8).
    const MATH_Vector centre{at.x + 0.5f * direction.x, at.y + 0.5f * direction.y, at.z + 0.8f + 0.5f * direction.z};
    std::int32_t best = -1;
    if (AI_Col_QueryBox(searcher, kSlot, centre, {0.3f, 0.5f, 0.7f}, direction, {0, 0, 1}))
    {
        best = BestHit(at, direction, keys[0]);
    }
    if (best >= 0)
    {
        const std::int32_t info = AI_Col_GetQueryHitInfo(kSlot, best);
        MATH_Vector first{}, second{}, normal{};
        AI_Col_GetQueryHitPoint(kSlot, best, 0, &first);
        AI_Col_GetQueryHitPoint(kSlot, best, 1, &second);
        AI_Col_GetQueryHitNormal(kSlot, best, &normal);
        OBJ_GameObject* object = AI_Col_GetQueryHitObject(kSlot, best);
        // Tested before the lever models, so a hit carrying both kinds of bits is handled as a
        // face.
        if (info & kFace)
        {
            const MATH_Vector middle = Middle(best);
            Set(self, mf_Interact_Width, Distance(first, second));
            // The height comes from the actor, not from the edge. With the middle at (2, 0, 1),
            // normal (-1, 0, 0), distance 0.6 and the actor at height 0, the point is (1.4, 0, 0).
            Set(self, mv_Interact_GrabPoint,
                MATH_Vector{middle.x + distance * normal.x, middle.y + distance * normal.y,
                            at.z + distance * normal.z});
            // Reversed, so it points from the actor into the face.
            Set(self, mv_Interact_Normal, MATH_Vector{-normal.x, -normal.y, -normal.z});
            *out = RefOf(object);
            return;
        }
        float grab = 0.0f;
        bool lever = true;
        if (Runs(object, keys[1]))
        {
            IO_RotatingLever::fn_GetGrabDistance(RefOf(object), &grab);
        }
        else if (Runs(object, keys[2]))
        {
            RotatingLeverEx::fn_GetGrabDistance(RefOf(object), &grab);
        }
        else
        {
            lever = false;
        }
        if (lever)
        {
            // The grab distance is measured from the first end point towards the second: from (0,
            // 0, 1) to (2, 0, 1) with 0.5 it gives (0.5, 0, 1).
            MATH_Vector along{second.x - first.x, second.y - first.y, second.z - first.z};
            MATH_Vec3Normalize(&along);
            Set(self, mv_Interact_GrabPoint,
                MATH_Vector{first.x + grab * along.x, first.y + grab * along.y, first.z + grab * along.z});
        }
        const MATH_Vector grabPoint = Get(self, mv_Interact_GrabPoint);
        const MATH_Vector toGrab{grabPoint.x - at.x, grabPoint.y - at.y, 0.0f};
        // An actor standing exactly at the grab point horizontally has no side to approach from,
        // so the search then ends as if nothing was found.
        if (!MATH_Vec3IsZero(&toGrab))
        {
            const bool along = MATH_Vec3Dot(&toGrab, &normal) > 0.0f;
            // The sign is chosen so that the stored normal points back towards the actor's side of
            // the lever, whichever side that is.
            Set(self, mv_Interact_Normal, along ? MATH_Vector{-normal.x, -normal.y, -normal.z} : normal);
            *out = RefOf(object);
            return;
        }
    }
    // Without a result the three stored values are cleared, so the getters don't return those of
    // an earlier search; the output is still kNoObject from the start.
    Set(self, mv_Interact_GrabPoint, MATH_Vector{});
    Set(self, mv_Interact_Normal, MATH_Vector{});
    Set(self, mf_Interact_Width, 0.0f);
}

} // namespace scripts::IO_Manager
