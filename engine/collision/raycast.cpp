/*
 * Casts rays at game objects and finds the nearest one hit, testing bounding volumes first and
 * then collision primitives, collision meshes or display geometry. The world, neighbour and visual
 * casts share a Cast built by BeginCast; each candidate that passes the filters is tested against
 * the best distance so far, and Record shortens that distance and stores the details in the
 * world's rayHit. With an occlusion flag, the first triangle hit clears the flag and ends the cast
 * instead. The bounding-volume cast keeps its own best and leaves rayHit alone. COL_ForgetObject
 * removes an object's pointers from rayHit.
 */
#include "engine/collision/raycast.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airesolve.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/celltree.h"
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"
#include "engine/collision/itemquery.h"
#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include <algorithm>
#include <bit>
#include <cmath>

// When true, TestMesh checks the box of every cell itself even if the mesh has a cell tree. Both
// ways must give the same hits.
bool COL_PlainCellWalk = false;

namespace
{
// Tested in two separate fields: the visual's flagByte, which opens its geometry to casts, and the
// object's stateBits, which COL_HasRayOption reads for the caster.
constexpr std::uint8_t kRayOptionBit = 0x8;

std::uint32_t VolumeKind(const OBJ_BoundingVolume& volume)
{
    // The bits of max.z double as a kind word. For a sphere or cylinder min is the centre, max.x
    // the radius and, for the cylinder, max.y the half height. Bits that match neither kind are a
    // real z coordinate, and the volume is a box with corners min and max.
    return std::bit_cast<std::uint32_t>(volume.max.z);
}

// The object's matrix is usable for local space: every scale factor finite and not zero.
bool UsableMatrix(const MATH_Matrix& m)
{
    MATH_Vector scale;
    MATH_MatrixGetScale(&scale, &m);
    // A zero scale factor would leave the matrix without an inverse, which ToLocal needs.
    return COL_IsFinite(scale) && scale.x != 0.0f && scale.y != 0.0f && scale.z != 0.0f;
}

// Start and direction in the matrix's local space; the direction renormalised.
void ToLocal(const MATH_Matrix& m, const MATH_Vector& start, const MATH_Vector& direction, MATH_Vector& localStart,
             MATH_Vector& localDirection)
{
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &m);
    inverse.flags = m.flags;
    MATH_TransformPoint(&localStart, &inverse, &start);
    MATH_TransformVector(&localDirection, &inverse, &direction);
    // After this, distances along the local ray are in local units. They equal world distances
    // only when the matrix has no scale, which is why TestMesh strips the scale first and
    // TestGeometry measures its scaled hits again in world space.
    MATH_Vec3Normalize(&localDirection);
}

// What the cast carries from object to object.
struct Cast
{
    WOR_World* world;
    const OBJ_GameObject* caster;
    MATH_Vector start;
    MATH_Vector direction;
    // The full length asked for; it stays fixed during the cast, while best starts equal to it and
    // shrinks with each recorded hit.
    float maxDistance;
    float best;
    // Null for a nearest-hit cast. Otherwise it points to the caller's flag, 1 until a triangle
    // hit sets it to 0.
    int* occlusion;
    int materialFilter;
    int skip1000;
    int skip200000;
    // Material flag bits the caster ignores; 0 ignores none, even with materialFilter on.
    std::uint16_t casterMask;
    OBJ_GameObject* found;
    // Set together with the cleared occlusion flag. The loops over objects test it, and a blocked
    // cast returns null even if an earlier object was found.
    bool blocked;
};

// Overwrites the previous hit without comparing distances, so callers must already have shown that
// this one is within cast.best. Group, face and normal index are -1 for hits that do not come from
// a collision mesh.
void Record(Cast& cast, OBJ_GameObject* object, const MATH_Vector& point, const MATH_Vector& normal, std::int32_t group,
            std::int32_t face, std::int32_t faceNormal, COL_SurfaceMaterial* material, float distance)
{
    COL_RayHit& hit = cast.world->rayHit;
    hit.object = object;
    hit.point = point;
    hit.normal = normal;
    hit.group = group;
    hit.face = face;
    hit.faceNormal = faceNormal;
    hit.material = material;
    cast.best = distance;
    cast.found = object;
}

bool MaterialSkipped(const Cast& cast, const COL_SurfaceMaterial* material)
{
    return material && cast.materialFilter && (material->flags & cast.casterMask);
}

