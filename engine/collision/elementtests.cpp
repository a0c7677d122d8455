/*
 * Tests the sphere zones of one object against the collision elements of another and reports the
 * contacts. COL_TestObjectPair drives it: for an active zone it places the sphere in the other
 * object's space, then hands the elements to COL_TestElement, which works out velocity and up
 * direction and picks the box, sphere, cylinder or mesh test. A mesh is narrowed by cells,
 * material, face box and facing before the exact triangle test. The steps share one
 * COL_TestContext and read what earlier ones stored there, so the matrix, the sphere and the
 * velocity must be set in that order.
 */
#include "engine/collision/elementtests.h"

#include "engine/ai/aiglobals.h"
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/celltree.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/intersect.h"
#include "engine/collision/raycast.h"
#include "engine/collision/reports.h"
#include "engine/collision/zones.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t DYN_AWAKE = 0x80000000;
constexpr std::uint32_t DYN_UNSCALED_TIME = 0x4000000;
constexpr std::uint32_t DYN_WORLD_UP = 0x40000;
// Zone and element compatibility bits.
constexpr std::uint8_t ZONE_NOT_MARKED = 0x80;
constexpr std::uint8_t ZONE_MARKED_ONLY = 0x20;
constexpr std::uint8_t ZONE_SKIPS_NOTHING = 0x10;
constexpr std::uint8_t ELEMENT_MARKED = 0x20;
constexpr std::uint8_t ELEMENT_SKIPPED = 0x10;

// Returns null both for an object without a dynamics record and for one whose awake bit is clear,
// so callers treat a sleeping body like one that has no dynamics.
DYN_DynamicsData* AwakeDynamics(const OBJ_GameObject* object)
{
    DYN_DynamicsData* dynamics = DYN_RecordOf(object);
    return dynamics && (dynamics->flags & DYN_AWAKE) ? dynamics : nullptr;
}

// Row 2 of the matrix is the object's z axis, so this asks whether it still points up in the
// world. A tolerance of 0.001 on the cosine lets it lean by about 2.5 degrees.
bool Upright(const MATH_Matrix* m)
{
    return std::fabs(m->m[2][2] - 1.0f) < 0.001f;
}

MATH_Vector ScalePerAxis(const MATH_Vector& v, const MATH_Vector& s)
{
    return {v.x * s.x, v.y * s.y, v.z * s.z};
}

// Rounding noise in a component could tip the sign of a dot product that ought to be zero, and the
// facing tests here depend on that sign.
void ZeroTiny(MATH_Vector& v)
{
    for (float* c : {&v.x, &v.y, &v.z})
    {
        if (std::fabs(*c) < 0.00001f)
        {
            *c = 0.0f;
        }
    }
}

// The face's bounding box against the query box, touching included; axis by axis, so most faces leave at the
// first axis.
bool FaceBoxTouches(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& c, const MATH_Vector& lo,
                    const MATH_Vector& hi)
{
    const auto apart = [](float p, float q, float r, float low, float high)
    { return (p < low && q < low && r < low) || (p > high && q > high && r > high); };
    return !apart(a.x, b.x, c.x, lo.x, hi.x) && !apart(a.y, b.y, c.y, lo.y, hi.y) && !apart(a.z, b.z, c.z, lo.z, hi.z);
}

// The contact found by a primitive test, through COL_ComputeContact to a report.
int ReportPrimitive(COL_TestContext* context, const MATH_Vector& point, const MATH_Vector& normal, std::uint32_t flags)
{
    // COL_ComputeContact has the last word: if it refuses, nothing is reported, yet the result is
    // still 1 because the shapes did touch. It gets the address of the local flags, so the report
    // carries them as they stand after that call. The two -1 values take the place of the face and
    // element index, which a primitive doesn't have.
    MATH_Vector outPoint;
    MATH_Vector outNormal = MATH_ZeroVector;
    MATH_Vector outCorrection;
    if (COL_ComputeContact(&point, &normal, &outPoint, &outNormal, &outCorrection, &flags, -1, -1, context, nullptr))
    {
        COL_AddReport(&outPoint, &outNormal, &outCorrection, 0, flags, -1, -1, context);
    }
    return 1;
}

