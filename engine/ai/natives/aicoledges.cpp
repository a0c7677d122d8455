/*
 * A query function fills a slot of the current world with hits, and the other functions then
 * address those hits by slot and hit index. The slot is looked up again on every call and no query
 * pointer is kept here, so a new query or a change of world changes what an index refers to.
 * Chaining and orienting act on the stored hits, so they belong after the query and before reads
 * that depend on edge direction. The table at the end picks the wrapper that moves each function's
 * arguments and result over the script stack.
 */
#include "engine/ai/natives/aicoledges.h"

#include "engine/collision/colvec.h"
#include "engine/collision/itemquery.h"
#include "engine/world/world.h"

#include <algorithm>
#include <cmath>

namespace
{
// Compared with the plain dot product of U and V, not with an angle, so the test gets stricter as
// the vectors grow: for two vectors of length 10 it allows a cosine of only 0.000001.
constexpr float kSquare = 0.0001f;

COL_ItemQuery* Slot(std::int32_t slot)
{
    return COL_GetItemQuery(WOR_CurrentWorld, slot);
}

// Tested before the queries because those take the slot number rather than the query pointer.
bool Valid(std::int32_t slot)
{
    return Slot(slot) != nullptr;
}

// An out vector that a failed read leaves as the zero vector.
int Read(int found, MATH_Vector* out)
{
    if (!found)
    {
        *out = MATH_Vector{};
    }
    // Any nonzero result becomes exactly 1.
    return found ? 1 : 0;
}

std::int32_t Crossings(bool local, std::int32_t slot, MATH_Vector point, float radius, std::int32_t kind,
                       std::int32_t mask, AI_ColInts indices, AI_ColVectors points, std::int32_t capacity)
{
    // The smallest of the three limits, never below 0: a capacity of 10 with arrays of 4 and 6
    // leaves room for 4. A missing array has capacity 0, so its null pointer ends here and is not
    // written through.
    const std::int32_t room = std::max(0, std::min({capacity, indices.capacity, points.capacity}));
    if (room == 0)
    {
        return 0;
    }
    const COL_ItemQuery* query = Slot(slot);
    // The conversion keeps the bit pattern, so a script mask of -1 becomes all 32 bits set.
    const auto m = static_cast<std::uint32_t>(mask);
    return local ? COL_ItemQuery_SphereHitsLocal(query, &point, radius, kind, m, indices.items, points.items, room)
                 : COL_ItemQuery_SphereHits(query, &point, radius, kind, m, indices.items, points.items, room);
}
} // namespace

std::int32_t AI_Col_QuerySphere(OBJ_GameObject* object, std::int32_t slot, MATH_Vector centre, float radius)
{
    const COL_Sphere sphere{centre, radius};
    // A null object is passed on here, while the local form below returns 0 for it because it
    // needs the object's frame.
    return Valid(slot) ? COL_QueryItemsSphere(slot, object, &sphere) : 0;
}

std::int32_t AI_Col_QuerySphereLocal(OBJ_GameObject* object, std::int32_t slot, MATH_Vector centre, float radius)
{
    const COL_Sphere sphere{centre, radius};
    return object && Valid(slot) ? COL_QueryItemsSphereLocal(slot, object, &sphere) : 0;
}

std::int32_t AI_Col_QueryBoxFromSegment(OBJ_GameObject* object, std::int32_t slot, MATH_Vector p1, MATH_Vector p2)
{
    return object && Valid(slot) ? COL_QueryItemsBoxLocal(slot, object, &p1, &p2) : 0;
}

std::int32_t AI_Col_QueryBox(OBJ_GameObject* object, std::int32_t slot, MATH_Vector centre, MATH_Vector half,
                             MATH_Vector axisY, MATH_Vector axisZ)
{
    // The first axis is derived: Y (0,1,0) and Z (0,0,1) give (1,0,0), and half.x is measured
    // along it. Nothing is normalised here, so the caller should pass perpendicular unit axes.
    const COL_OrientedBox box{centre, {COL_Cross(axisY, axisZ), axisY, axisZ}, {half.x, half.y, half.z}};
    return Valid(slot) ? COL_QueryItemsBox(slot, object, &box) : 0;
}

std::int32_t AI_Col_QueryVolumeAlongAxes(OBJ_GameObject* object, std::int32_t slot, MATH_Vector point, float depth,
                                         float height)
{
    return object && Valid(slot) ? COL_QueryItemsQuadLocal(slot, object, &point, depth, height) : 0;
}