// Tests each active sphere, box and cylinder of the set. Every hit shortens cast.best, so a later
// element has to be met within that distance to replace it. These hits are recorded even when an
// occlusion flag was passed; only triangle hits clear the flag.
void TestPrimitives(Cast& cast, OBJ_GameObject* object, const COL_CollisionSet& set, bool recordMaterial)
{
    const MATH_Matrix& m = object->matrices[0];
    // The clamp bounds both the element index and the shift into activeMask. A mask of 0x5, for
    // example, lets elements 0 and 2 through.
    const int count = set.count < COL_MAX_ELEMENTS ? set.count : COL_MAX_ELEMENTS;
    for (int i = 0; i < count; ++i)
    {
        const COL_Element* element = set.elements[i];
        if (!(set.activeMask & (1u << i)) || !element || !element->shape)
        {
            continue;
        }
        COL_SurfaceMaterial* material = COL_FindElementMaterial(element, nullptr);
        if (MaterialSkipped(cast, material))
        {
            continue;
        }
        const auto* primitive = static_cast<const COL_Primitive*>(element->shape);
        if (!primitive->shape)
        {
            continue;
        }
        MATH_Vector point;
        MATH_Vector normal;
        float distance = 0.0f;
        if (element->kind == COL_KIND_SPHERE)
        {
            const auto* shape = static_cast<const COL_Sphere*>(primitive->shape);
            // Only the centre goes through the object's matrix; the radius is used as stored.
            COL_Sphere sphere{{}, shape->radius};
            MATH_TransformPoint(&sphere.centre, &m, &shape->centre);
            // Gives point a defined value in case the test leaves it untouched.
            point = cast.start;
            if (!COL_RayHitsSphere(&cast.start, &cast.direction, &sphere, &point, cast.best, &distance))
            {
                continue;
            }
            normal = MATH_ZAxis;
        }
        else if (element->kind == COL_KIND_BOX || element->kind == COL_KIND_CYLINDER)
        {
            if (!UsableMatrix(m))
            {
                continue;
            }
            MATH_Vector localStart;
            MATH_Vector localDirection;
            ToLocal(m, cast.start, cast.direction, localStart, localDirection);
            MATH_Vector local;
            if (element->kind == COL_KIND_BOX)
            {
                // The result is the hit axis counted from 1, with 0 for a miss, hence the axis - 1
                // below.
                const int axis =
                    COL_RayHitsBox(&localStart, &localDirection, static_cast<const COL_AxisBox*>(primitive->shape),
                                   &local, cast.best, &distance);
                if (!axis)
                {
                    continue;
                }
                // The face met: against the local direction on the hit axis (positive when it is zero).
                MATH_Vector face{0, 0, 0};
                // With a local direction of (0.6, 0, -0.8) and a hit on axis 3, the component is
                // -0.8 and the face becomes (0, 0, 1), pointing back towards the start.
                COL_SetComponent(face, axis - 1, COL_Component(localDirection, axis - 1) > 0.0f ? -1.0f : 1.0f);
                MATH_RotateVector(&normal, &m, &face);
                MATH_Vec3Normalize(&normal);
            }
            else
            {
                const auto* shape = static_cast<const COL_Cylinder*>(primitive->shape);
                if (!COL_RayHitsCylinder(&localStart, &localDirection, &shape->centre, &MATH_ZAxis, shape->radius,
                                         shape->halfHeight, cast.best, &distance, &local, nullptr))
                {
                    continue;
                }
                // A cylinder hit reports the reversed ray direction as its normal, not the
                // direction of the surface.
                normal = COL_Mul(cast.direction, -1.0f);
            }
            // Boxes and cylinders were met in local space, so their point returns to world space
            // here; the sphere test already ran in world space.
            MATH_TransformPoint(&point, &m, &local);
        }
        else
        {
            continue;
        }
        // The material filter has applied either way; recordMaterial only decides whether the hit
        // names the material.
        Record(cast, object, point, normal, -1, -1, -1, recordMaterial ? material : nullptr, distance);
    }
}

// The group's material, and whether the group filters skip it.
bool GroupSkipped(const Cast& cast, const COL_Element* element, const COL_FaceGroup& group)
{
    // With no filter on, or no table, nothing can be skipped, so the material search is saved for
    // the common case.
    if (!(cast.materialFilter || cast.skip1000 || cast.skip200000) || !element->table)
    {
        return false;
    }
    const COL_SurfaceMaterial* material = COL_FindElementMaterial(element, &group);
    if (!material)
    {
        return false;
    }
    return MaterialSkipped(cast, material) || (cast.skip1000 && (material->flags & 0x1000)) ||
           (cast.skip200000 && (material->flags & 0x200000));
}

// One mesh element as seen by one cast, with the ray already in the mesh's space. The scale is
// left out of that space, so local distances equal world distances and compare directly with
// Cast::best.
struct MeshCast
{
    OBJ_GameObject* object;
    const COL_Element* element;
    const COL_Mesh* mesh;
    // The object's matrix with unit scale; it also takes the hit point back to world space.
    MATH_Matrix unscaled;
    MATH_Vector start;
    MATH_Vector direction;
};

// std::fmin and std::fmax (a NaN argument loses) without their library calls, which this test runs for
// nearly every face a cast visits.
float Least(float a, float b)
{
    // a != a holds only for NaN, so a build mode that assumes there are no NaNs would break this.
    return b < a || a != a ? b : a;
}

float Most(float a, float b)
{
    return b > a || a != a ? b : a;
}

// Compares one axis of a triangle with the same axis of the segment from s to e, given in either
// order. Vertices 2, 5 and 3 lie outside a segment from 9 to 6, since 5 < 6, but not outside one
// from 9 to 5, because touching counts as inside.
bool OutsideRange(float a, float b, float c, float s, float e)
{
    const float low = Least(a, Least(b, c));
    const float high = Most(a, Most(b, c));
    return high < Least(s, e) || low > Most(s, e);
}

// The face after its range pre-test: the back-face skip, the triangle test and the record. False when an
// occlusion flag ends the cast.
bool HitFace(Cast& cast, const MeshCast& mc, std::uint32_t group, std::uint16_t face, std::uint32_t normalIndex)
{
    const COL_Mesh& mesh = *mc.mesh;
    const COL_Face& f = mesh.groups[group].faces[face];
    const MATH_Vector& n = mesh.normals[normalIndex];
    // A normal pointing along the ray means the face is seen from behind. A dot product of exactly
    // 0 still goes on to the triangle test.
    if (COL_Dot(n, mc.direction) > 0.0f)
    {
        return true;
    }
    float distance = 0.0f;
    MATH_Vector local;
    // The strict comparison lets the earlier of two equally distant faces keep the hit, and its
    // negated form also refuses a NaN distance.
    if (!COL_RayHitsTriangle(&mc.start, &mc.direction, &mesh.vertices[f.v[0]], &mesh.vertices[f.v[1]],
                             &mesh.vertices[f.v[2]], &distance, &local, 0) ||
        !(distance < cast.best))
    {
        return true;
    }
    // Any face in the way settles an occlusion query, so rayHit is not filled in and no nearer
    // face is looked for.
    if (cast.occlusion)
    {
        *cast.occlusion = 0;
        cast.blocked = true;
        return false;
    }
    MATH_Vector point;
    MATH_TransformPoint(&point, &mc.unscaled, &local);
    MATH_Vector normal;
    MATH_TransformVector(&normal, &mc.object->matrices[0], &n);
    // The object's full matrix may stretch the normal, so its length is restored here.
    MATH_Vec3Normalize(&normal);
    Record(cast, mc.object, point, normal, static_cast<std::int32_t>(group), face,
           static_cast<std::int32_t>(normalIndex), COL_FindElementMaterial(mc.element, &mesh.groups[group]), distance);
    return true;
}

