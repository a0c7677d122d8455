/*
 * Answers whether points, bounding volumes, zones and swept segments meet the zones that game
 * objects carry, and collects the objects for which such a test holds. Zone shapes are stored in
 * their owner's space, so a test either brings the other side into that space through the inverse
 * of the owner's matrix or places the shape in the world. The zone tests look their zones up
 * through one helper that refuses inactive or non-queryable ones, and a refused zone reads as no
 * contact. The collectors walk a world table or a list of pairs, filter by flags and then run one
 * of the tests on each remaining object. Nothing is stored between calls; results depend on the
 * matrices and volumes as they are at that moment.
 */
#include "engine/collision/zonequeries.h"

#include "engine/ai/airesolve.h"
#include "engine/base/matrix.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"
#include "engine/collision/reports.h"
#include "engine/collision/volume.h"
#include "engine/collision/zones.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <algorithm>
#include <cmath>

namespace
{
// Null counts as inactive, so callers can pass an object pointer here before any other check.
bool Active(const OBJ_GameObject* object)
{
    return object && (object->secondFlags & OBJ_SF_ACTIVE);
}

MATH_Vector Position(const OBJ_GameObject* object)
{
    // The translation is in the fourth row of the matrix, which means points are multiplied as row
    // vectors.
    const MATH_Matrix& m = object->matrices[0];
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

bool Scaled(const OBJ_GameObject* object)
{
    return (object->matrices[0].flags & MATH_MF_SCALE) != 0;
}

// The queryable, active zone of the id on an active owner with zones; null otherwise.
const COL_Zone* QueryZone(const OBJ_GameObject* owner, int zoneId)
{
    const COL_ZoneSet* set = owner && (owner->identityFlags & OBJ_ID_ZONE_SETS) ? COL_GetZoneSet(owner) : nullptr;
    // Only the low byte of the id counts, so 0x105 asks for zone 5 and -1 becomes 255.
    const int id = zoneId & 0xFF;
    if (!set || !set->definition || !set->definition->idMap || !set->slots || id >= COL_ZONE_IDS)
    {
        return nullptr;
    }
    const int slot = set->definition->idMap[id];
    // The slot range is checked first, so COL_IsZoneActive and the slot table are not asked about
    // a slot at or past slotCount.
    if (slot >= set->slotCount || !COL_IsZoneActive(set, slot))
    {
        return nullptr;
    }
    const COL_Zone* zone = set->slots[slot];
    return zone && (zone->flags & COL_ZF_QUERYABLE) && zone->shape ? zone : nullptr;
}

// Strictly inside the box spanned by two corners; a corner pair equal on an axis holds nothing.
bool StrictlyInside(const MATH_Vector& p, const MATH_Vector& a, const MATH_Vector& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // The corners may come in either order on each axis: 4 and -4 span the same range as -4
        // and 4.
        const float lo = std::min(COL_Component(a, axis), COL_Component(b, axis));
        const float hi = std::max(COL_Component(a, axis), COL_Component(b, axis));
        const float v = COL_Component(p, axis);
        // The comparisons are negated so that a coordinate of p that is not a number also counts
        // as outside. A point exactly on a face is outside too.
        if (!(lo < hi) || !(lo < v && v < hi))
        {
            return false;
        }
    }
    return true;
}

// A box is tested by taking the point into the owner's space, where the box is aligned with the
// axes. A sphere is tested in the world, where its centre and radius are enough.
int PointInZone(const OBJ_GameObject* owner, const COL_Zone* zone, const MATH_Vector& point)
{
    if (zone->kind == COL_ZONE_BOX)
    {
        const auto* box = static_cast<const COL_AxisBox*>(zone->shape);
        // The scale stays only with bit 0x8.
        const MATH_Matrix m =
            Scaled(owner) && !(zone->flags & COL_ZF_NO_SCALE) ? COL_Unscaled(owner->matrices[0]) : owner->matrices[0];
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, &m);
        MATH_Vector local;
        MATH_TransformPoint(&local, &inverse, &point);
        return StrictlyInside(local, box->min, box->max) ? 1 : 0;
    }
    if (zone->kind == COL_ZONE_SPHERE)
    {
        MATH_Vector centre;
        MATH_Vector radius;
        COL_ZoneWorldBounds(zone, owner, &centre, &radius);
        // Only radius.x is filled in for a sphere zone. A radius of 0 holds nothing, and a point
        // exactly on the surface is outside.
        return radius.x != 0.0f && COL_LengthSq(COL_Sub(point, centre)) < radius.x * radius.x ? 1 : 0;
    }
    return 0;
}