const COL_Primitive* Primitive(const COL_TestContext* context)
{
    return static_cast<const COL_Primitive*>(context->collisionSet->shape);
}

// Needed because toOtherLocal takes points into the other object's axes without dividing by its
// scale. Lengths there are still world lengths, so the stored shape has to be scaled up to match
// the sphere.
MATH_Vector OtherScale(const COL_TestContext* context)
{
    MATH_Vector s;
    MATH_MatrixGetScale(&s, context->otherMatrix);
    return s;
}

// What the facing test of the pre-test reads: the same for every face of one element test.
struct Facing
{
    bool active; // an awake body against a one-sided mesh
    MATH_Vector d;
    MATH_Vector up;
    bool upright;
    float threshold;
};

Facing FacingOf(const COL_TestContext* context)
{
    const OBJ_GameObject* object = context->object;
    Facing facing{};
    // For a sleeping body, or against a two-sided mesh, no face is refused for its facing, and the
    // remaining fields stay zero and unread.
    facing.active = AwakeDynamics(object) && !(context->collisionSet->flags & COL_EF_TWO_SIDED);
    if (facing.active)
    {
        // An attached body under gravity has had its velocity set to zero by COL_TestElement. With
        // that as d the dot product with a normal is 0, so the facing test refuses no face for it.
        facing.d = (object->identityFlags & OBJ_ID_ATTACHED) && context->useFirstReport == 0 ? context->localVelocity
                                                                                             : context->difference;
        facing.up = context->up ? *context->up : MATH_ZAxis;
        facing.upright = Upright(context->otherMatrix);
        facing.threshold = context->groundThreshold;
    }
    return facing;
}

// The pre-test's filters after the face box, then the face test. A normal's tiny components are zeroed (in
// place) once a query reaches its face.
void TestTouchingFace(COL_TestContext* context, const Facing& facing, COL_Face* face, MATH_Vector* normal,
                      int elementIndex, int faceIndex, bool moving)
{
    ZeroTiny(*normal);
    const MATH_Vector n = *normal;
    // A face without a usable normal has to leave here: its dot products would all be 0, which the
    // facing test lets through.
    if (COL_LengthSq(n) == 0.0f)
    {
        return;
    }
    if (facing.active)
    {
        // A steep face is judged by horizontal movement alone, so rising or falling along a wall
        // doesn't hide it. With threshold 0.7, up (0,0,1), n = (0.8,0,0.6) and d = (-1,0,2), up
        // gives 0.6 and the face counts as a wall. The horizontal part is -0.8, so it is tested
        // although the full dot product is +0.4.
        const bool wallLike = facing.upright && std::fabs(COL_Dot(facing.up, n)) < facing.threshold;
        const bool towardWall = wallLike && facing.d.x * n.x + facing.d.y * n.y <= 0.0f;
        if (!towardWall && COL_Dot(facing.d, n) > 0.0f)
        {
            return;
        }
    }
    COL_TestMeshFace(context, face, face->v[0], face->v[1], face->v[2], &n, faceIndex, elementIndex, moving);
}

// The pre-test's filters, then the face test. Each filter only refuses, so the face box goes first: most
// faces of a cell leave there without their normal being read.
void PreTestFace(COL_TestContext* context, const Facing& facing, COL_Face* face, MATH_Vector* normal, int elementIndex,
                 int faceIndex, const MATH_Vector& queryMin, const MATH_Vector& queryMax, bool moving)
{
    const auto* mesh = static_cast<const COL_Mesh*>(context->collisionSet->shape);
    // The indices are checked first because the box test reads the three vertices through them; a
    // face that names a vertex outside the mesh is dropped without a report.
    if (face->v[0] >= mesh->vertexCount || face->v[1] >= mesh->vertexCount || face->v[2] >= mesh->vertexCount ||
        !FaceBoxTouches(mesh->vertices[face->v[0]], mesh->vertices[face->v[1]], mesh->vertices[face->v[2]], queryMin,
                        queryMax))
    {
        return;
    }
    TestTouchingFace(context, facing, face, normal, elementIndex, faceIndex, moving);
}