// One face with the range pre-test on its vertices; false when an occlusion flag ends the cast.
bool TestFace(Cast& cast, const MeshCast& mc, std::uint32_t group, std::uint16_t face, std::uint32_t base)
{
    // Both filters only refuse: the range test goes first, so most faces leave without their normal read.
    const COL_Mesh& mesh = *mc.mesh;
    const COL_Face& f = mesh.groups[group].faces[face];
    const MATH_Vector& v0 = mesh.vertices[f.v[0]];
    const MATH_Vector& v1 = mesh.vertices[f.v[1]];
    const MATH_Vector& v2 = mesh.vertices[f.v[2]];
    // The segment ends at the best hit so far, so each nearer hit makes this pre-test refuse more
    // faces.
    const MATH_Vector end = COL_Add(mc.start, COL_Mul(mc.direction, cast.best));
    if (OutsideRange(v0.x, v1.x, v2.x, mc.start.x, end.x) || OutsideRange(v0.y, v1.y, v2.y, mc.start.y, end.y) ||
        OutsideRange(v0.z, v1.z, v2.z, mc.start.z, end.z))
    {
        return true;
    }
    // Normals are numbered through all groups in order. If group 0 has 4 faces, face 2 of group 1
    // uses normal 4 + 2 = 6.
    return HitFace(cast, mc, group, face, base + face);
}

// Tests the listed faces of one group or, when faces is null, the first count faces in order. The
// material filters apply to the group as a whole, so they are checked once. A skipped group
// returns true like one without a blocking hit; false means the cast is over.
bool TestEntry(Cast& cast, const MeshCast& mc, std::uint32_t group, const std::uint16_t* faces, std::uint32_t count,
               std::uint32_t base)
{
    if (GroupSkipped(cast, mc.element, mc.mesh->groups[group]))
    {
        return true;
    }
    for (std::uint32_t k = 0; k < count; ++k)
    {
        if (!TestFace(cast, mc, group, faces ? faces[k] : static_cast<std::uint16_t>(k), base))
        {
            return false;
        }
    }
    return true;
}

// The segment's range on each axis up to a distance: the other side of the range pre-test.
struct SegmentRange
{
    // The length the box was built for. Comparing it with cast.best shows whether the box is out
    // of date.
    float distance;
    COL_Range box;
};

SegmentRange RangeTo(const MeshCast& mc, float distance)
{
    const MATH_Vector end = COL_Add(mc.start, COL_Mul(mc.direction, distance));
    return {distance,
            {{Least(mc.start.x, end.x), Least(mc.start.y, end.y), Least(mc.start.z, end.z)},
             {Most(mc.start.x, end.x), Most(mc.start.y, end.y), Most(mc.start.z, end.z)}}};
}

// The cells whose box the cast meets, as the tree finds them, in the list's order, with the faces' ranges
// read from the tree's flat copy: the faces tested, their order and the best each sees are the plain walk's.
void TestNamedCells(Cast& cast, const MeshCast& mc)
{
    const COL_CellList& list = *mc.mesh->cells;
    COL_CellMarks marked;
    // Cells are marked once, for the full length rather than the current best, just as the plain
    // walk in TestMesh tests its cell boxes.
    COL_CellTree_Mark(&list, &mc.start, &mc.direction, cast.maxDistance, &marked);
    SegmentRange range = RangeTo(mc, cast.best);
    const auto segment = [&]() -> const COL_Range&
    {
        // The best changes only when a face is recorded, so the range is rebuilt after a hit and
        // reused for the faces in between. The returned reference shows whatever range holds at
        // the time.
        if (range.distance != cast.best)
        {
            range = RangeTo(mc, cast.best);
        }
        return range.box;
    };
    const auto enter = [&](const COL_CellEntry& entry)
    { return !GroupSkipped(cast, mc.element, mc.mesh->groups[entry.group]); };
    // The tree's face ranges carry the finished normal index, so no group base is added here.
    const auto test = [&](const COL_FaceRange& face) { return HitFace(cast, mc, face.group, face.face, face.normal); };
    bool stopped = false;
    COL_ForEachMarkedCell(list.count, &marked,
                          [&](std::int32_t c) {
                              // The callback has no way to end the walk over marked cells, so once
                              // stopped is set the short circuit passes over the remaining ones
                              // without testing them.
                              stopped = stopped || !COL_ForEachFaceInRange(*mc.mesh, *list.tree, list.cells[c], c,
                                                                           segment, enter, test);
                          });
}

