/*
 * Answers two kinds of geometry query: which active objects have collision shapes that a sphere
 * touches, and where a climb or descent across a mesh, face by face, reaches its last edge. The
 * sphere query narrows by object flags, then bounding volume, then the real shapes, with option
 * bits that leave out some materials. The edge walk starts from the world's ray hit or from a
 * contact report, crosses shared edges within one face group, and can write the last face's normal
 * back into the ray hit.
 */
#include "engine/collision/spherequery.h"

#include "engine/ai/airesolve.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"
#include "engine/collision/raycast.h"
#include "engine/collision/reports.h"
#include "engine/collision/volume.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <cmath>

namespace
{
constexpr std::uint32_t SF_QUERIES = 0x40000;
constexpr std::uint32_t SF_PASSED_THROUGH = 0x1000000;
// Bounds the edge walk, which could otherwise circle for ever among faces that lead back to each
// other.
constexpr int kMaxWalkFaces = 15;

// The point in the matrix's local space; false when the matrix has no usable inverse.
bool ToLocal(const MATH_Matrix& m, const MATH_Vector& p, MATH_Vector* out)
{
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &m);
    MATH_TransformPoint(out, &inverse, &p);
    // The inversion reports no failure here; a bad inverse is noticed only by a result that is not
    // finite.
    return COL_IsFinite(*out);
}

// Counts past the capacity but writes only what fits: with capacity 4 and 6 hits, out holds the
// first 4 and count is 6. A reader of out must therefore limit itself to the smaller of the two.
struct Collect
{
    OBJ_GameObject** out;
    std::uint32_t capacity;
    std::uint32_t count;

    void Add(OBJ_GameObject* object)
    {
        if (count < capacity)
        {
            out[count] = object;
        }
        ++count;
    }
};

// Option 0x2 skips a group whose material shares a low 16-bit flag with the querying object's
// mask, 0x4 one with material flag 0x1000, and 0x8 one with 0x200000. A group without a material
// is kept.
bool GroupSkipped(const COL_Element* element, const COL_FaceGroup& group, std::uint32_t options, std::uint16_t mask)
{
    if (!(options & 0xE) || !element->table)
    {
        return false;
    }
    const COL_SurfaceMaterial* material = COL_FindElementMaterial(element, &group);
    if (!material)
    {
        return false;
    }
    return ((options & 0x2) && (material->flags & mask & 0xFFFFu)) ||
           ((options & 0x4) && (material->flags & 0x1000u)) || ((options & 0x8) && (material->flags & 0x200000u));
}

// Adds the object once for each touched face, not once in all, so the result can name it
// repeatedly; a face listed in two touched cells counts twice. With faces null, k itself is the
// face index and the whole group is run through.
void TestFaces(Collect& collect, OBJ_GameObject* object, const COL_Mesh* mesh, std::uint32_t group,
               const std::uint16_t* faces, std::uint32_t count, const MATH_Vector& centre, float radius)
{
    const COL_FaceGroup& g = mesh->groups[group];
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const std::uint32_t f = faces ? faces[k] : k;
        // Face and vertex indices come from the mesh data; one out of range drops that face
        // instead of reading past the arrays.
        if (f >= g.count)
        {
            continue;
        }
        const COL_Face& face = g.faces[f];
        if (face.v[0] >= mesh->vertexCount || face.v[1] >= mesh->vertexCount || face.v[2] >= mesh->vertexCount)
        {
            continue;
        }
        if (COL_SphereOverlapsTriangle(&centre, radius, &mesh->vertices[face.v[0]], &mesh->vertices[face.v[1]],
                                       &mesh->vertices[face.v[2]]))
        {
            collect.Add(object);
        }
    }
}