// A face of the group the walks may test: its index and its normal's lie in the mesh.
bool FaceInMesh(const COL_Mesh* mesh, const COL_FaceGroup& g, std::uint32_t base, std::uint32_t f)
{
    // The normals of all groups lie in one array, group after group, and base is where this
    // group's begin. With groups of 10 and 5 faces, face 3 of the third group has normal 15 + 3 =
    // 18.
    return f < g.count && base + f < mesh->normalCount;
}

// Tests faces of one group: those listed in faces, or the first count of the group when faces is
// null. The caller decides beforehand whether the group is skipped. The facing data is computed
// once, since nothing it reads changes from face to face.
void TestFaceList(COL_TestContext* context, COL_Mesh* mesh, std::uint32_t group, std::uint32_t base,
                  const std::uint16_t* faces, std::uint32_t count, const MATH_Vector& qmin, const MATH_Vector& qmax,
                  bool moving)
{
    COL_FaceGroup& g = mesh->groups[group];
    context->element = &g;
    const Facing facing = FacingOf(context);
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const std::uint32_t f = faces ? faces[k] : k;
        if (!FaceInMesh(mesh, g, base, f))
        {
            continue;
        }
        // Set before the face is filtered, so it also names a face that the box test then refuses.
        // TestMarkedCells has to reproduce this.
        context->faceRecord = &g.faces[f];
        PreTestFace(context, facing, &g.faces[f], &mesh->normals[base + f], static_cast<int>(group),
                    static_cast<int>(f), qmin, qmax, moving);
    }
}

bool EntrySkipped(const COL_TestContext* context, const COL_Element* element, const COL_Mesh* mesh,
                  const COL_CellEntry& entry)
{
    // The range check must come first, because the material lookup takes the address of that
    // group.
    return entry.group >= mesh->groupCount ||
           COL_FaceGroupSkipped(COL_FindElementMaterial(element, &mesh->groups[entry.group]), context);
}

// The marked cells through the tree's flat copy of the faces' ranges. The context is left as the plain walk
// leaves it: the group of each entry taken, and the last face of the entry it reads.
void TestMarkedCells(COL_TestContext* context, COL_Element* element, COL_Mesh* mesh, const COL_CellMarks* marked,
                     const COL_Range& query, bool moving)
{
    Facing facing{};
    COL_Face* lastFace = nullptr;
    const auto enter = [&](const COL_CellEntry& entry)
    {
        if (EntrySkipped(context, element, mesh, entry))
        {
            return false;
        }
        COL_FaceGroup& g = mesh->groups[entry.group];
        context->element = &g;
        facing = FacingOf(context);
        const std::uint32_t base = COL_NormalBase(mesh, entry.group);
        // Searches backward for the last face the plain walk would have accepted. An entry without
        // one leaves lastFace at the face of an earlier entry, just as the plain walk would leave
        // faceRecord alone.
        for (std::uint16_t k = entry.count; k-- > 0;)
        {
            if (FaceInMesh(mesh, g, base, entry.faces[k]))
            {
                lastFace = &g.faces[entry.faces[k]];
                break;
            }
        }
        return true;
    };
    const auto test = [&](const COL_FaceRange& range)
    {
        COL_Face* face = &mesh->groups[range.group].faces[range.face];
        context->faceRecord = face;
        // Goes straight to the facing test, past the vertex index check and the box test in
        // PreTestFace. A range must therefore have met both conditions by the time it arrives
        // here.
        TestTouchingFace(context, facing, face, &mesh->normals[range.normal], range.group, range.face, moving);
        context->faceRecord = lastFace;
        return true;
    };
    const auto box = [&]() -> const COL_Range& { return query; };
    COL_ForEachMarkedCell(mesh->cells->count, marked,
                          [&](std::int32_t i)
                          {
                              COL_ForEachFaceInRange(*mesh, *mesh->cells->tree, mesh->cells->cells[i], i, box, enter,
                                                     test);
                              // When none of the cell's faces reaches the test callback,
                              // faceRecord has not been touched yet, so it is brought up to date
                              // here.
                              if (lastFace)
                              {
                                  context->faceRecord = lastFace;
                              }
                          });
}