// Brings the ray into the mesh's unscaled space and picks one of three walks: the cell tree, all
// cells in order, or all groups when the mesh has no cells or has savedVertices set. The faces
// visited must not depend on whether the tree is used.
void TestMesh(Cast& cast, OBJ_GameObject* object, const COL_Element* element)
{
    const MATH_Matrix& m = object->matrices[0];
    if (!UsableMatrix(m))
    {
        return;
    }
    MeshCast mc{object, element, static_cast<const COL_Mesh*>(element->shape), m, {}, {}};
    if (mc.unscaled.flags & MATH_MF_SCALE)
    {
        // Vertices are tested at their stored size, so the object's scale does not affect which
        // faces are hit.
        MATH_MatrixSetScale(&mc.unscaled, &MATH_UnitScale);
    }
    if (mc.unscaled.flags & MATH_MF_NOT_IDENTITY)
    {
        ToLocal(mc.unscaled, cast.start, cast.direction, mc.start, mc.direction);
    }
    else
    {
        // Without the flag only the translation has to be undone, which saves inverting the
        // matrix.
        mc.start = {cast.start.x - m.m[3][0], cast.start.y - m.m[3][1], cast.start.z - m.m[3][2]};
        mc.direction = cast.direction;
    }
    const COL_Mesh& mesh = *mc.mesh;
    if (mesh.cells && !mesh.savedVertices)
    {
        // The tree walk needs both the tree and its face ranges, and a positive length; otherwise
        // the plain walk below does the work.
        if (!COL_PlainCellWalk && mesh.cells->tree && mesh.cells->tree->ranges && cast.maxDistance > 0.0f)
        {
            TestNamedCells(cast, mc);
            return;
        }
        bool stopped = false;
        for (std::int32_t c = 0; c < mesh.cells->count && !stopped; ++c)
        {
            const COL_Cell& cell = mesh.cells->cells[c];
            const COL_AxisBox box{cell.min, cell.max};
            float parameter = 0.0f;
            if (!COL_RayHitsBoxFast(&mc.start, &mc.direction, &box, &parameter, cast.maxDistance))
            {
                continue;
            }
            for (std::int32_t e = 0; e < cell.entryCount && !stopped; ++e)
            {
                const COL_CellEntry& entry = cell.entries[e];
                // Cells name groups in any order, so the group's first normal index is looked up
                // for each entry instead of being summed along the way.
                stopped =
                    !TestEntry(cast, mc, entry.group, entry.faces, entry.count, COL_NormalBase(&mesh, entry.group));
            }
        }
        return;
    }
    // Index of the current group's first normal. It must grow for skipped groups as well: with
    // groups of 3 and 5 faces, the third group starts at 8 whether or not the first two were
    // tested.
    std::uint32_t base = 0;
    for (std::uint32_t g = 0; g < mesh.groupCount; ++g)
    {
        if (!TestEntry(cast, mc, g, nullptr, mesh.groups[g].count, base))
        {
            return;
        }
        base += mesh.groups[g].count;
    }
}

// The bounding-volume test of step 4 with the current best.
bool VolumeHit(const Cast& cast, const OBJ_GameObject* object)
{
    float distance = 0.0f;
    if (!object->volume)
    {
        return false;
    }
    switch (VolumeKind(*object->volume))
    {
    case COL_VOLUME_SPHERE:
        return COL_RayHitsBoundingSphere(&cast.start, &cast.direction, object, &distance, cast.best);
    case COL_VOLUME_CYLINDER:
        return COL_RayHitsBoundingCylinder(&cast.start, &cast.direction, object, &distance, cast.best);
    default:
        return COL_RayHitsBoundingBox(&cast.start, &cast.direction, object, &distance, cast.best);
    }
}

// Tells whether the object is too small for the cast. A sphere is measured by its radius for both
// sizes, a cylinder by radius and half height, and a box by its full extents, the wider of x and y
// giving the width.
bool SizeSkipped(const OBJ_GameObject* object, float minWidth, float minHeight)
{
    if (!object->volume)
    {
        return false;
    }
    const OBJ_BoundingVolume& v = *object->volume;
    float width;
    float height;
    switch (VolumeKind(v))
    {
    case COL_VOLUME_SPHERE:
        width = height = v.max.x;
        break;
    case COL_VOLUME_CYLINDER:
        width = v.max.x;
        height = v.max.y;
        break;
    default:
        width = std::fmax(v.max.x - v.min.x, v.max.y - v.min.y);
        height = v.max.z - v.min.z;
        break;
    }
    // A limit of 0 or less is off. A size must exceed its limit: with minHeight 1.5, an object
    // exactly 1.5 high is skipped.
    return (minWidth > 0.0f && !(width > minWidth)) || (minHeight > 0.0f && !(height > minHeight));
}

void PassThrough(COL_RayHit& hit, OBJ_GameObject* object)
{
    if (hit.passThroughCount < static_cast<std::int32_t>(COL_PASS_THROUGH_ROOM))
    {
        hit.passThrough[hit.passThroughCount++] = object;
    }
    else
    {
        // Once the list is full the newest object replaces the last entry. The earlier entries and
        // the count stay as they are.
        hit.passThrough[COL_PASS_THROUGH_ROOM - 1] = object;
    }
}

// Steps 4-6 for one candidate that passed the filters.
void TestObject(Cast& cast, OBJ_GameObject* object, int collect)
{
    if (!VolumeHit(cast, object))
    {
        return;
    }
    // Pass-through objects are listed on the strength of their volume alone and never become the
    // hit. Objects come in table or list order, not by distance, so the list can hold some that
    // lie beyond the hit finally returned. Without collect they are tested like the others.
    if (collect && (object->secondFlags & COL_SF_PASS_THROUGH))
    {
        PassThrough(cast.world->rayHit, object);
        return;
    }
    if (!(object->identityFlags & OBJ_ID_COLLISION_MAP) || !object->extended || !object->extended->collision)
    {
        return;
    }
    const COL_CollisionSet* set = object->extended->collision->map;
    if (!set || set->count == 0 || !set->elements || !set->elements[0])
    {
        return;
    }
    // The first element decides how the whole set is treated. If it is a mesh, it is the only
    // element cast against; otherwise all elements are tried and TestPrimitives passes over kinds
    // it does not handle.
    const COL_Element* first = set->elements[0];
    if (first->kind != COL_KIND_MESH)
    {
        TestPrimitives(cast, object, *set, true);
    }
    else if ((set->activeMask & 0x1) && first->shape)
    {
        TestMesh(cast, object, first);
    }
}