// With swap 0 the zone belongs to object and other is tested; otherwise the roles change places.
// The zone id refers to the owner in both cases. The tested point is the centre of the bounding
// volume or the object's position, as centre asks.
int InZone(OBJ_GameObject* object, int zoneId, OBJ_GameObject* other, int swap, bool centre)
{
    OBJ_GameObject* owner = swap ? other : object;
    OBJ_GameObject* tested = swap ? object : other;
    if (!Active(owner) || !Active(tested) || !owner->extended)
    {
        return 0;
    }
    const COL_Zone* zone = QueryZone(owner, zoneId);
    if (!zone)
    {
        return 0;
    }
    MATH_Vector point = Position(tested);
    if (centre)
    {
        COL_GetBoundingCentre(tested, &point);
    }
    return PointInZone(owner, zone, point);
}
} // namespace

// What a and b receive depends on the kind: the minimum and maximum corner for a box, or the
// centre and, in b->x alone, the radius for a sphere. Any other kind returns -1 and leaves both
// untouched.
int COL_ZoneWorldBounds(const COL_Zone* zone, const OBJ_GameObject* owner, MATH_Vector* a, MATH_Vector* b)
{
    const MATH_Matrix& m = owner->matrices[0];
    const bool withScale = Scaled(owner) && !(zone->flags & COL_ZF_NO_SCALE);
    if (zone->kind == COL_ZONE_BOX)
    {
        const auto* box = static_cast<const COL_AxisBox*>(zone->shape);
        // The box is split into centre and half diagonal because the two transform differently:
        // the centre moves with the owner, the diagonal only turns and scales. For corners (0,0,0)
        // and (4,2,2) and an unrotated owner at (10,0,0), c is (2,1,1) and h is (-2,-1,-1), which
        // gives (10,0,0) to (14,2,2).
        const MATH_Vector c = COL_Mul(COL_Add(box->min, box->max), 0.5f);
        const MATH_Vector h = COL_Sub(box->min, c);
        MATH_Vector wc;
        MATH_Vector wh;
        if (withScale)
        {
            MATH_TransformPoint(&wc, &m, &c);
            MATH_TransformVector(&wh, &m, &h);
        }
        else
        {
            MATH_TransformPointNoScale(&wc, &m, &c);
            MATH_RotateVector(&wh, &m, &h);
        }
        // h points from the centre to the minimum corner, and a rotation can change its signs
        // further, so the absolute values are needed before it is subtracted and added.
        const MATH_Vector extent{std::fabs(wh.x), std::fabs(wh.y), std::fabs(wh.z)};
        *a = COL_Sub(wc, extent);
        *b = COL_Add(wc, extent);
        return 0;
    }
    if (zone->kind == COL_ZONE_SPHERE)
    {
        const auto* sphere = static_cast<const COL_Sphere*>(zone->shape);
        if (withScale)
        {
            MATH_TransformPoint(a, &m, &sphere->centre);
            // A sphere has one radius, so the largest axis scale is applied: radius 3 under scales
            // 1, 2 and 1 becomes 6.
            b->x = sphere->radius * MATH_MatrixGetMaxScale(&m);
        }
        else
        {
            MATH_TransformPointNoScale(a, &m, &sphere->centre);
            b->x = sphere->radius;
        }
        return 0;
    }
    return -1;
}