// Decides between the swept and the plain sphere test, then walks the faces by group, by marked
// cell or by the tree's flat ranges. A caller's moving = true is kept; the checks here can only
// turn it on.
void TestMesh(COL_TestContext* context, bool moving)
{
    COL_Element* element = context->collisionSet;
    auto* mesh = static_cast<COL_Mesh*>(element->shape);
    if (!mesh)
    {
        return;
    }
    if ((element->flags & COL_EF_TWO_SIDED) && context->zoneSet)
    {
        // The ground report kept is no longer a swept-only one for a two-sided mesh.
        context->zoneSet->contactState &= static_cast<std::uint16_t>(~0x80u);
    }
    // Remembers how many reports the world held before this mesh, so that those the mesh adds can
    // be told from older ones.
    context->countBeforeMesh = context->world ? context->world->reportCount : 0;
    if (const DYN_DynamicsData* dynamics = AwakeDynamics(context->object))
    {
        float frame = TIM_Clock.frameTime;
        // Undoes the time scale for bodies that ignore it: a frame of 0.008 at scale 0.5 becomes
        // 0.016. A scale of 0 is left out to avoid dividing by it.
        if ((dynamics->flags & DYN_UNSCALED_TIME) && TIM_Clock.timeScale != 0.0f)
        {
            frame /= TIM_Clock.timeScale;
        }
        // A sphere that covers more than its own radius in a frame could pass a thin face between
        // two positions. At speed 30 and a frame of 0.016 it travels 0.48, so one of radius 0.4 is
        // swept.
        if (COL_Length(context->localVelocity) * frame > context->radius)
        {
            moving = true;
        }
    }
    else if (!moving && context->zoneSet && context->zoneSet->previous)
    {
        const MATH_Vector travel =
            COL_Sub(COL_Translation(*context->objectMatrix), COL_Translation(*context->zoneSet->previous));
        // Without awake dynamics there is no velocity to go by, so the distance between the
        // previous and current object positions is held against the radius instead.
        moving = COL_Length(travel) > context->radius;
    }
    // The box that faces are held against encloses the sphere used: the whole sweep when moving,
    // else just the current position.
    const MATH_Vector c = moving ? context->sweepCentre : context->centre;
    const float r = moving ? context->sweepRadius : context->radius;
    const MATH_Vector qmin{c.x - r, c.y - r, c.z - r};
    const MATH_Vector qmax{c.x + r, c.y + r, c.z + r};

    const bool cells = mesh->cells && (element->flags & COL_EF_CELLS);
    if (!cells)
    {
        std::uint32_t base = 0;
        for (std::uint32_t e = 0; e < mesh->groupCount; ++e)
        {
            const COL_FaceGroup& group = mesh->groups[e];
            if (!COL_FaceGroupSkipped(COL_FindElementMaterial(element, &group), context))
            {
                TestFaceList(context, mesh, e, base, nullptr, group.count, qmin, qmax, moving);
            }
            // Skipped groups count as well, because their normals still take up room in the shared
            // array; leaving them out would give later groups the wrong normals.
            base += group.count;
        }
        return;
    }
    // The tree names the cells whose box the sweep sphere's test accepts; they are tested in the list's order
    // as before.
    COL_CellMarks marked;
    // Cells are always chosen with the sweep sphere, even for a plain test. It contains the
    // current sphere, so this can only let in extra cells, whose faces then meet the tighter box.
    // If the tree can't mark, the walk below goes through all cells.
    const bool narrowed = !COL_PlainCellWalk && mesh->cells->tree &&
                          COL_CellTree_MarkCube(mesh->cells, &context->sweepCentre, context->sweepRadius, &marked);
    if (narrowed && mesh->cells->tree->runs)
    {
        TestMarkedCells(context, element, mesh, &marked, {qmin, qmax}, moving);
        return;
    }
    COL_ForEachMarkedCell(mesh->cells->count, narrowed ? &marked : nullptr,
                          [&](std::int32_t i)
                          {
                              const COL_Cell& cell = mesh->cells->cells[i];
                              // Marked cells have passed this test in the tree already; only the
                              // walk over all cells still needs it.
                              if (!narrowed &&
                                  !COL_PointInBox(&context->sweepCentre, context->sweepRadius, &cell.min, &cell.max))
                              {
                                  return;
                              }
                              for (std::int32_t k = 0; k < cell.entryCount; ++k)
                              {
                                  const COL_CellEntry& entry = cell.entries[k];
                                  if (!EntrySkipped(context, element, mesh, entry))
                                  {
                                      TestFaceList(context, mesh, entry.group, COL_NormalBase(mesh, entry.group),
                                                   entry.faces, entry.count, qmin, qmax, moving);
                                  }
                              }
                          });
}