bool FiniteRay(const MATH_Vector* start, const MATH_Vector* direction, float maxDistance)
{
    // Start and direction must not be null. A NaN would make the comparisons in the later tests
    // come out false and let bad hits through, so such rays are refused before any state changes.
    return COL_IsFinite(*start) && COL_IsFinite(*direction) && std::isfinite(maxDistance);
}

Cast BeginCast(WOR_World* world, OBJ_GameObject* caster, const MATH_Vector* start, const MATH_Vector* direction,
               float maxDistance, int* occlusion, int materialFilter, int skip1000, int skip200000)
{
    // Only the pass-through count is reset. The other rayHit fields keep the values of an earlier
    // cast until Record runs, so the returned object, not rayHit, tells whether this cast hit
    // anything.
    world->rayHit.passThroughCount = 0;
    if (occlusion)
    {
        *occlusion = 1;
    }
    std::uint16_t mask = 0;
    // The mask comes from the caster's zones and stays 0 if any link on the way is absent, in
    // which case materialFilter skips nothing.
    if (caster && (caster->identityFlags & OBJ_ID_ZONE_SET_A) && caster->extended && caster->extended->collision &&
        caster->extended->collision->zones)
    {
        mask = caster->extended->collision->zones->materialMask;
    }
    // The values follow the order of the fields in Cast. maxDistance appears twice, the second
    // time as the starting best.
    return Cast{world,          caster,   *start,     *direction, maxDistance, maxDistance, occlusion,
                materialFilter, skip1000, skip200000, mask,       nullptr,     false};
}
// The first element of the object's collision set when it is not a mesh; null otherwise.
const COL_CollisionSet* PrimitiveSet(const OBJ_GameObject* object)
{
    // The set is judged by its first element but returned whole, for TestPrimitives to go through.
    if (!(object->identityFlags & OBJ_ID_COLLISION_MAP) || !object->extended || !object->extended->collision)
    {
        return nullptr;
    }
    const COL_CollisionSet* set = object->extended->collision->map;
    if (!set || set->count == 0 || !set->elements || !set->elements[0] || set->elements[0]->kind == COL_KIND_MESH)
    {
        return nullptr;
    }
    return set;
}

// The display geometry of a ray-castable visual; null otherwise.
const DISP_Geometry* CastableGeometry(const OBJ_GameObject* object)
{
    const OBJ_Visual* visual = (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
    if (!visual || !(visual->flagByte & kRayOptionBit) || !visual->graphicObject ||
        visual->graphicObject->type != &DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY])
    {
        return nullptr;
    }
    // This cast relies on the type pointer compared above, the only sign that the graphic object
    // is a geometry.
    return reinterpret_cast<const DISP_Geometry*>(visual->graphicObject);
}

// Every face of the display geometry, in the object's own (scaled) space. False when an occlusion flag
// ends the cast.
bool TestGeometry(Cast& cast, OBJ_GameObject* object, const DISP_Geometry& geometry)
{
    const MATH_Matrix& m = object->matrices[0];
    if (!UsableMatrix(m) || !geometry.positions)
    {
        return true;
    }
    const bool scaled = (m.flags & MATH_MF_SCALE) != 0;
    MATH_Vector start;
    MATH_Vector direction;
    MATH_Vector end;
    // Taken from the best at entry and not moved when a face is hit, so the range pre-test stays
    // as wide as it began. The distance comparison further down refuses the farther faces.
    const MATH_Vector worldEnd = COL_Add(cast.start, COL_Mul(cast.direction, cast.best));
    if (m.flags & MATH_MF_NOT_IDENTITY)
    {
        ToLocal(m, cast.start, cast.direction, start, direction);
        // The pre-test's segment ends where the world's does, whatever the scale.
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, &m);
        inverse.flags = m.flags;
        MATH_TransformPoint(&end, &inverse, &worldEnd);
    }
    else
    {
        // No rotation or scale to undo, so subtracting the translation from both ends is enough
        // and the direction carries over.
        const MATH_Vector t = COL_Translation(m);
        start = COL_Sub(cast.start, t);
        direction = cast.direction;
        end = COL_Sub(worldEnd, t);
    }
    for (std::uint32_t e = 0; e < geometry.elementCount && geometry.elements; ++e)
    {
        const DISP_Element& element = geometry.elements[e];
        for (std::uint32_t f = 0; f < element.faceCount && element.faces; ++f)
        {
            const DISP_Face& face = element.faces[f];
            // A face that names a vertex beyond the position array is dropped before anything is
            // read through it.
            if (face.vertices[0] >= geometry.vertexCount || face.vertices[1] >= geometry.vertexCount ||
                face.vertices[2] >= geometry.vertexCount)
            {
                continue;
            }
            const MATH_Vector& v0 = geometry.positions[face.vertices[0]];
            const MATH_Vector& v1 = geometry.positions[face.vertices[1]];
            const MATH_Vector& v2 = geometry.positions[face.vertices[2]];
            // The geometry's own normals are not used; the face normal comes from the vertex
            // order. Vertices (0,0,0), (1,0,0) and (0,1,0) give (0,0,1), a face that is met by
            // rays heading down z and skipped by rays heading up.
            const MATH_Vector n = COL_Cross(COL_Sub(v1, v0), COL_Sub(v2, v0));
            if (COL_Dot(n, direction) > 0.0f || OutsideRange(v0.x, v1.x, v2.x, start.x, end.x) ||
                OutsideRange(v0.y, v1.y, v2.y, start.y, end.y) || OutsideRange(v0.z, v1.z, v2.z, start.z, end.z))
            {
                continue;
            }
            float distance = 0.0f;
            MATH_Vector local;
            if (!COL_RayHitsTriangle(&start, &direction, &v0, &v1, &v2, &distance, &local, scaled ? 1 : 0))
            {
                continue;
            }
            if (scaled)
            {
                // Local lengths differ from the world's: measure the hit in world space. The line test also
                // accepts crossings behind the start, which are no hit.
                MATH_Vector offset = COL_Sub(local, start);
                if (COL_Dot(offset, direction) < 0.0f)
                {
                    continue;
                }
                // The offset takes on the object's scale: a local length of 3 under a uniform
                // scale of 2 becomes a world distance of 6, which can be compared with cast.best.
                MATH_TransformVector(&offset, &m, &offset);
                distance = COL_Length(offset);
            }
            if (!(distance < cast.best))
            {
                continue;
            }
            if (cast.occlusion)
            {
                *cast.occlusion = 0;
                cast.blocked = true;
                return false;
            }
            MATH_Vector point;
            MATH_TransformPoint(&point, &m, &local);
            MATH_Vector normal;
            MATH_TransformVector(&normal, &m, &n);
            MATH_Vec3Normalize(&normal);
            // Display faces have no collision group or surface material, so the hit carries only
            // object, point and normal.
            Record(cast, object, point, normal, -1, -1, -1, nullptr, distance);
        }
    }
    return true;
}
} // namespace