void CollectMesh(Collect& collect, OBJ_GameObject* object, const COL_Element* element, const MATH_Vector& centre,
                 float radius, std::uint32_t options, std::uint16_t mask)
{
    const auto* mesh = static_cast<const COL_Mesh*>(element->shape);
    MATH_Vector local;
    // The sphere moves into the mesh's space, so the vertices stay untransformed. The radius is
    // passed on unchanged, which is why the matrix goes through COL_Unscaled first.
    if (!mesh || !ToLocal(COL_Unscaled(object->matrices[0]), centre, &local))
    {
        return;
    }
    // Without cells there is nothing to narrow the search, so the faces of each group that is not
    // skipped are tested.
    if (!mesh->cells)
    {
        for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
        {
            if (!GroupSkipped(element, mesh->groups[g], options, mask))
            {
                TestFaces(collect, object, mesh, g, nullptr, mesh->groups[g].count, local, radius);
            }
        }
        return;
    }
    for (std::int32_t i = 0; i < mesh->cells->count; ++i)
    {
        const COL_Cell& cell = mesh->cells->cells[i];
        if (!COL_SphereOverlapsBox(&local, radius, &cell.min, &cell.max))
        {
            continue;
        }
        for (std::int32_t k = 0; k < cell.entryCount; ++k)
        {
            const COL_CellEntry& entry = cell.entries[k];
            // The group number is checked before it indexes the groups, so the order of these
            // conditions matters.
            if (entry.group < mesh->groupCount && !GroupSkipped(element, mesh->groups[entry.group], options, mask))
            {
                TestFaces(collect, object, mesh, entry.group, entry.faces, entry.count, local, radius);
            }
        }
    }
}

// Boxes and cylinders are tested in the object's space and spheres in world space. Kinds other
// than these three, or an element without a shape, count as not touching.
bool PrimitiveTouches(const OBJ_GameObject* object, const COL_Element* element, const MATH_Vector& centre, float radius)
{
    const auto* primitive = static_cast<const COL_Primitive*>(element->shape);
    if (!primitive || !primitive->shape)
    {
        return false;
    }
    const MATH_Matrix& m = object->matrices[0];
    MATH_Vector local;
    switch (element->kind)
    {
    case COL_KIND_BOX:
    {
        const auto* box = static_cast<const COL_AxisBox*>(primitive->shape);
        return ToLocal(m, centre, &local) && COL_SphereOverlapsBox(&local, radius, &box->min, &box->max);
    }
    case COL_KIND_SPHERE:
    {
        const auto* sphere = static_cast<const COL_Sphere*>(primitive->shape);
        MATH_Vector world;
        MATH_TransformPointNoScale(&world, &m, &sphere->centre);
        return COL_SpheresOverlap(&world, sphere->radius, &centre, radius);
    }
    case COL_KIND_CYLINDER:
    {
        const auto* cylinder = static_cast<const COL_Cylinder*>(primitive->shape);
        return ToLocal(m, centre, &local) &&
               COL_CylinderOverlapsSphere(&cylinder->centre, cylinder->radius, cylinder->halfHeight, &local, radius);
    }
    default:
        return false;
    }
}

// The edge (indices into the face's vertices) of the ordering table.
void OrderEdge(const MATH_Vector& point, const MATH_Vector v[3], const MATH_Vector& h, int lowest, int* first,
               int* second)
{
    // Finds the lowest or highest vertex by z; on a tie the smaller index stays.
    int extreme = 0;
    for (int i = 1; i < 3; ++i)
    {
        if (lowest ? v[i].z < v[extreme].z : v[i].z > v[extreme].z)
        {
            extreme = i;
        }
    }
    // h runs horizontally along the face, so this tells on which side of the point the extreme
    // vertex lies. A dot product of exactly 0 counts as not ahead.
    const bool ahead = COL_Dot(COL_Sub(v[extreme], point), h) > 0.0f;
    const bool swap = (lowest && ahead) || (!lowest && !ahead);
    // Indexed by extreme vertex, then swap. Both candidates meet at the extreme vertex, and the
    // choice is the edge on the point's side of it. For example, vertex 1 highest and ahead of the
    // point gives swap 0 and the edge {2, 1}; not ahead gives {0, 1}.
    static constexpr int kEdges[3][2][2] = {{{0, 1}, {0, 2}}, {{2, 1}, {0, 1}}, {{0, 2}, {2, 1}}};
    *first = kEdges[extreme][swap][0];
    *second = kEdges[extreme][swap][1];
}