// The direction from the contact point to the centre (the face normal when they coincide).
MATH_Vector TowardCentre(const COL_TestContext* context, const MATH_Vector& point, const MATH_Vector& n)
{
    // Gives edge and corner contacts a normal that pushes the sphere straight away from the
    // touched point, rather than along the face normal.
    MATH_Vector d = COL_Sub(context->centre, point);
    if (COL_LengthSq(d) == 0.0f)
    {
        return n;
    }
    MATH_Vec3Normalize(&d);
    return d;
}
} // namespace

// Inverts a rotation and translation, with the scale kept apart in the fourth column of the first
// three rows. Returns false for a scale that is zero or not finite, and the output must not be
// used then.
bool COL_BuildToLocal(MATH_Matrix* out, const MATH_Matrix* m)
{
    if (!(m->flags & MATH_MF_SCALE))
    {
        MATH_MatrixInvert(out, m);
        return true;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!std::isfinite(m->m[i][3]) || m->m[i][3] == 0.0f)
        {
            return false;
        }
    }
    MATH_MatrixTranspose3x3(out, m);
    for (int i = 0; i < 3; ++i)
    {
        // The scale is inverted on its own, not multiplied into the rotation: a stored 2 becomes
        // 0.5. Points sent through the no-scale transform therefore keep their world lengths.
        out->m[i][3] = 1.0f / m->m[i][3];
    }
    const MATH_Vector t{-m->m[3][0], -m->m[3][1], -m->m[3][2]};
    MATH_Vector local;
    MATH_RotateVector(&local, out, &t);
    out->m[3][0] = local.x;
    out->m[3][1] = local.y;
    out->m[3][2] = local.z;
    out->m[3][3] = 1.0f;
    out->flags = m->flags;
    return true;
}

int COL_TestObjectPair(COL_TestContext* context)
{
    OBJ_GameObject* other = context->other;
    COL_CollisionSet* geometry = (other->identityFlags & OBJ_ID_COLLISION_MAP) ? COL_GetCollisionSet(other) : nullptr;
    if (!geometry)
    {
        return 1;
    }
    context->zoneSet = COL_GetZoneSet(context->object);
    context->geometry = geometry;
    COL_ZoneSet* set = context->zoneSet;
    if (!set || !set->slots)
    {
        return 1;
    }
    context->zones = set->slots;
    bool local = false;
    for (std::uint32_t i = 0; i < set->slotCount; ++i)
    {
        COL_Zone* zone = set->slots[i];
        if (!zone || !COL_IsZoneActive(set, static_cast<int>(i)))
        {
            continue;
        }
        // The matrix depends only on the other object, so it is built once, and only when an
        // active zone turns up. If it can't be inverted, no zone can be tested and the pair is
        // given up.
        if (!local)
        {
            if (!COL_BuildToLocal(&context->toOtherLocal, context->otherMatrix))
            {
                return 1;
            }
            local = true;
        }
        context->zone = zone;
        COL_SetUpZoneSphere(context);
        if (zone->kind != COL_ZONE_SPHERE)
        {
            continue;
        }
        for (std::uint32_t k = 0; k < geometry->count && geometry->elements; ++k)
        {
            // Bit k of the mask enables element k: a mask of 5 lets elements 0 and 2 be tested,
            // and empty slots are passed over.
            if ((geometry->activeMask & (1u << k)) && geometry->elements[k])
            {
                context->collisionSet = geometry->elements[k];
                COL_TestElement(context);
            }
        }
    }
    return 1;
}

