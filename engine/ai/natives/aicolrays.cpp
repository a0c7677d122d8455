/*
 * Turns script ray requests into casts against the current world and reads back what the world
 * recorded about its last hit. Requests given as one vector are first split into unit direction
 * and length, then join those given as direction and length in a shared function that picks the
 * cast by kind. The hit point, the normal and the pass-through list live in the world and not in
 * the caller, so a script should read them before another cast replaces them. The free-direction
 * search builds on the same visual cast and reports its outcome through two flag bits and a
 * vector.
 */
#include "engine/ai/natives/aicolrays.h"

#include "engine/collision/colvec.h"
#include "engine/collision/raycast.h"
#include "engine/collision/spherequery.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"

#include <cmath>
#include <cstring>

namespace
{
// Set when at least one candidate direction was clear from the start point.
constexpr std::uint32_t kFree = 0x10;
// Set together with the bit above when no candidate also passed the second cast, the one from the
// object's own position.
constexpr std::uint32_t kSecondBlocked = 0x20;
// Step to which the free-direction search rounds its start point and its directions.
constexpr float kGrid = 0.1f;

// Element material filters of a cast kind: by the caster's mask B, flag 0x1000, flag 0x200000.
struct KindFilters
{
    int maskB;
    int skip1000;
    int skip200000;
};
// Indexed by cast kind: kind 4 reads {1, 1, 1} and so turns on all three filters. The row for kind
// 0 only keeps the indices aligned, since that kind returns before the table is read.
constexpr KindFilters kKinds[6] = {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}};

// Kind 0 casts the visuals (skipping pass-through objects); kinds 1-5 the collision geometry, listing them.
// The neighbour form stands in the material mask for a caster without identity 0x200.
OBJ_GameObject* Cast(OBJ_GameObject* object, const MATH_Vector& start, const MATH_Vector& direction, float length,
                     std::int32_t include, std::int32_t exclude, std::int32_t selector, std::int32_t type,
                     bool neighbours, std::int32_t materialMask, OBJ_GameObject* excluded)
{
    WOR_World* world = WOR_CurrentWorld;
    // The range test also protects the table lookup below, as the kind comes straight from the
    // script.
    if (!world || type < 0 || type > 5)
    {
        return nullptr;
    }
    const auto in = static_cast<std::uint32_t>(include);
    const auto out = static_cast<std::uint32_t>(exclude);
    if (type == 0)
    {
        return COL_RayCastVisuals(world, object, &start, &direction, length, selector, in, out, nullptr, 1);
    }
    const KindFilters& k = kKinds[type];
    if (neighbours)
    {
        // This form works with 16-bit filters, so higher bits of include and exclude are dropped:
        // 0x12345 becomes 0x2345. The world form below receives them in full.
        return COL_RayCastNeighbours(world, object, &start, &direction, length, selector,
                                     static_cast<std::uint16_t>(in), out & 0xFFFF, materialMask, excluded, nullptr, 1,
                                     k.maskB, k.skip1000, k.skip200000);
    }
    // The material mask and the excluded object are not passed on here; they matter only to the
    // neighbour form.
    return COL_RayCastWorld(world, object, &start, &direction, length, selector, in, out, nullptr, 1, k.maskB,
                            k.skip1000, k.skip200000, 0, nullptr, 0.0f, 0.0f);
}

// Splits the ray before casting: (0, 3, 4) becomes the direction (0, 0.6, 0.8) and the length 5. A
// ray that cannot be split returns null without touching the world.
OBJ_GameObject* CastVector(OBJ_GameObject* object, const MATH_Vector& start, const MATH_Vector& ray,
                           std::int32_t include, std::int32_t exclude, std::int32_t selector, std::int32_t type,
                           bool neighbours, std::int32_t materialMask, OBJ_GameObject* excluded)
{
    MATH_Vector direction;
    float length;
    if (!AI_Col_RayFromVector(ray, &direction, &length))
    {
        return nullptr;
    }
    return Cast(object, start, direction, length, include, exclude, selector, type, neighbours, materialMask, excluded);
}

// Tests bounding volumes in the world's active list. No caster is handed over, so the cast cannot
// tell which object asked for it.
OBJ_GameObject* Bounds(const MATH_Vector& start, const MATH_Vector& direction, float length, std::int32_t include,
                       std::int32_t exclude, std::int32_t selector)
{
    WOR_World* world = WOR_CurrentWorld;
    return world
               ? COL_RayCastBoundingVolumes(&world->active, &start, &direction, length, selector,
                                            static_cast<std::uint32_t>(include), static_cast<std::uint32_t>(exclude), 1)
               : nullptr;
}