const COL_Mesh* MeshOf(const OBJ_GameObject* object)
{
    if (!object || !(object->identityFlags & OBJ_ID_COLLISION_MAP))
    {
        return nullptr;
    }
    // Only the first element is looked at; a mesh in a later slot is not found.
    const COL_CollisionSet* set = COL_GetCollisionSet(object);
    const COL_Element* first = set && set->count > 0 && set->elements ? set->elements[0] : nullptr;
    return first && first->kind == COL_KIND_MESH ? static_cast<const COL_Mesh*>(first->shape) : nullptr;
}
} // namespace

// The volume's two vectors change meaning with its kind. For a sphere or cylinder, min is the
// centre and max.x the radius, with the cylinder's half height in max.y; otherwise they are the
// corners of a box. An object without a volume is never touched.
int COL_SphereTouchesBoundingVolume(const MATH_Vector* centre, float radius, const OBJ_GameObject* object)
{
    const OBJ_BoundingVolume* v = object->volume;
    if (!v)
    {
        return 0;
    }
    const MATH_Matrix& m = object->matrices[0];
    switch (COL_GetVolumeKind(v))
    {
    case COL_VOLUME_KIND_SPHERE:
    {
        MATH_Vector world;
        MATH_TransformPoint(&world, &m, &v->min);
        return COL_SpheresOverlap(&world, v->max.x, centre, radius);
    }
    case COL_VOLUME_KIND_CYLINDER:
    {
        MATH_Vector world;
        MATH_TransformPoint(&world, &m, &v->min);
        return COL_CylinderOverlapsSphere(&world, v->max.x, v->max.y, centre, radius);
    }
    default:
    {
        // The box is shifted by the object's position but not rotated: at x = 10, a min.x of -1
        // gives 9 whichever way the object faces.
        const MATH_Vector p = COL_Translation(m);
        const MATH_Vector min = COL_Add(p, v->min);
        const MATH_Vector max = COL_Add(p, v->max);
        return COL_SphereOverlapsBox(centre, radius, &min, &max);
    }
    }
}

// Returns the number of hits, which may exceed capacity and may count one object several times:
// once per touched mesh face, or once per touched primitive element.
std::uint32_t COL_CollectObjectsInSphere(WOR_World* world, const OBJ_GameObject* querying, const MATH_Vector* centre,
                                         float radius, int type, std::uint32_t include, std::uint32_t exclude,
                                         std::uint32_t options, OBJ_GameObject** out, std::uint32_t capacity)
{
    Collect collect{out, capacity, 0};
    if (!world || !COL_IsFinite(*centre) || !std::isfinite(radius))
    {
        return 0;
    }
    const COL_ZoneSet* zones = COL_GetZoneSet(querying);
    // A mask of 0 makes option 0x2 skip nothing.
    const std::uint16_t mask = zones ? zones->materialMask : 0;
    WOR_Table_ForEach(&world->active,
                      [&](OBJ_GameObject* object)
                      {
                          // Both second flags must be set, hence the comparison with the full
                          // mask. The bounding volume test comes before any access to the
                          // collision set, so distant objects never reach the shape tests.
                          if ((object->secondFlags & (SF_QUERIES | OBJ_SF_ACTIVE)) != (SF_QUERIES | OBJ_SF_ACTIVE) ||
                              !AI_Obj_MatchFlags(object, include, exclude, type) || object == querying ||
                              !COL_SphereTouchesBoundingVolume(centre, radius, object) ||
                              ((options & 0x1) && (object->secondFlags & SF_PASSED_THROUGH)) ||
                              !(object->identityFlags & OBJ_ID_COLLISION_MAP))
                          {
                              return;
                          }
                          const COL_CollisionSet* set = COL_GetCollisionSet(object);
                          if (!set || set->count == 0 || !set->elements || !set->elements[0])
                          {
                              return;
                          }
                          // The first element decides how the set is read: if it is a mesh, the
                          // remaining elements are ignored.
                          if (set->elements[0]->kind == COL_KIND_MESH)
                          {
                              if (set->activeMask & 1)
                              {
                                  CollectMesh(collect, object, set->elements[0], *centre, radius, options, mask);
                              }
                              return;
                          }
                          // Bit i of activeMask switches element i on; just the first 8 elements
                          // are considered.
                          for (std::uint32_t i = 0; i < set->count && i < 8; ++i)
                          {
                              const COL_Element* element = set->elements[i];
                              if (!element || !(set->activeMask & (1u << i)))
                              {
                                  continue;
                              }
                              const COL_SurfaceMaterial* material = COL_FindElementMaterial(element, nullptr);
                              // Of the material options, only 0x2 applies to primitives; 0x4 and
                              // 0x8 affect mesh groups alone.
                              if ((options & 0x2) && material && (material->flags & mask & 0xFFFFu))
                              {
                                  continue;
                              }
                              if (PrimitiveTouches(object, element, *centre, radius))
                              {
                                  collect.Add(object);
                              }
                          }
                      });
    return collect.count;
}