// Needs zone, objectMatrix and toOtherLocal in the context. It stores the current and previous
// centre in the other object's space, the step between them, and a sphere around both positions.
void COL_SetUpZoneSphere(COL_TestContext* context)
{
    const COL_Zone* zone = context->zone;
    if (zone->kind != COL_ZONE_SPHERE || !zone->shape)
    {
        return;
    }
    const auto* sphere = static_cast<const COL_Sphere*>(zone->shape);
    const bool unscaled = zone->flags & COL_ZF_NO_SCALE;
    // Without an earlier zone matrix both positions come out the same, so the difference is zero
    // and the sweep sphere equals the plain one.
    const MATH_Matrix* previous = context->zoneMatrix ? context->zoneMatrix : context->objectMatrix;
    MATH_Vector world;
    MATH_Vector before;
    float radius = sphere->radius;
    if (unscaled)
    {
        MATH_TransformPointNoScale(&world, context->objectMatrix, &sphere->centre);
        MATH_TransformPointNoScale(&before, previous, &sphere->centre);
    }
    else
    {
        MATH_TransformPoint(&world, context->objectMatrix, &sphere->centre);
        MATH_TransformPoint(&before, previous, &sphere->centre);
        // A sphere can't be stretched per axis, so the largest scale is taken and the result
        // covers the scaled shape.
        radius *= MATH_MatrixGetMaxScale(context->objectMatrix);
    }
    MATH_TransformPointNoScale(&context->centre, &context->toOtherLocal, &world);
    MATH_TransformPointNoScale(&context->previousCentre, &context->toOtherLocal, &before);
    context->radius = radius;
    context->difference = COL_Sub(context->centre, context->previousCentre);
    context->motion = context->difference;
    MATH_Vec3Normalize(&context->motion);
    context->sweepCentre = COL_Mul(COL_Add(context->centre, context->previousCentre), 0.5f);
    // Half the travelled distance plus the radius. A sphere of radius 1 going from x = 0 to x = 4
    // gets centre 2 and radius 3, which spans -1 to 5 and so holds both end positions.
    context->sweepRadius = COL_Length(COL_Sub(context->centre, context->sweepCentre)) + radius;
}

// Returns 0 on every path, whether or not something was hit; contacts are passed on as reports
// only.
int COL_TestElement(COL_TestContext* context)
{
    const std::uint8_t zoneFlags = context->zone->flags;
    const std::uint8_t elementFlags = context->collisionSet->flags;
    if (((zoneFlags & ZONE_NOT_MARKED) && (elementFlags & ELEMENT_SKIPPED)) ||
        ((zoneFlags & ZONE_MARKED_ONLY) && !(elementFlags & ELEMENT_MARKED)))
    {
        return 0;
    }
    MATH_Vector velocity = MATH_ZeroVector;
    context->up = &MATH_ZAxis;
    bool moving = false;
    OBJ_GameObject* object = context->object;
    if (const DYN_DynamicsData* dynamics = AwakeDynamics(object))
    {
        velocity = COL_Mul(dynamics->momentum, dynamics->inverseMass);
        const MATH_Vector gravity = dynamics->force ? dynamics->force->vectors[0] : MATH_ZeroVector;
        if ((dynamics->flags & DYN_F_FORCE) && COL_LengthSq(gravity) != 0.0f)
        {
            if (object->identityFlags & OBJ_ID_ATTACHED)
            {
                OBJ_ComputeGlobalMatrix(object);
                velocity = MATH_ZeroVector;
                // With the velocity cleared, the speed check in TestMesh could never ask for a
                // sweep, so it is requested here.
                moving = true;
            }
            if (!(dynamics->flags & DYN_WORLD_UP))
            {
                // Up is the opposite of gravity: (0,0,-10) gives (0,0,1). The pointer refers to a
                // vector inside the context itself, so it stays valid as long as the context does.
                context->upVector = COL_Mul(gravity, -1.0f);
                MATH_Vec3Normalize(&context->upVector);
                context->up = &context->upVector;
            }
        }
    }
    MATH_RotateVector(&context->localVelocity, &context->toOtherLocal, &velocity);
    ZeroTiny(context->localVelocity);
    switch (context->collisionSet->kind)
    {
    case COL_KIND_BOX:
        COL_TestBoxElement(context);
        break;
    case COL_KIND_SPHERE:
        COL_TestSphereElement(context);
        break;
    case COL_KIND_CYLINDER:
        COL_TestCylinderElement(context);
        break;
    case COL_KIND_MESH:
        TestMesh(context, moving);
        break;
    default:
        break;
    }
    return 0;
}