OBJ_GameObject* BoundsNative(OBJ_GameObject*, MATH_Vector start, MATH_Vector direction, float length,
                             std::int32_t include, std::int32_t exclude, std::int32_t selector)
{
    return Bounds(start, direction, length, include, exclude, selector);
}

// Adapts the out-parameter getter to the return by value that the script wrapper uses; the getter
// assigns the vector in either case, so it needs no initial value.
MATH_Vector LastHitPoint(OBJ_GameObject* object)
{
    MATH_Vector v;
    AI_Col_GetLastHitPoint(object, &v);
    return v;
}

MATH_Vector LastHitNormal(OBJ_GameObject* object)
{
    MATH_Vector v;
    AI_Col_GetLastHitNormal(object, &v);
    return v;
}

std::int32_t PassThroughCount(OBJ_GameObject*)
{
    const WOR_World* world = WOR_CurrentWorld;
    return world ? world->rayHit.passThroughCount : 0;
}

OBJ_GameObject* PassThroughObject(OBJ_GameObject*, std::int32_t index)
{
    const WOR_World* world = WOR_CurrentWorld;
    // The index must lie below both the recorded count and the size of the fixed array. The second
    // test matters if the count is higher than the number of entries that fit.
    if (!world || index < 0 || index >= world->rayHit.passThroughCount ||
        index >= static_cast<std::int32_t>(COL_PASS_THROUGH_ROOM))
    {
        return nullptr;
    }
    return world->rayHit.passThrough[index];
}

// The flags variable is both input and output. Its old value is read first so that bits other than
// 0x10 and 0x20 survive the search.
MATH_Vector FreeDirection(OBJ_GameObject* object, MATH_Vector start, MATH_Vector direction, std::int32_t include,
                          std::int32_t exclude, std::int32_t selector, std::int32_t passThrough, AI_ColVar flags)
{
    std::int32_t word = 0;
    // A missing or too small variable leaves the word at 0, and the search still runs. The byte
    // copy makes no demand on the alignment of the script's storage.
    if (flags.address && flags.size >= sizeof word)
    {
        std::memcpy(&word, flags.address, sizeof word);
    }
    MATH_Vector out{};
    AI_Col_FindFreeDirection(object, WOR_CurrentWorld, &start, &direction, include, exclude, selector, passThrough,
                             &word, &out);
    AI_Col_WriteInt(flags, word);
    return out;
}

// The result stays the zero vector when there is no object or no world, so a script cannot tell
// that case from a point at the origin.
MATH_Vector MeshEdgePoint(OBJ_GameObject* object, float distance, std::int32_t lowest, std::int32_t fromRayHit)
{
    MATH_Vector out{};
    if (object && WOR_CurrentWorld)
    {
        COL_WalkMeshEdge(object, &out, distance, lowest, fromRayHit);
    }
    return out;
}

// Rounds to the nearest tenth: 1.26 becomes 12.6, then 13, then 1.3. Exact halves follow the
// current rounding mode, which by default goes to the even number.
float Snap(float x)
{
    return std::nearbyint(x * 10.0f) * kGrid;
}

MATH_Vector Snap(const MATH_Vector& v)
{
    return {Snap(v.x), Snap(v.y), Snap(v.z)};
}

// A zero vector is returned unchanged to avoid dividing by zero. This can happen in the search
// below, where a vertical direction has no horizontal part.
MATH_Vector Normalised(const MATH_Vector& v)
{
    const float length = COL_Length(v);
    return length > 0.0f ? COL_Mul(v, 1.0f / length) : v;
}
} // namespace

bool AI_Col_RayFromVector(const MATH_Vector& ray, MATH_Vector* direction, float* length)
{
    *length = COL_Length(ray);
    // Written as a negated comparison so that a NaN length fails as well. On failure the length
    // has already been stored but the direction is untouched, so callers must not use it.
    if (!(*length > 0.0f) || !std::isfinite(*length))
    {
        return false;
    }
    *direction = COL_Mul(ray, 1.0f / *length);
    return true;
}

// The cosine and sine terms turn the part of v across the axis, and the last term restores the
// part along it. An axis that is not of unit length would distort the result, as nothing here
// normalises it.
MATH_Vector AI_Col_RotateAboutAxis(const MATH_Vector& v, const MATH_Vector& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return COL_Add(COL_Add(COL_Mul(v, c), COL_Mul(COL_Cross(axis, v), s)),
                   COL_Mul(axis, COL_Dot(axis, v) * (1.0f - c)));
}