int COL_ObjectCentreInZone(OBJ_GameObject* object, int zoneId, OBJ_GameObject* other, int swap)
{
    return InZone(object, zoneId, other, swap, true);
}

int COL_ObjectPositionInZone(OBJ_GameObject* object, int zoneId, OBJ_GameObject* other, int swap)
{
    return InZone(object, zoneId, other, swap, false);
}

// Tests a world-space point against the object's own volume; an object without one holds nothing.
// For spheres and cylinders min is the centre relative to the object and max.x the radius, while
// for boxes min and max are corners.
int COL_PointInBoundingVolume(const OBJ_GameObject* object, const MATH_Vector* point)
{
    const OBJ_BoundingVolume* v = object->volume;
    if (!v)
    {
        return 0;
    }
    const MATH_Vector position = Position(object);
    switch (COL_GetVolumeKind(v))
    {
    case COL_VOLUME_KIND_SPHERE:
    {
        const float r = v->max.x;
        return r != 0.0f && COL_LengthSq(COL_Sub(*point, COL_Add(position, v->min))) < r * r ? 1 : 0;
    }
    case COL_VOLUME_KIND_CYLINDER:
    {
        const float r = v->max.x;
        const MATH_Vector c = COL_Add(position, v->min);
        const float dx = point->x - c.x;
        const float dy = point->y - c.y;
        // The side of the cylinder belongs to it but its caps do not. With radius 2 and half
        // height 3, a point offset by (2,0,0) is inside and one offset by (0,0,3) is outside.
        if (r == 0.0f || dx * dx + dy * dy > r * r)
        {
            return 0;
        }
        return std::fabs(point->z - c.z) < v->max.y ? 1 : 0;
    }
    default:
        // The extended box lies in the object's own axes, so the point goes through the inverse
        // matrix first. The plain box is in world axes and needs only the object's position added.
        if (object->identityFlags & OBJ_ID_LARGE_VOLUME)
        {
            MATH_Matrix inverse;
            MATH_MatrixInvert(&inverse, &object->matrices[0]);
            MATH_Vector local;
            MATH_TransformPoint(&local, &inverse, point);
            return StrictlyInside(local, v->large[0], v->large[1]) ? 1 : 0;
        }
        return StrictlyInside(*point, COL_Add(position, v->min), COL_Add(position, v->max)) ? 1 : 0;
    }
}

// With swap 0, b's position is tested against a's volume; otherwise a's position against b's. Only
// the position of the tested object counts, not its extent.
int COL_IsObjectInVolume(const OBJ_GameObject* a, const OBJ_GameObject* b, int swap)
{
    if (!Active(a) || !Active(b))
    {
        return 0;
    }
    const OBJ_GameObject* volume = swap ? b : a;
    const MATH_Vector point = Position(swap ? a : b);
    return COL_PointInBoundingVolume(volume, &point);
}

OBJ_GameObject* COL_FindObjectNearPoint(WOR_World* world, const MATH_Vector* point, float radius, int selector,
                                        std::uint32_t include, std::uint32_t exclude)
{
    OBJ_GameObject* found = nullptr;
    if (!world)
    {
        return nullptr;
    }
    // The walk visits the whole table, and found blocks later matches. The result is therefore the
    // first match in table order, not the nearest object.
    WOR_Table_ForEach(&world->active,
                      [&](OBJ_GameObject* object)
                      {
                          // Squared distances avoid a square root. The comparison is strict, so a
                          // radius of 0 finds nothing, not even an object exactly at the point.
                          if (!found && AI_Obj_MatchFlags(object, include, exclude, selector) &&
                              COL_LengthSq(COL_Sub(Position(object), *point)) < radius * radius)
                          {
                              found = object;
                          }
                      });
    return found;
}