// Looks only at the current position. The previous centre and the motion, which the box and
// cylinder tests pass on, play no part here.
int COL_TestSphereElement(COL_TestContext* context)
{
    const COL_Primitive* primitive = Primitive(context);
    if (!primitive || !primitive->shape)
    {
        return 0;
    }
    const auto* sphere = static_cast<const COL_Sphere*>(primitive->shape);
    const MATH_Vector centre = ScalePerAxis(sphere->centre, OtherScale(context));
    const float radius = sphere->radius * MATH_MatrixGetMaxScale(context->otherMatrix);
    MATH_Vector normal;
    MATH_Vector point;
    if (!COL_SphereSphereContact(&context->centre, context->radius, &centre, radius, &normal, &point))
    {
        return 0;
    }
    return ReportPrimitive(context, point, normal, COL_RF_SPHERE | COL_RF_OVERLAP);
}

// The box stays aligned with the other object's axes, since the sphere was brought into that
// space; only its corners need scaling.
int COL_TestBoxElement(COL_TestContext* context)
{
    const COL_Primitive* primitive = Primitive(context);
    if (!primitive || !primitive->shape)
    {
        return 0;
    }
    const auto* box = static_cast<const COL_AxisBox*>(primitive->shape);
    const MATH_Vector scale = OtherScale(context);
    const MATH_Vector min = ScalePerAxis(box->min, scale);
    const MATH_Vector max = ScalePerAxis(box->max, scale);
    // A path that starts inside the box leaves the normal alone: a zero normal is then rejected as a back
    // face.
    MATH_Vector normal = MATH_ZeroVector;
    MATH_Vector point;
    std::uint32_t kind = 0;
    if (!COL_MovingSphereBoxContact(&context->centre, context->radius, &min, &max, &context->previousCentre,
                                    &context->motion, &normal, &point, &kind))
    {
        return 0;
    }
    return ReportPrimitive(context, point, normal, kind);
}

int COL_TestCylinderElement(COL_TestContext* context)
{
    const COL_Primitive* primitive = Primitive(context);
    if (!primitive || !primitive->shape)
    {
        return 0;
    }
    const auto* cylinder = static_cast<const COL_Cylinder*>(primitive->shape);
    const MATH_Vector scale = OtherScale(context);
    const MATH_Vector centre = ScalePerAxis(cylinder->centre, scale);
    // The cylinder stands along the local z axis, so z scales its height and the larger of x and y
    // its radius. Scale (2,1,3) turns radius 0.5 and half height 1 into 1 and 3.
    const float halfHeight = cylinder->halfHeight * scale.z;
    const float radius = cylinder->radius * std::max(scale.x, scale.y);
    MATH_Vector normal = MATH_ZeroVector;
    MATH_Vector point;
    std::uint32_t kind = 0;
    if (!COL_MovingSphereCylinderContact(&context->centre, context->radius, &centre, radius, halfHeight,
                                         &context->previousCentre, &context->motion, &normal, &point, &kind))
    {
        return 0;
    }
    return ReportPrimitive(context, point, normal, kind);
}

// A group without a material can only be refused by the second rule. That rule repeats one from
// COL_TestElement, so it matters to callers that don't come through there.
bool COL_FaceGroupSkipped(const COL_SurfaceMaterial* material, const COL_TestContext* context)
{
    const std::uint8_t zoneFlags = context->zone->flags;
    if (material && (material->flags & 0x200000u) && !(zoneFlags & ZONE_SKIPS_NOTHING))
    {
        return true;
    }
    return (zoneFlags & ZONE_NOT_MARKED) && (context->collisionSet->flags & ELEMENT_SKIPPED);
}

// Single-face entry to the same filters. It works out the facing data on each call and leaves the
// context's element and faceRecord as the caller set them.
void COL_PreTestMeshFace(COL_TestContext* context, COL_Face* face, MATH_Vector* normal, int elementIndex, int faceIndex,
                         const MATH_Vector* queryMin, const MATH_Vector* queryMax, bool moving)
{
    PreTestFace(context, FacingOf(context), face, normal, elementIndex, faceIndex, *queryMin, *queryMax, moving);
}