// The type selects the cast and its filters; the plain form uses neither a material mask nor an
// excluded object.
OBJ_GameObject* AI_Col_RayCast(OBJ_GameObject* object, MATH_Vector start, MATH_Vector ray, std::int32_t include,
                               std::int32_t exclude, std::int32_t selector, std::int32_t type)
{
    return CastVector(object, start, ray, include, exclude, selector, type, false, 0, nullptr);
}

// The direction is passed on as given. Unlike the vector form, nothing here scales it to unit
// length or rejects a zero length.
OBJ_GameObject* AI_Col_RayCastDirLength(OBJ_GameObject* object, MATH_Vector start, MATH_Vector direction, float length,
                                        std::int32_t include, std::int32_t exclude, std::int32_t selector,
                                        std::int32_t type)
{
    return Cast(object, start, direction, length, include, exclude, selector, type, false, 0, nullptr);
}

// Same splitting of the ray as the plain form, but kinds 1 to 5 go to the neighbour cast. Kind 0
// ignores that choice together with the mask and the excluded object.
OBJ_GameObject* AI_Col_RayCastFiltered(OBJ_GameObject* object, MATH_Vector start, MATH_Vector ray, std::int32_t include,
                                       std::int32_t exclude, std::int32_t selector, std::int32_t type,
                                       std::int32_t materialMask, OBJ_GameObject* excluded)
{
    return CastVector(object, start, ray, include, exclude, selector, type, true, materialMask, excluded);
}

OBJ_GameObject* AI_Col_RayCastFilteredDirLength(OBJ_GameObject* object, MATH_Vector start, MATH_Vector direction,
                                                float length, std::int32_t include, std::int32_t exclude,
                                                std::int32_t selector, std::int32_t type, std::int32_t materialMask,
                                                OBJ_GameObject* excluded)
{
    return Cast(object, start, direction, length, include, exclude, selector, type, true, materialMask, excluded);
}

OBJ_GameObject* AI_Col_RayCastBoundsVector(OBJ_GameObject*, MATH_Vector start, MATH_Vector ray, std::int32_t include,
                                           std::int32_t exclude, std::int32_t selector)
{
    MATH_Vector direction;
    float length;
    return AI_Col_RayFromVector(ray, &direction, &length) ? Bounds(start, direction, length, include, exclude, selector)
                                                          : nullptr;
}

// Reads the world's record, whichever object's cast filled it; the object argument plays no part.
// Without a world the result is the zero vector.
void AI_Col_GetLastHitPoint(OBJ_GameObject*, MATH_Vector* out)
{
    const WOR_World* world = WOR_CurrentWorld;
    *out = world ? world->rayHit.point : MATH_Vector{};
}

void AI_Col_GetLastHitNormal(OBJ_GameObject*, MATH_Vector* out)
{
    const WOR_World* world = WOR_CurrentWorld;
    *out = world ? world->rayHit.normal : MATH_Vector{};
}