std::int32_t AI_Col_QueryOrientedVolume(OBJ_GameObject* object, std::int32_t slot, MATH_Vector point, MATH_Vector u,
                                        MATH_Vector v)
{
    MATH_Vector normal = COL_Cross(u, v);
    const float length = COL_Length(normal);
    // Writing the test as a negated comparison also catches NaN, and isfinite catches infinity.
    // Returning here keeps the division below from using a zero length and leaves the slot
    // untouched.
    if (!Valid(slot) || !(length > 0.0f) || !std::isfinite(length))
    {
        return 0;
    }
    normal = COL_Mul(normal, 1.0f / length);
    if (std::fabs(COL_Dot(u, v)) > kSquare)
    {
        // Normal x U lies in the rectangle's plane, perpendicular to U and on the same side as V.
        // With U (1,0,0) and V (1,1,0) the normal is (0,0,1) and the side (0,1,0), scaled to V's
        // length of about 1.414. U is not changed.
        MATH_Vector side = COL_Cross(normal, u);
        side = COL_Mul(side, COL_Length(v) / COL_Length(side));
        v = side;
    }
    const COL_Quad quad{point, normal, {u, v}};
    return COL_QueryItemsQuad(slot, object, &quad);
}

std::int32_t AI_Col_GetQueryHitCount(std::int32_t slot)
{
    // For a bad slot this and the other hit readers pass on a null query, so the none value comes
    // from the collision call.
    return static_cast<std::int32_t>(COL_ItemQuery_GetCount(Slot(slot)));
}

void AI_Col_GetQueryHitPoint(std::int32_t slot, std::int32_t hit, std::int32_t side, MATH_Vector* out)
{
    // A side other than 0 or 1 skips the lookup, and Read then sets the out vector to zero.
    Read((side == 0 || side == 1) && COL_ItemQuery_GetEnd(Slot(slot), hit, side, out), out);
}

std::int32_t AI_Col_GetQueryHitType(std::int32_t slot, std::int32_t hit)
{
    return COL_ItemQuery_GetKind(Slot(slot), hit);
}

std::int32_t AI_Col_GetQueryHitInfo(std::int32_t slot, std::int32_t hit)
{
    return static_cast<std::int32_t>(COL_ItemQuery_GetMask(Slot(slot), hit));
}

OBJ_GameObject* AI_Col_GetQueryHitObject(std::int32_t slot, std::int32_t hit)
{
    return COL_ItemQuery_GetObject(Slot(slot), hit);
}

void AI_Col_GetQueryHitNormal(std::int32_t slot, std::int32_t hit, MATH_Vector* out)
{
    Read(COL_ItemQuery_GetReference(Slot(slot), hit, out), out);
}

float AI_Col_GetQueryHitValue(std::int32_t slot, std::int32_t hit)
{
    return COL_ItemQuery_GetSize(Slot(slot), hit);
}

std::int32_t AI_Col_GetQueryHitExtra(std::int32_t slot, std::int32_t hit)
{
    return static_cast<std::int32_t>(COL_ItemQuery_GetValue(Slot(slot), hit));
}

std::int32_t AI_Col_GetQueryHitNearQuery(std::int32_t slot, std::int32_t hit, MATH_Vector* out)
{
    // The result serves C++ callers; the script row pushes only the vector.
    return Read(COL_ItemQuery_ClosestPoint(Slot(slot), hit, out), out);
}

void AI_Col_GetQueryHitClosestTo(std::int32_t slot, std::int32_t hit, MATH_Vector point, MATH_Vector* out)
{
    COL_ItemShape shape;
    // A sphere of radius 0 stands for the point itself. The shape kind passed below must match the
    // member filled here.
    shape.sphere = {point, 0.0f};
    Read(COL_ItemQuery_ClosestPointTo(Slot(slot), hit, COL_ITEM_SHAPE_SPHERE, &shape, out), out);
}

std::int32_t AI_Col_FindNearestQueryHit(std::int32_t slot, MATH_Vector point, std::int32_t kind, std::int32_t mask)
{
    return COL_ItemQuery_FindNearest(Slot(slot), &point, kind, static_cast<std::uint32_t>(mask));
}

