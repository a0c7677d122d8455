/*
 * Stops moving sphere zones from passing through collision meshes by sweeping each sphere along
 * its object's velocity and pulling the object back to the earliest contact. SWEEP_WorldPass picks
 * the objects; for each one a start and an end matrix are built, the sphere is carried into the
 * space of every candidate from the pair list, and its path is tested against the mesh triangles.
 * Hits become reports in the world's buffer, with their fractions of the path in a parallel array.
 * Once all candidates are done, SWEEP_ResolveEarliest keeps one report and moves the object. The
 * sweep, the fractions and COL_Context are global state, so objects must be handled one at a time.
 */
#include "engine/world/sweptspheres.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/collisioncontext.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"
#include "engine/collision/raycast.h"
#include "engine/collision/reportindex.h"
#include "engine/collision/reports.h"
#include "engine/collision/spheretriangle.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <bit>
#include <cmath>

// Called for each triangle that reaches the sphere test, whether or not it is then hit; null turns
// it off.
void (*SWEEP_TriangleHook)(const COL_Mesh* mesh, std::uint32_t group, std::uint32_t face) = nullptr;

namespace
{
// How far behind its place a sweep starts, in frames of its speed.
constexpr float kBackStep = 0.075f;
// The zone kinds the pass sweeps (kind bit 1: spheres).
constexpr std::uint8_t kSweptKinds = 0x2;
// Zone flags: groups of material flag 0x200000 count; the zone takes any contact and skips 0x10 groups.
constexpr std::uint8_t kZoneMaterialGroups = 0x10;
constexpr std::uint8_t kZoneTopBit = 0x80;
constexpr std::uint32_t kMaterialSkipped = 0x200000;
constexpr std::uint16_t kGroupSkippedForTop = 0x10;

// The sweep of the object under test, and the fraction of each report it added (by report index).
SWEEP_Context g_context;
// Indexed by position in the world's report buffer. An entry means something only for reports
// added by the current sweep, from its firstReport on.
float g_fractions[COL_MAX_REPORTS];

MATH_Vector Translation(const MATH_Matrix& m)
{
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

OBJ_GameObject* FatherOf(const OBJ_GameObject* object)
{
    if (!(object->identityFlags & OBJ_ID_ATTACHED) || !object->base || !object->base->hierarchy)
    {
        return nullptr;
    }
    return object->base->hierarchy->father;
}

// The entry of the centre into the sphere of the radius around a corner, when the sweep starts outside it.
// Solved in double: near a tangent the entry moves fast with the rounding.
bool CornerHit(const MATH_Vector& start, const MATH_Vector& motion, float radius, const MATH_Vector& corner, float* t)
{
    // Solves |w + t*m| = radius for the smaller t, w being the start seen from the corner. With
    // the corner 5 ahead, a motion of 10 and radius 1: a = 100, b = -50, c = 24, the discriminant
    // is 100 and the entry (50 - 10) / 100 = 0.4, where the centre has gone 4 and is 1 away.
    const double mx = motion.x, my = motion.y, mz = motion.z;
    const double a = mx * mx + my * my + mz * mz;
    // A motion shorter than about 0.01 would make the division below unstable; the negated test
    // turns NaN away too.
    if (!(a > 0.0001))
    {
        return false;
    }
    const double wx = double(start.x) - corner.x, wy = double(start.y) - corner.y, wz = double(start.z) - corner.z;
    const double b = mx * wx + my * wy + mz * wz;
    const double c = wx * wx + wy * wy + wz * wz - double(radius) * radius;
    const double discriminant = b * b - a * c;
    // Rejects a start inside or touching the sphere, a motion that does not approach the corner,
    // and a path that misses. What remains has c > 0 and b < 0, so the entry is positive and only
    // its upper limit is left to check.
    if (c <= 0.0 || b >= 0.0 || discriminant < 0.0)
    {
        return false;
    }
    const double entry = (-b - std::sqrt(discriminant)) / a;
    if (entry > 1.0)
    {
        return false;
    }
    *t = static_cast<float>(entry);
    return true;
}

// The earliest of the edges and corners: a corner may come before the edge interiors.
bool EdgesAndCorners(const MATH_Vector& start, const MATH_Vector& motion, float radius, const MATH_Vector* v[3],
                     float* fraction, MATH_Vector* point, bool* corner)
{
    bool hit = false;
    for (int i = 0; i < 3; ++i)
    {
        float t;
        MATH_Vector p;
        // The modulo closes the loop, giving the edges 0-1, 1-2 and 2-0.
        if (COL_SphereHitsTriangleEdge(&start, &motion, radius, v[i], v[(i + 1) % 3], &t, &p) &&
            (!hit || t < *fraction))
        {
            hit = true;
            *fraction = t;
            *point = p;
            *corner = false;
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        float t;
        // The strict comparison lets an edge win a tie, which matters because the caller derives
        // the normal differently for a corner.
        if (CornerHit(start, motion, radius, *v[i], &t) && (!hit || t < *fraction))
        {
            hit = true;
            *fraction = t;
            *point = *v[i];
            *corner = true;
        }
    }
    return hit;
}

void ReportWorld(const SWEEP_Context& c, const MATH_Vector& point, const MATH_Vector& normal, std::uint32_t flags,
                 std::uint32_t group, std::uint32_t face, float fraction)
{
    // The contact was found in the collision object's own space, so its current matrix brings the
    // point and normal back to the world. The normal is made unit length again because that matrix
    // may scale.
    const MATH_Matrix& placement = c.collisionObject->matrices[0];
    MATH_Vector worldPoint, worldNormal;
    MATH_TransformPoint(&worldPoint, &placement, &point);
    MATH_RotateVector(&worldNormal, &placement, &normal);
    MATH_Vec3Normalize(&worldNormal);
    const std::uint32_t index = COL_Context.reportCount;
    COL_AddReport(&worldPoint, &worldNormal, &MATH_ZeroVector, 0, flags, static_cast<std::int32_t>(face),
                  static_cast<std::int32_t>(group), &COL_Context);
    // The count shows whether a report was really added; the fraction is stored under the same
    // index so that the two arrays stay in step.
    if (COL_Context.reportCount > index)
    {
        g_fractions[index] = fraction;
    }
}

bool Sweepable(OBJ_GameObject* object)
{
    // Both bits have to be set, so the masked value is compared with the whole mask instead of
    // with zero.
    constexpr std::uint32_t wanted = OBJ_SF_ACTIVE | OBJ_SF_PAIR_LIST;
    if ((object->secondFlags & wanted) != wanted || (object->secondFlags & OBJ_SF_REMOVED))
    {
        return false;
    }
    const DYN_DynamicsData* dynamics =
        (object->identityFlags & OBJ_ID_DYNAMIC) && object->base ? object->base->dynamics : nullptr;
    return dynamics && (dynamics->flags & SWEEP_DYN_FLAG);
}

void SweepObject(WOR_World* world, OBJ_GameObject* object, COL_ZoneSet* set, COL_Zone* zone)
{
    set->contactState = 0;
    if (FatherOf(object))
    {
        // The sweep starts from the global matrix, so an attached object has it recomputed from
        // its hierarchy first.
        OBJ_ComputeGlobalMatrix(object);
    }
    const DYN_DynamicsData* dynamics = object->base->dynamics;
    SWEEP_Context& c = g_context;
    // Clears what the previous object left behind, including its collision object and element.
    c = {};
    c.object = object;
    c.world = world;
    c.zone = zone;
    const auto* sphere = static_cast<const COL_Sphere*>(zone->shape);
    c.centre = sphere->centre;
    c.radius = sphere->radius;
    SWEEP_BuildSweep(&dynamics->auxVector2, dynamics->auxValue2, &object->matrices[0], &c.start, &c.end,
                     &c.startInverse, &c.endInverse);
    // Half the scaled radius: a sphere of radius 1 at scale 1 gets 0.5. It separates ground, wall
    // and ceiling both for contacts and for the direction of the sweep.
    c.heightThreshold = c.radius * MATH_MatrixGetMaxScale(&object->matrices[0]) * 0.5f;
    COL_SetCollisionContext(object, zone);
    // The reports go to the world this pass runs for: a loaded world merged into another keeps no report
    // buffer of its own.
    COL_Context.world = world;
    COL_Context.reportCount = world->reportCount;
    // Reports from here on belong to this sweep; the earlier ones must survive
    // SWEEP_ResolveEarliest untouched.
    c.firstReport = static_cast<std::int32_t>(world->reportCount);
    const OBJ_PairList* candidates = object->extended->collision->pairs;
    const OBJ_GameObject* father = FatherOf(object);
    for (std::uint32_t i = 0; candidates && i < candidates->count; ++i)
    {
        OBJ_GameObject* other = candidates->items[i];
        // The father is passed over so that an attached object is not stopped by the one that
        // carries it.
        if (!other || other == father || !(other->identityFlags & OBJ_ID_COLLISION_MAP) ||
            !(other->secondFlags & OBJ_SF_ACTIVE) || !COL_GetCollisionSet(other))
        {
            continue;
        }
        c.collisionObject = other;
        COL_Context.other = other;
        SWEEP_TestObject(&c);
    }
    // Resolved after the last candidate, because the earliest contact may lie on any of them.
    // Their fractions compare directly, since they all measure the same path.
    SWEEP_ResolveEarliest(&c);
}
} // namespace

void SWEEP_WorldPass(WOR_World* world)
{
    // Without a report buffer there is nowhere to record contacts, so the whole pass is skipped.
    if (!world || !world->reports)
    {
        return;
    }
    WOR_Table_ForEach(&world->zoneSetA,
                      [&](OBJ_GameObject* object)
                      {
                          // SweepObject reads the dynamics and the collision data without checking
                          // them again, so these tests are its preconditions.
                          if (!Sweepable(object) || !object->extended || !object->extended->collision)
                          {
                              return;
                          }
                          COL_ZoneSet* set = COL_GetZoneSet(object);
                          const std::uint32_t bit = COL_ZoneKindActive(set, kSweptKinds);
                          if (!bit)
                          {
                              return;
                          }
                          // The lowest set bit is the slot index: binary 0100 gives slot 2. A mask
                          // of zero had to leave earlier, as it would give 32.
                          COL_Zone* zone = set->slots[std::countr_zero(bit)];
                          if (zone->kind == COL_ZONE_SPHERE && zone->shape)
                          {
                              SweepObject(world, object, set, zone);
                          }
                      });
}

// Makes the two ends of the sweep from one matrix, changing only the translation, so the sphere
// does not turn on its way. At x = 10 with velocity 4 and time 0.5 the start is 10 - 0.075 * 4 =
// 9.7 and the end 10 + 0.5 * 4 = 12.
void SWEEP_BuildSweep(const MATH_Vector* velocity, float time, const MATH_Matrix* matrix, MATH_Matrix* start,
                      MATH_Matrix* end, MATH_Matrix* startInverse, MATH_Matrix* endInverse)
{
    *start = *matrix;
    *end = *matrix;
    for (int i = 0; i < 3; ++i)
    {
        const float v = (&velocity->x)[i];
        start->m[3][i] -= kBackStep * v;
        end->m[3][i] += time * v;
    }
    // The translations were written directly, so the flags are brought up to date before the
    // matrices are inverted.
    MATH_MatrixUpdateFlags(start);
    MATH_MatrixUpdateFlags(end);
    MATH_MatrixInvert(startInverse, start);
    MATH_MatrixInvert(endInverse, end);
}

// Carries the path into the space of the object being tested, so that its mesh can be used as
// stored. This has to be repeated for each candidate, because the matrix differs.
void SWEEP_PrepareSphere(SWEEP_Context* c, const MATH_Matrix* objectMatrix)
{
    MATH_Vector startWorld, endWorld;
    MATH_TransformPoint(&startWorld, &c->start, &c->centre);
    MATH_TransformPoint(&endWorld, &c->end, &c->centre);
    MATH_InverseTransformPoint(&c->startCentre, objectMatrix, &startWorld);
    MATH_InverseTransformPoint(&c->endCentre, objectMatrix, &endWorld);
    c->motion = COL_Sub(c->endCentre, c->startCentre);
    c->middle = COL_Mul(COL_Add(c->startCentre, c->endCentre), 0.5f);
    // A sphere around the middle that covers the whole path: a motion of 6 with radius 1 at scale
    // 1 gives 3 + 1 = 4. It serves only to pass over mesh cells.
    c->boundingRadius = (COL_Length(c->motion) * 0.5f + c->radius) * MATH_MatrixGetMaxScale(&c->object->matrices[0]);
}

void SWEEP_TestObject(SWEEP_Context* c)
{
    COL_CollisionSet* set = COL_GetCollisionSet(c->collisionObject);
    SWEEP_PrepareSphere(c, &c->collisionObject->matrices[0]);
    for (std::uint32_t i = 0; set && set->elements && i < set->count && i < COL_MAX_ELEMENTS; ++i)
    {
        const COL_Element* element = set->elements[i];
        // Bit i of the mask switches element i on, and the loop's limit keeps i within the element
        // array. Shapes other than meshes are not swept.
        if (!(set->activeMask & (1u << i)) || !element || element->kind != COL_KIND_MESH || !element->shape)
        {
            continue;
        }
        c->element = element;
        c->elementIndex = static_cast<std::int32_t>(i);
        COL_Context.collisionSet = set->elements[i];
        SWEEP_TestMesh(c, static_cast<const COL_Mesh*>(element->shape));
    }
}

namespace
{
// Two separate exclusions: the material's flag drops a group unless the zone asks for such groups,
// and the group's own bit drops it for zones with the top bit. A group without a material can fail
// only the second.
bool GroupKept(const SWEEP_Context* c, const COL_Mesh* mesh, std::uint32_t group)
{
    const COL_FaceGroup& g = mesh->groups[group];
    const COL_SurfaceMaterial* material = COL_FindElementMaterial(c->element, &g);
    if (material && (material->flags & kMaterialSkipped) && !(c->zone->flags & kZoneMaterialGroups))
    {
        return false;
    }
    return !((g.value & kGroupSkippedForTop) && (c->zone->flags & kZoneTopBit));
}

bool BoxesOverlap(const COL_Cell& cell, const MATH_Vector& middle, float radius)
{
    // Compares the cell with the box around the sphere, so a cell near a corner of that box may
    // pass without being reached. That costs time but no accuracy, as the triangle test decides.
    // Touching counts as overlap.
    return cell.min.x <= middle.x + radius && cell.max.x >= middle.x - radius && cell.min.y <= middle.y + radius &&
           cell.max.y >= middle.y - radius && cell.min.z <= middle.z + radius && cell.max.z >= middle.z - radius;
}
} // namespace

void SWEEP_TestMesh(SWEEP_Context* c, const COL_Mesh* mesh)
{
    if (!mesh->groups || !mesh->vertices || !mesh->normals)
    {
        return;
    }
    // With a cell list, only faces of cells near the path are tested; without one, every face of
    // every kept group is. A face listed in several cells is tested once for each listing.
    if (mesh->cells && mesh->cells->cells)
    {
        const COL_CellList* list = mesh->cells;
        for (std::int32_t k = 0; k < list->count; ++k)
        {
            const COL_Cell& cell = list->cells[k];
            if (!BoxesOverlap(cell, c->middle, c->boundingRadius) || !cell.entries)
            {
                continue;
            }
            for (std::int32_t e = 0; e < cell.entryCount; ++e)
            {
                const COL_CellEntry& entry = cell.entries[e];
                // The range check comes first because GroupKept indexes the groups without
                // checking.
                if (entry.group >= mesh->groupCount || !entry.faces || !GroupKept(c, mesh, entry.group))
                {
                    continue;
                }
                for (std::uint16_t f = 0; f < entry.count; ++f)
                {
                    SWEEP_TestTriangle(c, mesh, entry.group, entry.faces[f]);
                }
            }
        }
        return;
    }
    for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
    {
        if (!GroupKept(c, mesh, g))
        {
            continue;
        }
        for (std::uint32_t f = 0; f < mesh->groups[g].count; ++f)
        {
            SWEEP_TestTriangle(c, mesh, g, f);
        }
    }
}

void SWEEP_TestTriangle(SWEEP_Context* c, const COL_Mesh* mesh, std::uint32_t group, std::uint32_t face)
{
    const COL_FaceGroup& g = mesh->groups[group];
    if (face >= g.count || !g.faces)
    {
        return;
    }
    const COL_Face& f = g.faces[face];
    // Normals lie in one array for the whole mesh, one to a face, so a face's normal is found at
    // its group's base plus its number in the group.
    const std::uint32_t normalIndex = COL_NormalBase(mesh, group) + face;
    // A face with an index outside the mesh's arrays is skipped before anything is read through
    // it.
    if (f.v[0] >= mesh->vertexCount || f.v[1] >= mesh->vertexCount || f.v[2] >= mesh->vertexCount ||
        normalIndex >= mesh->normalCount)
    {
        return;
    }
    if (SWEEP_TriangleHook)
    {
        SWEEP_TriangleHook(mesh, group, face);
    }
    float fraction;
    MATH_Vector point, normal;
    int kind;
    if (!SWEEP_SphereTriangle(&c->startCentre, &c->endCentre, c->radius, &mesh->vertices[f.v[0]],
                              &mesh->vertices[f.v[1]], &mesh->vertices[f.v[2]], &mesh->normals[normalIndex], &fraction,
                              &point, &normal, &kind))
    {
        return;
    }
    std::uint32_t flags = SWEEP_RF_HIT;
    // Set ahead of ReportWorld, which adds its report through this same context.
    COL_Context.element = const_cast<COL_FaceGroup*>(&g);
    // The centre at the moment of contact, in the collision object's space like the point; the
    // classification compares their heights.
    const MATH_Vector centre = COL_Add(c->startCentre, COL_Mul(c->motion, fraction));
    if (SWEEP_ClassifyContact(c, &mesh->normals[normalIndex], g.value, &centre, &point, &flags))
    {
        c->faceIndex = static_cast<std::int32_t>(face);
        ReportWorld(*c, point, normal, flags, group, face, fraction);
    }
}

// Intersects the segment from start to start + direction with the front of a triangle. The outputs
// are written only when it returns 1.
int SWEEP_SegmentTriangle(const MATH_Vector* start, const MATH_Vector* direction, const MATH_Vector* v0,
                          const MATH_Vector* v1, const MATH_Vector* v2, const MATH_Vector* normal, float* t, float* u,
                          float* v)
{
    const float dn = COL_Dot(*direction, *normal);
    // Only a direction running against the normal counts, so the back of the face and
    // near-parallel segments miss. Written as a negation, the test also turns NaN away.
    if (!(dn <= -0.0001f))
    {
        return 0;
    }
    // Distance to the plane over the speed towards it: a start 2 above the face with a direction
    // of 4 straight down gives -2 / -4 = 0.5.
    const float at = COL_Dot(*normal, COL_Sub(*v0, *start)) / dn;
    if (!(at >= 0.0f && at <= 1.0f))
    {
        return 0;
    }
    // Barycentric coordinates on the two axes other than the normal's largest component.
    const float ax = std::fabs(normal->x), ay = std::fabs(normal->y), az = std::fabs(normal->z);
    // Projecting along the normal's largest component keeps the flattened triangle from collapsing
    // to a line. A normal of (0, 0, 1) drops z and leaves i = 0 and j = 1.
    const int drop = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
    const int i = drop == 0 ? 1 : 0;
    const int j = drop == 2 ? 1 : 2;
    const MATH_Vector hit = COL_Add(*start, COL_Mul(*direction, at));
    const MATH_Vector e1 = COL_Sub(*v1, *v0);
    const MATH_Vector e2 = COL_Sub(*v2, *v0);
    const MATH_Vector w = COL_Sub(hit, *v0);
    const float det = COL_Component(e1, i) * COL_Component(e2, j) - COL_Component(e1, j) * COL_Component(e2, i);
    // Zero means that the projected edges are parallel, so the triangle has no area to hit.
    if (det == 0.0f || !std::isfinite(det))
    {
        return 0;
    }
    // Cramer's rule for w = bu * e1 + bv * e2. The point is inside when neither weight is negative
    // and their sum is at most 1, borders included.
    const float bu = (COL_Component(w, i) * COL_Component(e2, j) - COL_Component(w, j) * COL_Component(e2, i)) / det;
    const float bv = (COL_Component(e1, i) * COL_Component(w, j) - COL_Component(e1, j) * COL_Component(w, i)) / det;
    if (!(bu >= 0.0f && bv >= 0.0f && bu + bv <= 1.0f))
    {
        return 0;
    }
    *t = at;
    *u = bu;
    *v = bv;
    return 1;
}

// Tries the inside of the face first and turns to the edges and corners only when that misses. On
// a 0 return the outputs are left unset, so the caller must not read them.
int SWEEP_SphereTriangle(const MATH_Vector* start, const MATH_Vector* end, float radius, const MATH_Vector* v0,
                         const MATH_Vector* v1, const MATH_Vector* v2, const MATH_Vector* normal, float* outFraction,
                         MATH_Vector* outPoint, MATH_Vector* outNormal, int* outKind)
{
    const MATH_Vector motion = COL_Sub(*end, *start);
    // Motion along or away from the face never reaches its front (the classification drops it too).
    if (!(COL_Dot(motion, *normal) < 0.0f))
    {
        return 0;
    }
    float fraction;
    MATH_Vector point;
    if (COL_SphereHitsTriangle(start, &motion, radius, v0, v1, v2, normal, &fraction, &point))
    {
        *outFraction = fraction;
        *outPoint = point;
        *outNormal = *normal;
        *outKind = SWEEP_HIT_FACE;
        return 1;
    }
    const MATH_Vector* v[3] = {v0, v1, v2};
    bool corner = false;
    if (!EdgesAndCorners(*start, motion, radius, v, &fraction, &point, &corner))
    {
        return 0;
    }
    // An edge pushes back from its line, a corner against the motion.
    MATH_Vector n = corner ? COL_Mul(motion, -1.0f) : COL_Sub(COL_Add(*start, COL_Mul(motion, fraction)), point);
    // Only the direction matters here, since neither the edge offset nor the reversed motion has
    // unit length. Corners are reported with the edge kind as well.
    MATH_Vec3Normalize(&n);
    *outFraction = fraction;
    *outPoint = point;
    *outNormal = n;
    *outKind = SWEEP_HIT_EDGE;
    return 1;
}

// Decides whether a hit counts and adds its direction to the flags; on a 0 return the flags are
// unchanged. The motion is checked against the face's normal, even when an edge or corner was
// struck.
int SWEEP_ClassifyContact(const SWEEP_Context* c, const MATH_Vector* normal, std::uint16_t groupValue,
                          const MATH_Vector* centre, const MATH_Vector* point, std::uint32_t* flags)
{
    if (groupValue == 11 || groupValue == 12 || COL_Dot(*normal, c->motion) >= 0.0f)
    {
        return 0;
    }
    *flags |= SWEEP_RF_SWEPT;
    // How far the centre at contact lies above the contact, in world space: ground beneath, wall beside,
    // ceiling above.
    MATH_Vector worldPoint, worldCentre;
    MATH_TransformPoint(&worldPoint, &c->collisionObject->matrices[0], point);
    MATH_TransformPoint(&worldCentre, &c->collisionObject->matrices[0], centre);
    // With a threshold of 0.5, a centre 0.8 above the contact means ground, 0.2 above or 0.5 below
    // a wall, and 0.9 below a ceiling.
    const float height = worldCentre.z - worldPoint.z;
    const float h = c->heightThreshold;
    *flags |= height > h ? SWEEP_RF_GROUND : (height >= -h ? SWEEP_RF_WALL : SWEEP_RF_CEILING);
    return 1;
}

// Picks the sweep's earliest matching contact, reduces the sweep's reports to that one and puts
// the object where the contact happened.
void SWEEP_ResolveEarliest(SWEEP_Context* c)
{
    WOR_World* world = c->world;
    const MATH_Vector startAt = Translation(c->start);
    const MATH_Vector endAt = Translation(c->end);
    const float rise = endAt.z - startAt.z;
    const float h = c->heightThreshold;
    // The sweep's own direction selects the contacts that may stop it: with a threshold of 0.5, a
    // drop of 2 is stopped by ground only, a rise of 2 by ceilings only, and a mostly level path
    // by walls. A zone with the top bit accepts all of them.
    const std::uint32_t mask = rise < -h ? SWEEP_RF_GROUND : (rise > h ? SWEEP_RF_CEILING : SWEEP_RF_WALL);
    const bool any = (c->zone->flags & kZoneTopBit) != 0;
    std::int32_t best = -1;
    for (std::uint32_t i = static_cast<std::uint32_t>(c->firstReport); i < world->reportCount; ++i)
    {
        const COL_Report& report = world->reports[i];
        if (report.object != c->object || (report.flags & SWEEP_RF_SKIPPED) || (!any && !(report.flags & mask)))
        {
            continue;
        }
        // On equal fractions the report added first is kept.
        if (best < 0 || g_fractions[i] < g_fractions[best])
        {
            best = static_cast<std::int32_t>(i);
        }
    }
    // Without a match, or with contact at the very start of the path, the object keeps its place
    // and the reports stay as they are.
    if (best < 0 || !(g_fractions[best] > 0.0f))
    {
        return;
    }
    const float m = g_fractions[best];
    COL_ReportsRewritten(static_cast<std::uint32_t>(c->firstReport));
    // The winner moves to the sweep's first slot and the rest are cut off: with reports 5 to 8 and
    // 7 the earliest, slot 5 receives report 7 and the count becomes 6.
    world->reports[c->firstReport] = world->reports[best];
    world->reportCount = static_cast<std::uint32_t>(c->firstReport) + 1;
    // The context holds its own count, which has to follow the world's.
    COL_Context.reportCount = world->reportCount;
    MATH_Matrix* matrix = &c->object->matrices[0];
    const MATH_Vector before = Translation(*matrix);
    // Blends along the path from the set-back start, so an early contact can leave the object
    // behind its former place: between 9.7 and 12, a fraction of 0.1 gives 9.93 for an object that
    // stood at 10.
    const MATH_Vector at = COL_Add(COL_Mul(endAt, m), COL_Mul(startAt, 1.0f - m));
    matrix->m[3][0] = at.x;
    matrix->m[3][1] = at.y;
    matrix->m[3][2] = at.z;
    MATH_MatrixUpdateFlags(matrix);
    if (FatherOf(c->object))
    {
        // Only the global matrix was moved; the local one has to follow, or the next recomputation
        // from the hierarchy would undo the move.
        OBJ_ComputeLocalMatrix(c->object);
    }
    // Measured from where the object stood before the move, not from the start of the sweep.
    const MATH_Vector displacement = COL_Sub(at, before);
    ANI_ShiftReferences(c->object, &displacement, 3);
}