// Takes the first candidate that is clear both from the start point and from the object's
// position. Failing that, it falls back to the first one clear from the start point alone, and
// failing that to the last one tried. The length of the given direction is kept as the reach of
// each cast and as the length of the result.
void AI_Col_FindFreeDirection(OBJ_GameObject* object, WOR_World* world, const MATH_Vector* start,
                              const MATH_Vector* direction, std::int32_t include, std::int32_t exclude,
                              std::int32_t selector, std::int32_t passThrough, std::int32_t* flags, MATH_Vector* out)
{
    constexpr std::int32_t kBoth = static_cast<std::int32_t>(kFree | kSecondBlocked);
    const float length = COL_Length(*direction);
    *out = MATH_Vector{};
    // An unusable direction or a missing object or world clears both bits and leaves the zero
    // vector written above.
    if (!object || !world || !(length > 0.0f) || !std::isfinite(length))
    {
        *flags &= ~kBoth;
        return;
    }
    const MATH_Vector d = COL_Mul(*direction, 1.0f / length);
    // The direction flattened onto the ground plane gives a second set of candidates. It is
    // shorter than d when d is inclined, which is why the loop normalises each candidate again.
    const MATH_Vector h{d.x, d.y, 0.0f};
    // In radians: 45 degrees to either side, then 90, then 135, then straight back. The order is
    // the preference, since the search stops at the first full success and so deviates as little
    // as it can within a set.
    constexpr float kAngles[7] = {0.7853982f, -0.7853982f, 1.5707964f, -1.5707964f,
                                  2.3561945f, -2.3561945f, 3.1415927f};
    constexpr MATH_Vector kUp{0.0f, 0.0f, 1.0f};
    // Two bases with one unturned and seven turned directions each make 16, and the single extra
    // one below makes 17. Adding an angle means enlarging this array.
    MATH_Vector candidates[17];
    int n = 0;
    for (const MATH_Vector& base : {d, h})
    {
        candidates[n++] = base;
        for (float angle : kAngles)
        {
            candidates[n++] = AI_Col_RotateAboutAxis(base, kUp, angle);
        }
    }
    // The last resort turns the x axis about the direction itself, by 0.1 radian less than a
    // quarter turn.
    candidates[n++] = AI_Col_RotateAboutAxis({1.0f, 0.0f, 0.0f}, d, 1.4707963f);

    // The first cast starts from the rounded point, while the target of the second is measured
    // from the exact start.
    const MATH_Vector from = Snap(*start);
    const MATH_Vector position = COL_Translation(object->matrices[0]);
    const auto in = static_cast<std::uint32_t>(include);
    const auto ex = static_cast<std::uint32_t>(exclude);
    int firstFree = -1;
    MATH_Vector result{};
    for (int i = 0; i < n; ++i)
    {
        // The exact direction gives the result of a full success, while the rounded one replaces
        // the candidate and is used for the cast and for the fallback. Rounding can change the
        // length slightly: 0.7071 in two components becomes 0.7.
        const MATH_Vector candidate = Normalised(candidates[i]);
        result = COL_Mul(candidate, length);
        candidates[i] = Snap(candidate);
        // A hit rules the candidate out, and the second cast is not made for it.
        if (COL_RayCastVisuals(world, object, &from, &candidates[i], length, selector, in, ex, nullptr, passThrough))
        {
            continue;
        }
        // Remembers only the earliest candidate that was clear from the start point, so the
        // fallback keeps the order of preference.
        if (firstFree < 0)
        {
            firstFree = i;
        }
        // The second cast checks that the object can reach the end of the candidate from where it
        // stands now, which may differ from the start point.
        const MATH_Vector target = COL_Add(*start, result);
        MATH_Vector toward;
        float distance;
        // If the target coincides with the object's position there is no ray to cast, and the way
        // counts as clear. The order of the two tests matters, because the first fills in the
        // direction and distance that the second uses.
        if (!AI_Col_RayFromVector(COL_Sub(target, position), &toward, &distance) ||
            !COL_RayCastVisuals(world, object, &position, &toward, distance, selector, in, ex, nullptr, passThrough))
        {
            *flags = (*flags | static_cast<std::int32_t>(kFree)) & ~static_cast<std::int32_t>(kSecondBlocked);
            *out = result;
            return;
        }
    }
    // Both bits together mean clear from the start point but blocked from the object. When even
    // that fails, both bits are cleared and the vector still holds the last candidate at full
    // length, so a script must test the flags and not the vector.
    if (firstFree >= 0)
    {
        *flags |= kBoth;
        *out = COL_Mul(candidates[firstFree], length);
        return;
    }
    *flags &= ~kBoth;
    *out = result;
}

// The hit getters, the pass-through readers, the search and the edge walk go in through file-local
// wrappers, since the public functions use out-parameters or do not exist for them.
const AI_NativeRow AI_ColRayRows[] = {
    {11010, AI_Col_Native<AI_Col_RayCast>},         {11009, AI_Col_Native<AI_Col_RayCastDirLength>},
    {11050, AI_Col_Native<AI_Col_RayCastFiltered>}, {11049, AI_Col_Native<AI_Col_RayCastFilteredDirLength>},
    {11005, AI_Col_Native<BoundsNative>},           {11006, AI_Col_Native<AI_Col_RayCastBoundsVector>},
    {11011, AI_Col_Native<LastHitPoint>},           {11012, AI_Col_Native<LastHitNormal>},
    {11028, AI_Col_Native<PassThroughCount>},       {11027, AI_Col_Native<PassThroughObject>},
    {11023, AI_Col_Native<FreeDirection>},          {11020, AI_Col_Native<MeshEdgePoint>},
};
const std::size_t AI_ColRayRowCount = std::size(AI_ColRayRows);