// Returns the first face in the group that uses both vertices, in either order, or null at a
// border. Vertices are compared by index, so faces that merely have corners at the same position
// are not neighbours, nor are faces of another group. excluded is matched by address and must
// point into this mesh to have an effect.
const COL_Face* COL_FindFaceByEdge(std::uint16_t a, std::uint16_t b, const COL_Mesh* mesh, std::uint32_t group,
                                   const COL_Face* excluded)
{
    if (group >= mesh->groupCount)
    {
        return nullptr;
    }
    const COL_FaceGroup& g = mesh->groups[group];
    for (std::uint32_t f = 0; f < g.count; ++f)
    {
        const COL_Face& face = g.faces[f];
        if (&face == excluded)
        {
            continue;
        }
        const auto uses = [&](std::uint16_t v) { return face.v[0] == v || face.v[1] == v || face.v[2] == v; };
        if (uses(a) && uses(b))
        {
            return &face;
        }
    }
    return nullptr;
}

void COL_OrderEdgeVertices(const MATH_Vector* point, MATH_Vector* a, MATH_Vector* b, const MATH_Vector* c,
                           const MATH_Vector* h, int lowest)
{
    // Copied first because a and b are overwritten below. The chosen edge may include c: with the
    // first vertex extreme and swap set, a keeps its value and b receives c.
    const MATH_Vector v[3] = {*a, *b, *c};
    int first;
    int second;
    OrderEdge(*point, v, *h, lowest, &first, &second);
    *a = v[first];
    *b = v[second];
}