namespace
{
// Sorts the stored corners on each axis, because the overlap tests are handed a low and a high
// corner while a zone may store them in any order.
void ZoneBoxCorners(const COL_Zone* zone, MATH_Vector& lo, MATH_Vector& hi)
{
    const auto* box = static_cast<const COL_AxisBox*>(zone->shape);
    lo = {std::min(box->min.x, box->max.x), std::min(box->min.y, box->max.y), std::min(box->min.z, box->max.z)};
    hi = {std::max(box->min.x, box->max.x), std::max(box->min.y, box->max.y), std::max(box->min.z, box->max.z)};
}

// The volume of V placed at its position: its box, or the box around its sphere or cylinder.
void VolumeBox(const OBJ_GameObject* v, MATH_Vector& min, MATH_Vector& max)
{
    // The volume must exist, as it is read without a check; COL_ZoneOverlapsVolume refuses a
    // holder without one before it gets here.
    const OBJ_BoundingVolume* b = v->volume;
    const MATH_Vector p = Position(v);
    const int kind = COL_GetVolumeKind(b);
    if (kind == COL_VOLUME_BOX)
    {
        min = COL_Add(p, b->min);
        max = COL_Add(p, b->max);
        return;
    }
    const MATH_Vector c = COL_Add(p, b->min);
    // A cylinder has its half height in max.y, and a sphere extends by its radius on every axis. A
    // cylinder of radius 2 and half height 5 gives a box reaching 2 along x and y and 5 along z
    // from its centre.
    const float h = kind == COL_VOLUME_KIND_CYLINDER ? b->max.y : b->max.x;
    min = COL_Sub(c, {b->max.x, b->max.x, h});
    max = COL_Add(c, {b->max.x, b->max.x, h});
}

// A box zone of A against a sphere zone of B.
int BoxZoneAgainstSphereZone(const OBJ_GameObject* a, const COL_Zone* box, const OBJ_GameObject* b,
                             const COL_Zone* sphere)
{
    MATH_Vector lo;
    MATH_Vector hi;
    ZoneBoxCorners(box, lo, hi);
    const auto* s = static_cast<const COL_Sphere*>(sphere->shape);
    const bool keepB = !(sphere->flags & COL_ZF_NO_SCALE);
    MATH_Matrix frame = a->matrices[0];
    MATH_Vector world;
    float radius = s->radius;
    if (Scaled(a))
    {
        // The owner's scale goes into the corners and is then taken out of the frame. Distances in
        // the box's space thus equal world distances, and the sphere's radius can be compared
        // directly: with an x scale of 2, corners at -1 and 1 become -2 and 2 while a radius of 3
        // stays 3.
        if (!(box->flags & COL_ZF_NO_SCALE))
        {
            MATH_Vector scale;
            MATH_MatrixGetScale(&scale, &frame);
            lo = {lo.x * scale.x, lo.y * scale.y, lo.z * scale.z};
            hi = {hi.x * scale.x, hi.y * scale.y, hi.z * scale.z};
        }
        frame = COL_Unscaled(frame);
        (keepB ? MATH_TransformPoint : MATH_TransformPointNoScale)(&world, &b->matrices[0], &s->centre);
        if (keepB)
        {
            radius *= MATH_MatrixGetMaxScale(&b->matrices[0]);
        }
    }
    else
    {
        MATH_TransformPoint(&world, &b->matrices[0], &s->centre);
    }
    // Taking the sphere's centre into the box's frame leaves a test against a box aligned with the
    // axes.
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &frame);
    MATH_Vector local;
    MATH_TransformPoint(&local, &inverse, &world);
    MATH_Vector closest;
    return COL_SphereBoxClosestPoint(&local, radius, &lo, &hi, &closest);
}

bool Candidate(const OBJ_GameObject* candidate, const OBJ_GameObject* object, int selector, std::uint32_t include,
               std::uint32_t exclude)
{
    // Null entries and the asking object itself are dropped here, before the flag match, so the
    // tests that follow never see them.
    return candidate && candidate != object && (candidate->secondFlags & 0x40000u) &&
           AI_Obj_MatchFlags(candidate, include, exclude, selector);
}
} // namespace