bool COL_HasRayOption(const OBJ_GameObject* object)
{
    return object && (object->stateBits & kRayOptionBit);
}

// The object must have a volume. A sphere lying wholly behind the start is refused before the full
// sphere test.
int COL_RayHitsBoundingSphere(const MATH_Vector* start, const MATH_Vector* direction, const OBJ_GameObject* object,
                              float* outDistance, float maxDistance)
{
    const OBJ_BoundingVolume& v = *object->volume;
    COL_Sphere sphere{{}, v.max.x};
    MATH_TransformPoint(&sphere.centre, &object->matrices[0], &v.min);
    // The corner of the sphere's enclosing cube that lies farthest along the ray. From start
    // (0,0,0) along (1,0,0), a sphere at (-5,0,0) with radius 2 has the corner (-3,-2,-2); the dot
    // product is -3, so all of it is behind.
    const MATH_Vector corner{sphere.centre.x + (direction->x > 0.0f ? sphere.radius : -sphere.radius),
                             sphere.centre.y + (direction->y > 0.0f ? sphere.radius : -sphere.radius),
                             sphere.centre.z + (direction->z > 0.0f ? sphere.radius : -sphere.radius)};
    if (COL_Dot(COL_Sub(corner, *start), *direction) < 0.0f)
    {
        return 0;
    }
    return COL_RayHitsSphere(start, direction, &sphere, nullptr, maxDistance, outDistance);
}

int COL_RayHitsBoxFast(const MATH_Vector* start, const MATH_Vector* direction, const COL_AxisBox* box,
                       float* outDistance, float maxDistance)
{
    const MATH_Vector end = COL_Add(*start, COL_Mul(*direction, maxDistance));
    for (int i = 0; i < 3; ++i)
    {
        const float s = COL_Component(*start, i);
        const float e = COL_Component(end, i);
        const float low = COL_Component(box->min, i);
        const float high = COL_Component(box->max, i);
        // Rejects a segment that ends before the box or starts past it on one axis. Going up x
        // from 0 to 10, a box from 12 to 14 fails because 12 > 10. A zero component takes the
        // second branch, where start and end are equal and must lie between low and high.
        if (COL_Component(*direction, i) > 0.0f ? (s > high || low > e) : (s < low || e > high))
        {
            return 0;
        }
    }
    // The box test returns an axis number; callers here get just 1 or 0.
    return COL_RayHitsBox(start, direction, box, nullptr, maxDistance, outDistance) != 0;
}

// Only the object's translation is applied, so min and max are taken as offsets along the world
// axes, and rotation or scale does not change the box. The object must have a volume.
int COL_RayHitsBoundingBox(const MATH_Vector* start, const MATH_Vector* direction, const OBJ_GameObject* object,
                           float* outDistance, float maxDistance)
{
    const MATH_Vector translation{object->matrices[0].m[3][0], object->matrices[0].m[3][1],
                                  object->matrices[0].m[3][2]};
    const COL_AxisBox box{COL_Add(object->volume->min, translation), COL_Add(object->volume->max, translation)};
    return COL_RayHitsBoxFast(start, direction, &box, outDistance, maxDistance);
}

// Gives a yes or no only: outDistance is not written on either path. The object must have a
// volume.
int COL_RayHitsBoundingCylinder(const MATH_Vector* start, const MATH_Vector* direction, const OBJ_GameObject* object,
                                float* outDistance, float maxDistance)
{
    const OBJ_BoundingVolume& v = *object->volume;
    MATH_Vector centre;
    MATH_TransformPoint(&centre, &object->matrices[0], &v.min);
    const float dx = start->x - centre.x;
    const float dy = start->y - centre.y;
    // A start within the radius counts as a hit at any height, since z takes no part in this
    // check.
    if (dx * dx + dy * dy <= v.max.x * v.max.x)
    {
        return 1;
    }
    return COL_RayHitsCylinder(start, direction, &centre, &MATH_ZAxis, v.max.x, v.max.y, maxDistance, nullptr, nullptr,
                               nullptr);
}

// An object without a collision set counts as castable. Otherwise the flag on the first element
// speaks for the whole object; COL_RayCastWorld asks only when the caster has the ray option.
int COL_IsRayCastable(const OBJ_GameObject* object)
{
    const OBJ_CollisionRecord* record = object->extended ? object->extended->collision : nullptr;
    const COL_CollisionSet* set = record ? record->map : nullptr;
    if (!set || set->count == 0 || !set->elements || !set->elements[0])
    {
        return 1;
    }
    return (set->elements[0]->flags & COL_EF_RAY_OPTION) ? 0 : 1;
}

