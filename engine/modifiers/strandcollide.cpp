/*
 * Pushes the free points of a strand out of the collision shapes of other objects. The owner's
 * pair list supplies the candidates; each one passes flag and bounding volume tests before its
 * active elements go to the routine for their shape. Those routines work in the owner's local
 * space or the shape's own, so the strand's inverse owner matrix must be current before any call.
 * Corrected positions are written straight through the point's position pointer, so a later shape
 * sees what an earlier one moved. Box, cylinder and triangle hits then pass a normal to the
 * contact response, while sphere hits reset the point's previous position themselves.
 */
#include "engine/modifiers/strandcollide.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/collision/colset.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/intersect.h"
#include "engine/collision/raycast.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/modifiers/strand.h"
#include "engine/modifiers/vectorops.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace
{
// Upper limit on the distance from a point to a face hit, measured in the mesh's local space; a
// hit at this distance or beyond is ignored.
constexpr float kBestHit = 0.2f;
constexpr int kMaxElements = 8;

// A volume keeps either a box corner or a kind tag in the same four bytes, so max.z is read here
// as raw bits. Copying the bytes avoids reading a float through an integer pointer.
bool IsSphereVolume(const OBJ_BoundingVolume* volume)
{
    std::uint32_t kind;
    static_assert(sizeof kind == sizeof volume->max.z);
    std::memcpy(&kind, &volume->max.z, 4);
    // Clearing the lowest bit before comparing lets two neighbouring tag values pass as one
    // family.
    return (kind & ~1u) == COL_VOLUME_CYLINDER;
}

// The object's bounding sphere in the world: a sphere volume's own, else the box's centre and half diagonal.
bool WorldSphere(const OBJ_GameObject* object, MATH_Vector* centre, float* radius)
{
    const OBJ_BoundingVolume* volume = object->volume;
    if (!volume)
    {
        // Without a volume the outputs stay unset, so the result must be checked unless the volume
        // is already known to exist.
        return false;
    }
    MATH_Vector local;
    float r;
    if (IsSphereVolume(volume))
    {
        // In this form min holds the centre and max.x the radius.
        local = volume->min;
        r = volume->max.x;
    }
    else
    {
        local = (volume->min + volume->max) * 0.5f;
        // For example, corners (-1, -2, -2) and (1, 2, 2) give a diagonal of length 6 and so a
        // radius of 3, before the matrix's largest scale is applied.
        r = MDF_Length(volume->max - volume->min) * 0.5f;
    }
    MATH_TransformPoint(centre, object->matrices, &local);
    *radius = MATH_MatrixGetMaxScale(object->matrices) * r;
    return true;
}

// Cheap rejection ahead of the per-point work: the owner's world sphere against the object's
// sphere or box. If either side has no volume the answer is false, so such a pair never collides.
bool BroadTest(const MDF_StrandData* strand, const OBJ_GameObject* object)
{
    MATH_Vector ownerCentre;
    float ownerRadius;
    if (!WorldSphere(strand->owner, &ownerCentre, &ownerRadius) || !object->volume)
    {
        return false;
    }
    if (IsSphereVolume(object->volume))
    {
        MATH_Vector centre;
        float radius;
        // The result can be ignored because the object's volume was found to be non-null above.
        WorldSphere(object, &centre, &radius);
        return COL_SpheresOverlap(&ownerCentre, ownerRadius, &centre, radius) != 0;
    }
    const MATH_Vector t{object->matrices->m[3][0], object->matrices->m[3][1], object->matrices->m[3][2]};
    const MATH_Vector min = object->volume->min + t;
    const MATH_Vector max = object->volume->max + t;
    return COL_PointInBox(&ownerCentre, ownerRadius, &min, &max) != 0;
}

// Goes from the object's space to the world and then to the owner's space, where the strand points
// live.
MATH_Vector ToOwner(const MDF_StrandData* strand, const MATH_Matrix* objectMatrix, const MATH_Vector& local)
{
    MATH_Vector world;
    MATH_Vector out;
    MATH_TransformPoint(&world, objectMatrix, &local);
    MATH_TransformPoint(&out, &strand->inverseOwner, &world);
    return out;
}

// Feeds the mesh's faces to the triangle test, group by group when there are no cells, otherwise
// through each cell's lists of face indices.
bool CollideMesh(MDF_StrandData* strand, const OBJ_GameObject* object, const COL_Mesh* mesh)
{
    bool touched = false;
    if (!mesh->cells)
    {
        // Normals lie in one array, group after group, so the base grows by each group's face
        // count: with groups of 10 and 6 faces, the second group's normals start at 10.
        std::uint32_t base = 0;
        for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
        {
            const COL_FaceGroup& group = mesh->groups[g];
            touched |= MDF_Strand_CollideTriangles(strand, object->matrices, group.count, nullptr, group.faces,
                                                   mesh->vertices, mesh->normals + base);
            base += group.count;
        }
        return touched;
    }
    for (std::int32_t c = 0; c < mesh->cells->count; ++c)
    {
        const COL_Cell& cell = mesh->cells->cells[c];
        for (std::int32_t e = 0; e < cell.entryCount; ++e)
        {
            const COL_CellEntry& entry = cell.entries[e];
            // The collision loader checked the group indices.
            assert(entry.group < mesh->groupCount);
            // Cell entries can name groups in any order, so the base is looked up instead of
            // accumulated.
            const std::uint32_t base = COL_NormalBase(mesh, entry.group);
            touched |=
                MDF_Strand_CollideTriangles(strand, object->matrices, entry.count, entry.faces,
                                            mesh->groups[entry.group].faces, mesh->vertices, mesh->normals + base);
        }
    }
    return touched;
}

const OBJ_CollisionRecord* CollisionOf(const OBJ_GameObject* object)
{
    return object && object->extended ? object->extended->collision : nullptr;
}

// An aligned object pointer has its two low bits clear, so a value ending in binary 01, such as
// 0x1001, is not an object and must be recognised before anything is read through it.
bool IsFreeLink(const OBJ_GameObject* entry)
{
    return (reinterpret_cast<std::uintptr_t>(entry) & 3u) == 1u;
}
} // namespace