// Walks from the starting face over the edge next to its highest vertex, or its lowest if lowest
// is set, into the neighbour, until an edge has none. out receives the place on that edge in line
// with the starting point, kept margin away from its ends. Without a usable start, out stays zero
// and the ray hit is unchanged.
void COL_WalkMeshEdge(OBJ_GameObject* object, MATH_Vector* out, float margin, int lowest, int fromRayHit)
{
    *out = MATH_ZeroVector;
    WOR_World* world = WOR_CurrentWorld;
    if (!world)
    {
        return;
    }
    MATH_Vector point{};
    OBJ_GameObject* owner = nullptr;
    std::int32_t group = -1;
    std::int32_t faceIndex = -1;
    if (fromRayHit)
    {
        point = world->rayHit.point;
        owner = world->rayHit.object;
        group = world->rayHit.group;
        faceIndex = world->rayHit.face;
    }
    else
    {
        // Takes the first wall or ceiling report of the object that has a face or edge bit. A
        // match whose other is null leaves owner null, so the search goes on.
        for (std::uint32_t i = 0; world->reports && i < world->reportCount && !owner; ++i)
        {
            const COL_Report& r = world->reports[i];
            if (r.object == object && (r.flags & (COL_RF_WALL | COL_RF_CEILING)) && (r.flags & 0xF))
            {
                point = r.point;
                owner = r.other;
                // The two indices cross over here: a report's element is the face and its face is
                // the group. Assigning them by name would look up the wrong triangle.
                faceIndex = r.element;
                group = r.face;
            }
        }
    }
    const COL_Mesh* mesh = MeshOf(owner);
    // The indices come from the ray hit or a report: checked against the mesh before use.
    if (!mesh || group < 0 || static_cast<std::uint32_t>(group) >= mesh->groupCount || faceIndex < 0 ||
        faceIndex >= mesh->groups[group].count)
    {
        return;
    }
    const MATH_Matrix m = COL_Unscaled(owner->matrices[0]);
    const COL_Face* face = &mesh->groups[group].faces[faceIndex];
    for (int walked = 1;; ++walked)
    {
        MATH_Vector v[3];
        for (int i = 0; i < 3; ++i)
        {
            // A bad index on a later face ends the walk with out still holding the previous face's
            // point.
            if (face->v[i] >= mesh->vertexCount)
            {
                return;
            }
            MATH_TransformPointNoScale(&v[i], &m, &mesh->vertices[face->v[i]]);
        }
        MATH_Vector n = COL_Cross(COL_Sub(v[1], v[0]), COL_Sub(v[2], v[0]));
        MATH_Vec3Normalize(&n);
        // Horizontal and in the plane of the face, so the plane through the point with normal h is
        // vertical and cuts straight up the face. For a horizontal face h is zero, which the check
        // on t catches.
        const MATH_Vector h = COL_Cross(MATH_ZAxis, n);
        int first;
        int second;
        OrderEdge(point, v, h, lowest, &first, &second);
        const MATH_Vector& a = v[first];
        const MATH_Vector edge = COL_Sub(v[second], a);
        const float length = COL_Length(edge);
        // Solves h . (a + t * edge - point) = 0. If a lies 1 behind the point along h and the edge
        // advances 4, t = 1 / 4. The point stays the original one throughout the walk, so errors
        // do not build up from face to face.
        float t = -COL_Dot(h, COL_Sub(a, point)) / COL_Dot(h, edge);
        // A horizontal face, or a vertical edge in the point's plane, has no crossing: the middle.
        if (!std::isfinite(t))
        {
            t = 0.5f;
        }
        // An edge of no length (with a margin below 0 from a script) takes its middle too, never margin / 0.
        if (length > 0.0f && length > 2.0f * margin)
        {
            // Keeps the place at least margin from both ends: with length 10 and margin 2, t =
            // 0.05 becomes 0.2 and t = 0.95 becomes 0.8. An edge of length 3 has no room for that
            // margin and takes its middle.
            if (length * t < margin || margin > length * (1.0f - t))
            {
                t = t < 0.5f ? margin / length : 1.0f - margin / length;
            }
        }
        else
        {
            t = 0.5f;
        }
        *out = COL_Add(a, COL_Mul(edge, t));
        const COL_Face* next =
            COL_FindFaceByEdge(face->v[first], face->v[second], mesh, static_cast<std::uint32_t>(group), face);
        // Reached on the 15th face if it still has a neighbour. out keeps the point on that face's
        // edge, and the zero normal lets a caller of the ray variant tell this from a finished
        // walk.
        if (next && walked >= kMaxWalkFaces)
        {
            if (fromRayHit)
            {
                world->rayHit.normal = MATH_ZeroVector;
            }
            return;
        }
        if (!next)
        {
            break;
        }
        face = next;
    }
    // face is now the last one reached, not the one the ray struck. Its normal is built from the
    // mesh's own vertices, so it still has to be rotated into world space.
    if (fromRayHit)
    {
        const MATH_Vector& a = mesh->vertices[face->v[0]];
        MATH_Vector local = COL_Cross(COL_Sub(mesh->vertices[face->v[1]], a), COL_Sub(mesh->vertices[face->v[2]], a));
        MATH_Vec3Normalize(&local);
        MATH_RotateVector(&world->rayHit.normal, &owner->matrices[0], &local);
    }
}