std::int32_t AI_Col_FindConnectedQueryHit(std::int32_t slot, std::int32_t hit, std::int32_t kind, std::int32_t mask,
                                          std::int32_t end)
{
    // Any other end is refused with -1 before the query is asked, because 0 is a valid hit index
    // and could not mean failure.
    if (end != 0 && end != 1)
    {
        return -1;
    }
    return COL_ItemQuery_FindConnected(Slot(slot), hit, kind, static_cast<std::uint32_t>(mask), end);
}

std::int32_t AI_Col_FindConnectedQueryHitAlong(std::int32_t slot, std::int32_t hit, std::int32_t kind,
                                               std::int32_t mask, MATH_Vector direction, std::int32_t end)
{
    if (end != 0 && end != 1)
    {
        return -1;
    }
    return COL_ItemQuery_FindConnectedAlong(Slot(slot), hit, kind, static_cast<std::uint32_t>(mask), &direction, end);
}

void AI_Col_ChainQueryHits(std::int32_t slot, std::int32_t first, std::int32_t second)
{
    // There is no result to report a bad slot with, so the call simply does nothing.
    if (COL_ItemQuery* query = Slot(slot))
    {
        COL_ItemQuery_OrientLike(query, first, second);
    }
}

void AI_Col_OrientQueryHit(std::int32_t slot, std::int32_t hit, MATH_Vector direction)
{
    if (COL_ItemQuery* query = Slot(slot))
    {
        COL_ItemQuery_OrientAlong(query, hit, &direction);
    }
}

std::int32_t AI_Col_RunQuery(std::int32_t slot, MATH_Vector point, float radius, std::int32_t kind, std::int32_t mask,
                             AI_ColInts indices, AI_ColVectors points, std::int32_t capacity)
{
    // False means the point and radius are already in world space.
    return Crossings(false, slot, point, radius, kind, mask, indices, points, capacity);
}

std::int32_t AI_Col_RunQueryLocal(std::int32_t slot, MATH_Vector point, float radius, std::int32_t kind,
                                  std::int32_t mask, AI_ColInts indices, AI_ColVectors points, std::int32_t capacity)
{
    return Crossings(true, slot, point, radius, kind, mask, indices, points, capacity);
}

// AI_Col_Native is for functions that take the call object first, and it resets the call context.
// Functions that end in an out vector need AI_Col_FreeVectorNative, which supplies that vector and
// pushes it; the rest use AI_Col_FreeNative. The rows are not sorted by number.
const AI_NativeRow AI_ColEdgeRows[] = {
    {11169, AI_Col_Native<AI_Col_QuerySphere>},
    {11161, AI_Col_Native<AI_Col_QuerySphereLocal>},
    {11176, AI_Col_Native<AI_Col_QueryBoxFromSegment>},
    {11177, AI_Col_Native<AI_Col_QueryBox>},
    {11178, AI_Col_Native<AI_Col_QueryVolumeAlongAxes>},
    {11179, AI_Col_Native<AI_Col_QueryOrientedVolume>},
    {11162, AI_Col_FreeNative<AI_Col_GetQueryHitCount>},
    {11163, AI_Col_FreeNative<AI_Col_GetQueryHitType>},
    {11170, AI_Col_FreeNative<AI_Col_GetQueryHitInfo>},
    {11168, AI_Col_FreeNative<AI_Col_GetQueryHitObject>},
    {11165, AI_Col_FreeVectorNative<AI_Col_GetQueryHitPoint>},
    {11166, AI_Col_FreeVectorNative<AI_Col_GetQueryHitNormal>},
    {11167, AI_Col_FreeNative<AI_Col_GetQueryHitValue>},
    {11184, AI_Col_FreeNative<AI_Col_GetQueryHitExtra>},
    {11164, AI_Col_FreeVectorNative<AI_Col_GetQueryHitNearQuery>},
    {11175, AI_Col_FreeVectorNative<AI_Col_GetQueryHitClosestTo>},
    {11171, AI_Col_FreeNative<AI_Col_FindNearestQueryHit>},
    {11172, AI_Col_FreeNative<AI_Col_FindConnectedQueryHit>},
    {11182, AI_Col_FreeNative<AI_Col_FindConnectedQueryHitAlong>},
    {11173, AI_Col_FreeNative<AI_Col_ChainQueryHits>},
    {11174, AI_Col_FreeNative<AI_Col_OrientQueryHit>},
    {11180, AI_Col_FreeNative<AI_Col_RunQuery>},
    {11181, AI_Col_FreeNative<AI_Col_RunQueryLocal>},
};
const std::size_t AI_ColEdgeRowCount = std::size(AI_ColEdgeRows);