void MDF_Strand_CollideNearbyObjects(MDF_StrandData* strand)
{
    const OBJ_CollisionRecord* collision = CollisionOf(strand->owner);
    const OBJ_PairList* list = collision ? collision->pairs : nullptr;
    if (!list || !list->items)
    {
        return;
    }
    for (std::uint32_t i = 0; i < list->count; ++i)
    {
        OBJ_GameObject* object = list->items[i];
        // The target is left out along with the owner, so neither pushes the points.
        if (!object || IsFreeLink(object) || object == strand->owner || object == strand->target)
        {
            continue;
        }
        if (MDF_Strand_CollideObject(strand, object))
        {
            // When several objects touch the strand, the last one in list order is kept. With no
            // touch the earlier value remains, as nothing here clears it.
            strand->collidedObject = object;
        }
    }
}

bool MDF_Strand_CollideObject(MDF_StrandData* strand, OBJ_GameObject* object)
{
    const OBJ_CollisionRecord* collision = CollisionOf(object);
    // The collision lookup accepts null, so testing the object afterwards is fine. A non-null
    // collision also proves that the extended part exists, which the byte test relies on. The
    // broad test stands last so that the flag tests can spare its work.
    if (!object || !(object->identityFlags & OBJ_ID_COLLISION_MAP) || !collision || !collision->map ||
        !(object->extended->byte & MDF_STRAND_ELEMENTS_ON) || !BroadTest(strand, object))
    {
        return false;
    }
    const COL_CollisionSet* set = collision->map;
    const int count = set->count < kMaxElements ? set->count : kMaxElements;
    bool touched = false;
    for (int i = 0; i < count; ++i)
    {
        const COL_Element* element = set->elements[i];
        if (!(set->activeMask & (1u << i)) || !element || !element->shape)
        {
            continue;
        }
        const auto* primitive = static_cast<const COL_Primitive*>(element->shape);
        switch (element->kind)
        {
        case 1:
        {
            const auto* box = static_cast<const COL_AxisBox*>(primitive->shape);
            MATH_Matrix m;
            // Combines object to world with world to owner, so the box can be tested against
            // points in the owner's space at any rotation.
            MATH_MatrixMul(&m, object->matrices, &strand->inverseOwner);
            touched |= MDF_Strand_CollideBox(strand, &m, &box->min, &box->max);
            break;
        }
        case 2:
        {
            const auto* sphere = static_cast<const COL_Sphere*>(primitive->shape);
            const float scale =
                (object->matrices->flags & MATH_MF_SCALE) ? MATH_MatrixGetMaxScale(object->matrices) : 1.0f;
            const MATH_Vector centre = ToOwner(strand, object->matrices, sphere->centre);
            touched |= MDF_Strand_CollideSphere(strand, &centre, sphere->radius * scale);
            break;
        }
        case 3:
        {
            if (strand->hasTrackPoints)
            {
                return false;
            }
            const auto* cylinder = static_cast<const COL_Cylinder*>(primitive->shape);
            MATH_Vector world;
            MATH_TransformPoint(&world, object->matrices, &cylinder->centre);
            float radius = cylinder->radius;
            // A moving cylinder is widened to cover the path of this frame: its centre goes back
            // by the frame's movement and its radius grows by the same length. With radius 0.5 and
            // a movement of 0.06, the centre shifts back 0.06 and the radius becomes 0.56, which
            // still reaches the present front edge.
            if ((object->identityFlags & OBJ_ID_DYNAMIC) && object->base && object->base->dynamics)
            {
                MATH_Vector v;
                DYN_GetVelocity(object->base->dynamics, &v);
                v = v * TIM_Clock.frameTime;
                world = world - v;
                radius += MDF_Length(v);
            }
            MATH_Vector centre;
            MATH_TransformPoint(&centre, &strand->inverseOwner, &world);
            touched |= MDF_Strand_CollideCylinder(strand, &centre, radius, cylinder->halfHeight);
            break;
        }
        // Here the element's shape is the mesh itself, with no primitive around it, so the
        // primitive pointer taken above must not be used.
        case 5:
            touched |= CollideMesh(strand, object, static_cast<const COL_Mesh*>(element->shape));
            break;
        default:
            break;
        }
    }
    return touched;
}