// With swap 0, object owns the zone and other supplies the volume; otherwise the reverse. Each
// pairing of zone kind and volume kind has its own test, and a holder without a volume gives 0.
int COL_ZoneOverlapsVolume(OBJ_GameObject* object, int zoneId, OBJ_GameObject* other, int swap)
{
    OBJ_GameObject* owner = swap ? other : object;
    OBJ_GameObject* holder = swap ? object : other;
    if (!Active(owner) || !Active(holder) || !holder->volume)
    {
        return 0;
    }
    const COL_Zone* zone = QueryZone(owner, zoneId);
    if (!zone)
    {
        return 0;
    }
    const OBJ_BoundingVolume* v = holder->volume;
    const int kind = COL_GetVolumeKind(v);
    // For a sphere or cylinder min is the centre. For a box it is a corner, and the box branches
    // use VolumeBox instead of this value.
    const MATH_Vector centre = COL_Add(Position(holder), v->min);
    if (zone->kind == COL_ZONE_BOX)
    {
        MATH_Vector lo;
        MATH_Vector hi;
        ZoneBoxCorners(zone, lo, hi);
        if (kind == COL_VOLUME_KIND_SPHERE)
        {
            MATH_Vector a;
            MATH_Vector b;
            MATH_TransformPoint(&a, &owner->matrices[0], &lo);
            MATH_TransformPoint(&b, &owner->matrices[0], &hi);
            const MATH_Vector min{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
            const MATH_Vector max{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
            MATH_Vector closest;
            return COL_SphereBoxClosestPoint(&centre, v->max.x, &min, &max, &closest);
        }
        MATH_Vector min;
        MATH_Vector max;
        // A cylinder is represented by the box around it here, so a zone reaching only into a
        // corner of that box still counts as an overlap.
        VolumeBox(holder, min, max);
        // The holder's box is in world axes and the zone's box is in the owner's, so the owner's
        // matrix goes along to relate the two.
        return COL_BoxOverlapsTransformedBox(&min, &max, &lo, &hi, &owner->matrices[0]);
    }
    if (zone->kind != COL_ZONE_SPHERE)
    {
        return 0;
    }
    MATH_Vector zoneCentre;
    MATH_Vector zoneRadius;
    COL_ZoneWorldBounds(zone, owner, &zoneCentre, &zoneRadius);
    switch (kind)
    {
    case COL_VOLUME_KIND_SPHERE:
        return COL_SpheresOverlap(&zoneCentre, zoneRadius.x, &centre, v->max.x);
    case COL_VOLUME_KIND_CYLINDER:
        return COL_CylinderOverlapsSphere(&centre, v->max.x, v->max.y, &zoneCentre, zoneRadius.x);
    default:
    {
        MATH_Vector min;
        MATH_Vector max;
        VolumeBox(holder, min, max);
        return COL_PointInBox(&zoneCentre, zoneRadius.x, &min, &max);
    }
    }
}

// The first id belongs to a and the second to b, although b comes last in the parameter list. Both
// objects must be active and both zones queryable, otherwise the answer is 0.
int COL_ZonesOverlap(OBJ_GameObject* a, int zoneA, int zoneB, OBJ_GameObject* b)
{
    if (!Active(a) || !Active(b))
    {
        return 0;
    }
    const COL_Zone* za = QueryZone(a, zoneA);
    const COL_Zone* zb = QueryZone(b, zoneB);
    if (!za || !zb)
    {
        return 0;
    }
    if (za->kind == COL_ZONE_BOX && zb->kind == COL_ZONE_BOX)
    {
        MATH_Vector loA, hiA, loB, hiB;
        ZoneBoxCorners(za, loA, hiA);
        ZoneBoxCorners(zb, loB, hiB);
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, &a->matrices[0]);
        MATH_Matrix relative;
        // B's matrix comes first and A's inverse second, which takes points from B's space through
        // the world into A's. With A at x 10 and B at x 13, both unrotated and unscaled, B's box
        // is moved by 3.
        MATH_MatrixMul(&relative, &b->matrices[0], &inverse);
        return COL_BoxOverlapsTransformedBox(&loA, &hiA, &loB, &hiB, &relative);
    }
    if (za->kind == COL_ZONE_BOX && zb->kind == COL_ZONE_SPHERE)
    {
        return BoxZoneAgainstSphereZone(a, za, b, zb);
    }
    if (za->kind == COL_ZONE_SPHERE && zb->kind == COL_ZONE_BOX)
    {
        // The helper wants the box and its owner first, so the two sides change places; overlap
        // does not depend on the order.
        return BoxZoneAgainstSphereZone(b, zb, a, za);
    }
    if (za->kind == COL_ZONE_SPHERE && zb->kind == COL_ZONE_SPHERE)
    {
        MATH_Vector ca, ra, cb, rb;
        COL_ZoneWorldBounds(za, a, &ca, &ra);
        COL_ZoneWorldBounds(zb, b, &cb, &rb);
        return COL_SpheresOverlap(&ca, ra.x, &cb, rb.x);
    }
    return 0;
}

// Writes matching objects to out and returns how many. The low byte of mode selects the test: 238,
// 239 and 250 to 255 are special tests, and any other value is itself the id of the candidate's
// zone to test against the object's zone.
std::uint8_t COL_CollectObjectsInZone(OBJ_GameObject* object, int selector, std::uint32_t include,
                                      std::uint32_t exclude, int zoneId, WOR_World* world, OBJ_GameObject** out,
                                      std::uint32_t capacity, std::uint32_t mode)
{
    const std::uint32_t m = mode & 0xFF;
    // The count is returned in one byte, so at most 255 objects are collected even when the array
    // is larger; a capacity of 300 gives a room of 255.
    const std::uint32_t room = std::min<std::uint32_t>(capacity, 255);
    std::uint32_t count = 0;
    if (!object || !world)
    {
        return 0;
    }
    const auto walk = [&](WOR_ObjectTable* table, auto test)
    {
        WOR_Table_ForEach(table,
                          [&](OBJ_GameObject* candidate)
                          {
                              // The cheap checks come before the geometric test, and once the
                              // array is full no further candidate is tested, though the walk
                              // itself runs to the end of the table.
                              if (count < room && Candidate(candidate, object, selector, include, exclude) &&
                                  test(candidate))
                              {
                                  out[count++] = candidate;
                              }
                          });
    };
    if (m <= 237 || (m >= 240 && m <= 249))
    {
        if (!(object->identityFlags & OBJ_ID_ZONE_SET_B))
        {
            return 0;
        }
        const auto overlaps = [&](OBJ_GameObject* c)
        { return COL_ZonesOverlap(object, zoneId, static_cast<int>(m), c); };
        const OBJ_PairList* pairs =
            object->extended && object->extended->collision ? object->extended->collision->pairs : nullptr;
        // If the object has the collision map flag and a pair list, only the objects in that list
        // are tested instead of the whole table. Null entries in it are dropped by Candidate.
        if ((object->secondFlags & OBJ_SF_COLLISION_MAP) && pairs)
        {
            for (std::uint32_t i = 0; i < pairs->count && count < room; ++i)
            {
                OBJ_GameObject* candidate = pairs->items[i];
                if (Candidate(candidate, object, selector, include, exclude) && overlaps(candidate))
                {
                    out[count++] = candidate;
                }
            }
        }
        else
        {
            walk(&world->zoneSetB, overlaps);
        }
        return static_cast<std::uint8_t>(count);
    }
    // Where the candidate must own the zone (swap 1 in the zone tests) the walk covers the zone
    // set B table; where the asking object owns it, all active objects are walked.
    switch (m)
    {
    case 238:
        walk(&world->zoneSetB, [&](OBJ_GameObject* c) { return COL_ObjectCentreInZone(object, zoneId, c, 1); });
        break;
    case 239:
        walk(&world->active, [&](OBJ_GameObject* c) { return COL_ObjectCentreInZone(object, zoneId, c, 0); });
        break;
    case 250:
        walk(&world->zoneSetB, [&](OBJ_GameObject* c) { return COL_ObjectPositionInZone(object, zoneId, c, 1); });
        break;
    case 251:
        walk(&world->active, [&](OBJ_GameObject* c) { return COL_ObjectPositionInZone(object, zoneId, c, 0); });
        break;
    case 252:
        // Swap 1 asks whether the object's position is inside the candidate's volume; mode 253
        // asks whether the candidate's position is inside the object's.
        walk(&world->active, [&](OBJ_GameObject* c) { return COL_IsObjectInVolume(object, c, 1); });
        break;
    case 253:
        walk(&world->active, [&](OBJ_GameObject* c) { return COL_IsObjectInVolume(object, c, 0); });
        break;
    case 254:
        walk(&world->zoneSetB, [&](OBJ_GameObject* c) { return COL_ZoneOverlapsVolume(object, zoneId, c, 1); });
        break;
    // Only mode 255 arrives here, since the value is a single byte and the others are handled
    // above.
    default:
        walk(&world->active, [&](OBJ_GameObject* c) { return COL_ZoneOverlapsVolume(object, zoneId, c, 0); });
        break;
    }
    return static_cast<std::uint8_t>(count);
}

std::uint32_t COL_CollectFlaggedObjects(WOR_World* world, int selector, std::uint32_t include, std::uint32_t exclude,
                                        OBJ_GameObject** out, std::uint32_t capacity)
{
    std::uint32_t count = 0;
    if (!world)
    {
        return 0;
    }
    WOR_Table_ForEach(&world->active,
                      [&](OBJ_GameObject* object)
                      {
                          // Objects with a fade level of 0 are left out. The count is not limited
                          // to one byte here, so capacity is the only bound.
                          if (count < capacity && object->fadeLevel != 0 &&
                              AI_Obj_MatchFlags(object, include, exclude, selector))
                          {
                              out[count++] = object;
                          }
                      });
    return count;
}

namespace
{
bool Same(const MATH_Vector& a, const MATH_Vector& b)
{
    // This is an exact test for corners that coincide, with no tolerance for nearly equal ones.
    return COL_LengthSq(COL_Sub(a, b)) == 0.0f;
}

bool SegmentMeetsSphere(const MATH_Vector& a, const MATH_Vector& b, const COL_Sphere& sphere)
{
    float t1;
    float t2;
    MATH_Vector q1;
    MATH_Vector q2;
    return COL_SegmentSphereIntersections(&a, &b, &sphere.centre, sphere.radius, &t1, &t2, &q1, &q2) != 0;
}
} // namespace

// The corners are two opposite edges, p1 to p2 and p3 to p4, with p1 matched to p3 and p2 to p4. A
// unit square is given as (0,0), (1,0), (0,1), (1,1), not in the order of its outline.
int COL_ZoneMetByQuad(const MATH_Vector* p1, const MATH_Vector* p2, const MATH_Vector* p3, const MATH_Vector* p4,
                      OBJ_GameObject* other, int zoneId)
{
    if (!Active(other))
    {
        return 0;
    }
    const COL_Zone* zone = QueryZone(other, zoneId);
    if (!zone)
    {
        return 0;
    }
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &other->matrices[0]);
    MATH_Vector q[4];
    const MATH_Vector* points[4] = {p1, p2, p3, p4};
    for (int i = 0; i < 4; ++i)
    {
        // With the corners in the owner's space, the zone's shape can be used as it is stored.
        MATH_TransformPoint(&q[i], &inverse, points[i]);
    }
    if (zone->kind == COL_ZONE_BOX)
    {
        MATH_Vector lo;
        MATH_Vector hi;
        ZoneBoxCorners(zone, lo, hi);
        // The quad is split along the diagonal from the first to the fourth corner, and touching
        // either triangle is enough.
        return COL_TriangleOverlapsBox(&lo, &hi, &q[0], &q[1], &q[3]) ||
                       COL_TriangleOverlapsBox(&lo, &hi, &q[2], &q[0], &q[3])
                   ? 1
                   : 0;
    }
    if (zone->kind != COL_ZONE_SPHERE)
    {
        return 0;
    }
    const auto& sphere = *static_cast<const COL_Sphere*>(zone->shape);
    // Coinciding corners leave a triangle without area, so a segment is tested instead. A swept
    // segment of zero length has q[0] equal to q[1] and q[2] equal to q[3], and its path is q[0]
    // to q[3].
    if (Same(q[0], q[1]))
    {
        return SegmentMeetsSphere(q[0], q[3], sphere);
    }
    // An object that has not moved since the previous matrix gives q[1] equal to q[3] and q[0]
    // equal to q[2], which leaves the segment q[0] to q[1].
    if (Same(q[1], q[3]))
    {
        return SegmentMeetsSphere(q[0], q[1], sphere);
    }
    if (Same(q[0], q[2]) || Same(q[2], q[3]))
    {
        return SegmentMeetsSphere(q[0], q[3], sphere);
    }
    if (Same(q[0], q[3]))
    {
        return SegmentMeetsSphere(q[0], q[1], sphere);
    }
    return COL_SphereOverlapsTriangle(&sphere.centre, sphere.radius, &q[0], &q[1], &q[3]) ||
                   COL_SphereOverlapsTriangle(&sphere.centre, sphere.radius, &q[2], &q[0], &q[3])
               ? 1
               : 0;
}