// Finds the record for a face group's material or, without a group, for the primitive's own. A
// mesh asked without a group gives null, as does an id the table lacks. The result points into the
// table itself, so it must not be kept longer than the table.
COL_SurfaceMaterial* COL_FindElementMaterial(const COL_Element* element, const COL_FaceGroup* group)
{
    const COL_MaterialTable* table = element ? element->table : nullptr;
    if (!table || !table->records || table->count == 0)
    {
        return nullptr;
    }
    std::uint32_t id;
    if (group)
    {
        id = group->materialId;
    }
    else if (element->kind == COL_KIND_MESH || !element->shape)
    {
        return nullptr;
    }
    else
    {
        id = static_cast<const COL_Primitive*>(element->shape)->materialId;
    }
    // The table's count stands for not found, since it is never a valid index.
    std::uint32_t found = table->count;
    if (table->count <= 10)
    {
        for (std::uint32_t i = 0; i < table->count && found == table->count; ++i)
        {
            found = table->ids[i] == id ? i : found;
        }
    }
    else
    {
        // Tables of more than 10 ids must be sorted ascending. The search keeps the candidate in
        // low up to but not including high. With twelve ids 10, 20 to 120 and id 70, low becomes
        // 6, then high falls to 9 and to 7, leaving index 6, which holds 70.
        std::uint32_t low = 0;
        std::uint32_t high = table->count;
        while (high - low > 1)
        {
            const std::uint32_t middle = low + (high - low) / 2;
            (id < table->ids[middle] ? high : low) = middle;
        }
        found = table->ids[low] == id ? low : table->count;
    }
    if (found == table->count)
    {
        return nullptr;
    }
    // The lookup writes to the table: the record takes the id it was found under, cut to 16 bits.
    table->records[found].id = static_cast<std::uint16_t>(id);
    return &table->records[found];
}

// Goes through the world's active table and returns the nearest object hit, or null if nothing was
// hit or an occlusion flag was cleared. The cheap flag and identity filters run before any
// geometry.
OBJ_GameObject* COL_RayCastWorld(WOR_World* world, OBJ_GameObject* caster, const MATH_Vector* start,
                                 const MATH_Vector* direction, float maxDistance, int type, std::uint32_t include,
                                 std::uint32_t exclude, int* occlusion, int collect, int materialFilter, int skip1000,
                                 int skip200000, int excludeMainActor, const OBJ_GameObject* excluded, float minWidth,
                                 float minHeight)
{
    if (!world || !FiniteRay(start, direction, maxDistance))
    {
        return nullptr;
    }
    Cast cast =
        BeginCast(world, caster, start, direction, maxDistance, occlusion, materialFilter, skip1000, skip200000);
    const OBJ_GameObject* mainActor = excludeMainActor ? AI_GetMainActor() : nullptr;
    const bool rayOption = COL_HasRayOption(caster);
    WOR_Table_ForEach(&world->active,
                      [&](OBJ_GameObject* object)
                      {
                          // The table walk cannot be ended from here, so after a blocking hit the
                          // remaining objects leave at this first check. The flag test requires
                          // both bits, not just one of them.
                          if (cast.blocked ||
                              (object->secondFlags & (COL_SF_QUERIES | OBJ_SF_ACTIVE)) !=
                                  (COL_SF_QUERIES | OBJ_SF_ACTIVE) ||
                              !AI_Obj_MatchFlags(object, include, exclude, type) || object == caster ||
                              (rayOption && !COL_IsRayCastable(object)) || (mainActor && object == mainActor) ||
                              object == excluded || SizeSkipped(object, minWidth, minHeight))
                          {
                              return;
                          }
                          TestObject(cast, object, collect);
                      });
    return cast.blocked ? nullptr : cast.found;
}

// Like COL_RayCastWorld, but the candidates come from the caster's own pair list, so a caster is
// required. An empty or absent list is simply a miss. The size, main actor and ray option filters
// do not apply here.
OBJ_GameObject* COL_RayCastNeighbours(WOR_World* world, OBJ_GameObject* caster, const MATH_Vector* start,
                                      const MATH_Vector* direction, float maxDistance, int type, std::uint16_t include,
                                      std::uint32_t exclude, int materialMask, const OBJ_GameObject* excluded,
                                      int* occlusion, int collect, int materialFilter, int skip1000, int skip200000)
{
    if (!world || !caster || !FiniteRay(start, direction, maxDistance))
    {
        return nullptr;
    }
    Cast cast =
        BeginCast(world, caster, start, direction, maxDistance, occlusion, materialFilter, skip1000, skip200000);
    // Casters in zone set A keep the mask BeginCast read from their zones; for others the caller's
    // mask is used, cut to 16 bits.
    if (!(caster->identityFlags & OBJ_ID_ZONE_SET_A))
    {
        cast.casterMask = static_cast<std::uint16_t>(materialMask);
    }
    const OBJ_PairList* neighbours =
        caster->extended && caster->extended->collision ? caster->extended->collision->pairs : nullptr;
    for (std::uint32_t i = 0; neighbours && i < neighbours->count && !cast.blocked; ++i)
    {
        OBJ_GameObject* object = neighbours->items[i];
        if (!object || object == excluded ||
            (object->secondFlags & (COL_SF_QUERIES | OBJ_SF_ACTIVE)) != (COL_SF_QUERIES | OBJ_SF_ACTIVE) ||
            !(object->identityFlags & OBJ_ID_COLLISION_MAP) || !AI_Obj_MatchFlags(object, include, exclude, type) ||
            object == caster)
        {
            continue;
        }
        TestObject(cast, object, collect);
    }
    return cast.blocked ? nullptr : cast.found;
}