// The matrix takes box space to the owner's space. Points are brought into box space by its
// inverse, where the test is a plain range check on each axis, and pushed out through the nearest
// face.
bool MDF_Strand_CollideBox(MDF_StrandData* strand, const MATH_Matrix* m, const MATH_Vector* lower,
                           const MATH_Vector* upper)
{
    MATH_Matrix n;
    MATH_MatrixInvert(&n, m);
    bool touched = false;
    for (std::uint32_t i = 0; i < strand->pointCount; ++i)
    {
        MDF_StrandPoint& point = strand->points[i];
        // This test has to come first, since a point without a matrix has a null position.
        if (!MDF_Strand_IsFreePoint(point))
        {
            continue;
        }
        MATH_Vector q;
        MATH_TransformPoint(&q, &n, point.position);
        const float qs[3] = {q.x, q.y, q.z};
        const float lo[3] = {lower->x, lower->y, lower->z};
        const float hi[3] = {upper->x, upper->y, upper->z};
        // The bounds are strict, so a point lying exactly on a face counts as outside.
        if (!(lo[0] < qs[0] && qs[0] < hi[0] && lo[1] < qs[1] && qs[1] < hi[1] && lo[2] < qs[2] && qs[2] < hi[2]))
        {
            continue;
        }
        int bestAxis = 0;
        bool bestUpper = false;
        float best = qs[0] - lo[0];
        // Faces are numbered as axis times two, plus one for the upper side; face 0 is the
        // starting best. In a box from 0 to 10 on each axis, a point at (1, 5, 9.5) has depth 1 at
        // face 0 and 0.5 at face 5, so it leaves through the upper z face. On a tie the earlier
        // face stays.
        for (int face = 1; face < 6; ++face)
        {
            const int axis = face / 2;
            const bool upperFace = (face & 1) != 0;
            const float depth = upperFace ? hi[axis] - qs[axis] : qs[axis] - lo[axis];
            if (depth < best)
            {
                best = depth;
                bestAxis = axis;
                bestUpper = upperFace;
            }
        }
        float facePoint[3] = {qs[0], qs[1], qs[2]};
        facePoint[bestAxis] = bestUpper ? hi[bestAxis] : lo[bestAxis];
        float normal[3] = {0.0f, 0.0f, 0.0f};
        normal[bestAxis] = bestUpper ? 1.0f : -1.0f;
        const MATH_Vector local{facePoint[0], facePoint[1], facePoint[2]};
        const MATH_Vector localNormal{normal[0], normal[1], normal[2]};
        MATH_TransformPoint(point.position, m, &local);
        MATH_Vector turned;
        MATH_TransformVector(&turned, m, &localNormal);
        MDF_Strand_ContactResponse(strand, &point, &turned);
        touched = true;
    }
    return touched;
}

// Moves points inside the sphere radially to its surface.
bool MDF_Strand_CollideSphere(MDF_StrandData* strand, const MATH_Vector* centre, float radius)
{
    bool touched = false;
    for (std::uint32_t i = 0; i < strand->pointCount; ++i)
    {
        MDF_StrandPoint& point = strand->points[i];
        if (!MDF_Strand_IsFreePoint(point))
        {
            continue;
        }
        const MATH_Vector d = *point.position - *centre;
        const float distance = MDF_Length(d);
        // A point exactly at the centre has no direction to leave by and is skipped, which also
        // avoids dividing by zero. With radius 2 and a distance of 0.5, the offset is multiplied
        // by 4 and the point lands at distance 2.
        if (distance > 0.0f && distance < radius)
        {
            *point.position = *centre + d * (radius / distance);
            // Making both positions equal removes the velocity that Verlet integration would
            // derive from their difference.
            point.previous = *point.position;
            touched = true;
        }
    }
    return touched;
}