// Tests the area that a segment fixed to the object covers between its previous matrix and its
// present one. p1 and p2 are in the object's own space, and the zone id refers to other, which
// must not be null.
int COL_ZoneMetBySweptSegment(OBJ_GameObject* object, const MATH_Vector* p1, const MATH_Vector* p2,
                              OBJ_GameObject* other, int zoneId)
{
    const COL_ZoneSet* set =
        Active(object) && (object->identityFlags & OBJ_ID_ZONE_SETS) ? COL_GetZoneSet(object) : nullptr;
    // Without a previous matrix there is no movement to sweep, so the answer is 0.
    if (!set || !set->previous || !(other->identityFlags & OBJ_ID_ZONE_SETS))
    {
        return 0;
    }
    MATH_Vector a, b, c, d;
    MATH_TransformPoint(&a, set->previous, p1);
    MATH_TransformPoint(&b, set->previous, p2);
    MATH_TransformPoint(&c, &object->matrices[0], p1);
    MATH_TransformPoint(&d, &object->matrices[0], p2);
    // The previous edge a-b comes first and the present edge c-d second, which is the corner order
    // COL_ZoneMetByQuad needs.
    return COL_ZoneMetByQuad(&a, &b, &c, &d, other, zoneId);
}

// Collects the objects whose zone of the given id is met by the object's swept segment. The id
// refers to each candidate's zone, not to the object's, and the object itself is skipped.
std::uint32_t COL_CollectObjectsOnSweptSegment(WOR_World* world, OBJ_GameObject* object, const MATH_Vector* p1,
                                               const MATH_Vector* p2, int zoneId, int selector, std::uint32_t include,
                                               std::uint32_t exclude, OBJ_GameObject** out, std::uint32_t capacity)
{
    std::uint32_t count = 0;
    if (!world || capacity == 0 || !object || !(object->identityFlags & OBJ_ID_ZONE_SET_B))
    {
        return 0;
    }
    WOR_Table_ForEach(&world->zoneSetB,
                      [&](OBJ_GameObject* candidate)
                      {
                          // The sweep comes last because it transforms the segment and looks up
                          // the zone anew for each candidate; the checks before it keep those
                          // calls few.
                          if (count < capacity && candidate != object &&
                              AI_Obj_MatchFlags(candidate, include, exclude, selector) &&
                              COL_ZoneMetBySweptSegment(object, p1, p2, candidate, zoneId))
                          {
                              out[count++] = candidate;
                          }
                      });
    return count;
}