// The vertex numbers are used unchecked, so the caller must have held them against the mesh.
// Returns 0 when nothing touches or an edge contact is refused, and 1 otherwise, even if
// COL_ComputeContact then turns the report down.
int COL_TestMeshFace(COL_TestContext* context, const COL_Face* face, int v0, int v1, int v2, const MATH_Vector* normal,
                     int faceIndex, int elementIndex, bool moving)
{
    const auto* mesh = static_cast<const COL_Mesh*>(context->collisionSet->shape);
    const MATH_Vector& a = mesh->vertices[v0];
    const MATH_Vector& b = mesh->vertices[v1];
    const MATH_Vector& c = mesh->vertices[v2];
    const MATH_Vector& n = *normal;
    MATH_Vector staticPoint;
    int staticFlags = 0;
    const COL_SphereTriangleQuery query{context->centre, context->radius, a, b, c, n, &staticPoint, &staticFlags};

    std::uint32_t flags = 0;
    MATH_Vector point;
    MATH_Vector contactNormal = n;
    MATH_Vector sweptPoint;
    int sweptFlags = 0;
    if (moving &&
        COL_SweptSphereTouchesTriangle(&context->sweepCentre, context->sweepRadius, &context->centre, context->radius,
                                       &context->motion, &a, &b, &c, &n, &sweptPoint, &sweptFlags))
    {
        // An overlap at the current position is preferred to the swept hit, as it gives the point
        // where the sphere touches now. The swept point serves only when the sphere has already
        // left the triangle.
        if (COL_SphereTriangleContact(&query))
        {
            flags = COL_RF_OVERLAP | static_cast<std::uint32_t>(staticFlags);
            point = staticPoint;
        }
        else
        {
            flags = COL_RF_SWEPT | static_cast<std::uint32_t>(sweptFlags);
            point = sweptPoint;
        }
        const bool pureEdge = (flags & COL_RF_EDGES) && !(flags & COL_RF_FACE);
        // While moving away from the face, a hit on its edge alone is pushed from the edge toward
        // the centre, and dropped if that direction doesn't lead to the front side.
        if (pureEdge && COL_Dot(context->motion, n) > 0.0f)
        {
            contactNormal = TowardCentre(context, point, n);
            if (!(COL_Dot(contactNormal, n) > 0.0f))
            {
                return 0;
            }
        }
    }
    else
    {
        if (!COL_SphereTriangleContact(&query))
        {
            return 0;
        }
        flags = COL_RF_OVERLAP | static_cast<std::uint32_t>(staticFlags);
        point = staticPoint;
        const bool edge = (flags & COL_RF_EDGES) != 0;
        const bool pureEdge = edge && !(flags & COL_RF_FACE);
        // For the main actor's small spheres an edge pushes only sideways, never up or down:
        // (0.6,0,0.8) becomes (1,0,0). A level face with normal (0,0,1) has no sideways part,
        // which is the case the length check refuses.
        if (edge && context->object == AI_GetMainActor() && context->radius < 0.4f)
        {
            contactNormal = {n.x, n.y, 0.0f};
            MATH_Vec3Normalize(&contactNormal);
            if (COL_LengthSq(contactNormal) == 0.0f)
            {
                return 0;
            }
        }
        else if (pureEdge && !(moving && COL_Dot(context->motion, n) <= 0.0f))
        {
            contactNormal = TowardCentre(context, point, n);
            if (!(COL_Dot(COL_Sub(context->previousCentre, point), n) > 0.0f))
            {
                return 0;
            }
        }
    }
    MATH_Vector outPoint;
    MATH_Vector outNormal = MATH_ZeroVector;
    MATH_Vector outCorrection;
    // The face normal is passed separately at the end, because contactNormal may have been
    // replaced by an edge direction.
    if (COL_ComputeContact(&point, &contactNormal, &outPoint, &outNormal, &outCorrection, &flags, faceIndex,
                           elementIndex, context, &n))
    {
        COL_AddReport(&outPoint, &outNormal, &outCorrection, 0, flags, faceIndex, elementIndex, context);
    }
    return 1;
}