// The cylinder stands along the z axis of the owner's space, and the centre is given in that
// space.
bool MDF_Strand_CollideCylinder(MDF_StrandData* strand, const MATH_Vector* centre, float radius, float halfHeight)
{
    const float top = centre->z + halfHeight;
    const float bottom = centre->z - halfHeight;
    bool touched = false;
    for (std::uint32_t i = 0; i < strand->pointCount; ++i)
    {
        MDF_StrandPoint& point = strand->points[i];
        if (!MDF_Strand_IsFreePoint(point))
        {
            continue;
        }
        MATH_Vector& p = *point.position;
        if (!(bottom < p.z && p.z < top))
        {
            continue;
        }
        // The height is left out, so a push through the side changes only x and y.
        MATH_Vector h{p.x - centre->x, p.y - centre->y, 0.0f};
        const float d = MDF_Length(h);
        if (!(d < radius))
        {
            continue;
        }
        const float radial = radius - d;
        const float up = top - p.z;
        const float down = p.z - bottom;
        MATH_Vector normal;
        // The shortest way out wins, and ties go to the side. With radius 2, a point 1.5 from the
        // axis has 0.5 to go sideways; if it is 0.2 below the top, it leaves through the top.
        if (up < radial && up < down)
        {
            p.z = top;
            normal = {0.0f, 0.0f, 1.0f};
        }
        else if (down < radial && down < up)
        {
            p.z = bottom;
            normal = {0.0f, 0.0f, -1.0f};
        }
        else
        {
            // On the axis itself the zero vector takes the place of a division by zero.
            h = d > 0.0f ? h * (1.0f / d) : MATH_ZeroVector;
            p = p + h * radial;
            normal = h;
        }
        MDF_Strand_ContactResponse(strand, &point, &normal);
        touched = true;
    }
    return touched;
}

// A null index list means the first count faces in order; otherwise the list selects them. Faces
// and normals share the same index, so the caller must pass normals that begin at this group's
// first face.
bool MDF_Strand_CollideTriangles(MDF_StrandData* strand, const MATH_Matrix* objectMatrix, std::uint32_t count,
                                 const std::uint16_t* indices, const COL_Face* faces, const MATH_Vector* vertices,
                                 const MATH_Vector* normals)
{
    MATH_Matrix t;
    MATH_Matrix u;
    MATH_MatrixMul(&t, objectMatrix, &strand->inverseOwner);
    MATH_MatrixInvert(&u, &t);
    bool touched = false;
    for (std::uint32_t i = 0; i < strand->pointCount; ++i)
    {
        MDF_StrandPoint& point = strand->points[i];
        if (!MDF_Strand_IsFreePoint(point))
        {
            continue;
        }
        MATH_Vector o;
        MATH_TransformPoint(&o, &u, point.position);
        // Starting from the limit makes one comparison serve both purposes: it drops hits that are
        // too far and keeps the nearest of the rest.
        float best = kBestHit;
        MATH_Vector hit{};
        const MATH_Vector* hitNormal = nullptr;
        for (std::uint32_t k = 0; k < count; ++k)
        {
            const std::uint32_t f = indices ? indices[k] : k;
            const COL_Face& face = faces[f];
            float distance = 0.0f;
            MATH_Vector at;
            // The ray leaves the point along the face's own normal, so a face is hit when the
            // point lies behind it, and the hit is the place on the surface to move to.
            if (COL_RayHitsTriangle(&o, &normals[f], &vertices[face.v[0]], &vertices[face.v[1]], &vertices[face.v[2]],
                                    &distance, &at, 0) &&
                distance > 0.0f && distance < best)
            {
                best = distance;
                hit = at;
                hitNormal = &normals[f];
            }
        }
        if (hitNormal)
        {
            // The hit was found in the object's space and must go back to the owner's space before
            // it is stored.
            MATH_TransformPoint(point.position, &t, &hit);
            MATH_Vector turned;
            MATH_TransformVector(&turned, &t, hitNormal);
            MDF_Strand_ContactResponse(strand, &point, &turned);
            touched = true;
        }
    }
    return touched;
}