// Follows the world's display order and tests what is drawn instead of collision meshes. Unlike
// the two casts above, it does not ask for OBJ_SF_ACTIVE and gathers no pass-through objects.
OBJ_GameObject* COL_RayCastVisuals(WOR_World* world, OBJ_GameObject* caster, const MATH_Vector* start,
                                   const MATH_Vector* direction, float maxDistance, int type, std::uint32_t include,
                                   std::uint32_t exclude, int* occlusion, int skipPassThrough)
{
    if (!world || !FiniteRay(start, direction, maxDistance))
    {
        return nullptr;
    }
    // Primitives of animated objects always honour the caster's material mask.
    Cast cast = BeginCast(world, caster, start, direction, maxDistance, occlusion, 1, 0, 0);
    for (MEM_ListNode* node = world->displayOrder.head; node && !cast.blocked; node = node->next)
    {
        auto* object = static_cast<OBJ_GameObject*>(node->data);
        if (!object || !(object->secondFlags & COL_SF_QUERIES) || !AI_Obj_MatchFlags(object, include, exclude, type) ||
            !(object->identityFlags & (OBJ_ID_VISUAL | OBJ_ID_ANIMATED)) || object == caster ||
            (skipPassThrough && (object->secondFlags & COL_SF_PASS_THROUGH)) || !VolumeHit(cast, object))
        {
            continue;
        }
        if (const DISP_Geometry* geometry = CastableGeometry(object))
        {
            // The result can be ignored because a blocking hit also sets cast.blocked, which ends
            // the loop.
            TestGeometry(cast, object, *geometry);
        }
        else if (const COL_CollisionSet* set =
                     !(object->identityFlags & OBJ_ID_VISUAL) && (object->identityFlags & OBJ_ID_ANIMATED)
                         ? PrimitiveSet(object)
                         : nullptr)
        {
            TestPrimitives(cast, object, *set, false);
        }
    }
    return cast.blocked ? nullptr : cast.found;
}

// Returns the object whose bounding volume is met nearest, without looking at its shapes. Each
// accepted hit lowers best, which then limits the tests that follow. No world is passed in, so
// rayHit and its pass-through list stay unchanged.
OBJ_GameObject* COL_RayCastBoundingVolumes(WOR_ObjectTable* table, const MATH_Vector* start,
                                           const MATH_Vector* direction, float maxDistance, int type,
                                           std::uint32_t include, std::uint32_t exclude, int skipPassThrough)
{
    if (!table || !FiniteRay(start, direction, maxDistance))
    {
        return nullptr;
    }
    OBJ_GameObject* result = nullptr;
    float best = maxDistance;
    WOR_Table_ForEach(table,
                      [&](OBJ_GameObject* object)
                      {
                          if (!(object->secondFlags & COL_SF_QUERIES) ||
                              (skipPassThrough && (object->secondFlags & COL_SF_PASS_THROUGH)) ||
                              !AI_Obj_MatchFlags(object, include, exclude, type) || !object->volume)
                          {
                              return;
                          }
                          // Marks a distance that was never written; a hit that leaves it at -1
                          // gives nothing to compare and is not accepted below.
                          float distance = -1.0f;
                          int hit;
                          if (VolumeKind(*object->volume) == COL_VOLUME_SPHERE)
                          {
                              hit = COL_RayHitsBoundingSphere(start, direction, object, &distance, best);
                          }
                          else if (VolumeKind(*object->volume) == COL_VOLUME_CYLINDER)
                          {
                              // A cylinder is tested by its enclosing box: its kind word is no corner.
                              const OBJ_BoundingVolume& v = *object->volume;
                              MATH_Vector centre;
                              MATH_TransformPoint(&centre, &object->matrices[0], &v.min);
                              // With centre (0,0,5), radius 1 and half height 2, the box runs from
                              // (-1,-1,3) to (1,1,7).
                              const COL_AxisBox box{{centre.x - v.max.x, centre.y - v.max.x, centre.z - v.max.y},
                                                    {centre.x + v.max.x, centre.y + v.max.x, centre.z + v.max.y}};
                              hit = COL_RayHitsBoxFast(start, direction, &box, &distance, best);
                          }
                          else
                          {
                              hit = COL_RayHitsBoundingBox(start, direction, object, &distance, best);
                          }
                          if (hit && distance != -1.0f)
                          {
                              result = object;
                              best = distance;
                          }
                      });
    return result;
}

// Clears the pointers to an object that rayHit still holds after a cast, so nothing read from it
// later leads to that object. Null arguments are accepted and do nothing.
void COL_ForgetObject(WOR_World* world, const OBJ_GameObject* object)
{
    if (!world || !object)
    {
        return;
    }
    COL_ItemQuery_ForgetObject(world, object);
    COL_RayHit& hit = world->rayHit;
    if (hit.object == object)
    {
        // The indices and the material belong to this object's mesh, so they go with it; point and
        // normal are plain values and remain.
        hit.object = nullptr;
        hit.group = hit.face = hit.faceNormal = -1;
        hit.material = nullptr;
    }
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < hit.passThroughCount && i < static_cast<std::int32_t>(COL_PASS_THROUGH_ROOM); ++i)
    {
        if (hit.passThrough[i] != object)
        {
            // Closes the gaps in place and keeps the order: forgetting B in A, B, C leaves A, C
            // with kept at 2. kept never passes i, so no unread entry is overwritten.
            hit.passThrough[kept++] = hit.passThrough[i];
        }
    }
    // BeginCast resets only the count, so slots past it can still hold pointers from earlier
    // casts. Clearing every slot from kept onwards removes those too.
    for (std::int32_t i = kept; i < static_cast<std::int32_t>(COL_PASS_THROUGH_ROOM); ++i)
    {
        hit.passThrough[i] = nullptr;
    }
    if (hit.passThroughCount > kept)
    {
        hit.passThroughCount = kept;
    }
}
