/*
 * Turns collision contacts into reports in the world's array, settles which of an object's reports
 * may move it, and moves the objects by what remains. COL_ComputeContact converts a hit in the
 * other object's space into a world point, normal and correction, and COL_AddReport stores such
 * values. COL_ApplyReports then has COL_FilterReports flag the losers, which stay in the array,
 * and adds the surviving corrections to the object matrices. The test context and the world each
 * hold the report count, and whatever appends or removes a report must keep the two equal.
 * Contact-state bits and the noted-object list carry findings from one step to the next.
 */
#include "engine/collision/reports.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/intersect.h"
#include "engine/collision/raycast.h"
#include "engine/collision/reportindex.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include <cmath>
#include <utility>

// Everything starts at zero except the two members COL_ComputeContact classifies and pushes with.
// A threshold of 0.5 on the z of a unit normal counts slopes up to 60 degrees from level as
// ground, since cos 60 is 0.5.
COL_TestContext COL_Context = []
{
    COL_TestContext context{};
    context.groundThreshold = 0.5f;
    context.up = &MATH_ZAxis;
    return context;
}();

namespace
{
// Dynamics flags the reports set and read.
constexpr std::uint32_t DYN_ON_GROUND = 0x400000;
constexpr std::uint32_t DYN_TOUCHING = 0x800000;
// Only COL_MirrorReport reads this bit: two bodies that both carry it follow their own rule there.
constexpr std::uint32_t DYN_RIGID = 0x2000000;
// Collision-options bit of the extended data: the object pushes every dynamic body it touches.
constexpr std::uint8_t COL_OPTION_PUSHES = 0x10;

bool IsDynamic(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_DYNAMIC);
}

bool Pushes(const OBJ_GameObject* object)
{
    return object->extended && (object->extended->byte & COL_OPTION_PUSHES);
}

// Only the low 16 bits of the material's flags can match. A mask of 0 matches nothing, so an
// object without a zone set, for which MaterialMask gives 0, never has a matching material.
bool MaterialMatches(const COL_SurfaceMaterial* material, std::uint16_t mask)
{
    return material && (material->flags & mask & 0xFFFFu);
}

std::uint16_t MaterialMask(const COL_TestContext* context)
{
    return context->zoneSet ? context->zoneSet->materialMask : 0;
}

// The material of the contact: the face group's for a mesh contact, else the element's.
COL_SurfaceMaterial* ContactMaterial(const COL_TestContext* context, std::uint32_t flags)
{
    if (!context->collisionSet)
    {
        return nullptr;
    }
    // The element is passed on only when one of the four lowest flag bits is set; otherwise the
    // lookup has just the collision set to go by.
    return COL_FindElementMaterial(context->collisionSet, (flags & 0xF) ? context->element : nullptr);
}

// With useFirstReport set, the passes start at firstReport, so corrections of earlier reports are
// not added to the matrices a second time.
std::uint32_t IterationStart(const COL_TestContext* context)
{
    return context->useFirstReport ? static_cast<std::uint32_t>(context->firstReport) : 0;
}

OBJ_GameObject* FirstViewObject(const WOR_World* world)
{
    return world && world->views && world->viewCount > 0 ? world->views[0].cameraObject : nullptr;
}

const COL_Mesh* ContextMesh(const COL_TestContext* context)
{
    return context->collisionSet && context->collisionSet->kind == COL_KIND_MESH
               ? static_cast<const COL_Mesh*>(context->collisionSet->shape)
               : nullptr;
}

// The normal of the face adjacent across the edge, or null when there is none.
const MATH_Vector* AdjacentNormal(const COL_TestContext* context, int edge)
{
    const COL_Mesh* mesh = ContextMesh(context);
    if (!mesh || !context->faceRecord)
    {
        return nullptr;
    }
    // The adjacency entry of an edge is an index into the mesh's normals, so it is checked against
    // the marker for an open edge and against normalCount before use.
    const std::uint16_t word = context->faceRecord->adjacency[edge];
    return word != COL_NO_NEIGHBOUR && word < mesh->normalCount ? &mesh->normals[word] : nullptr;
}

// Two contacts without a material count as the same, one with and one without do not, and two
// different records are the same when their flags are equal.
bool SameMaterial(const COL_SurfaceMaterial* a, const COL_SurfaceMaterial* b)
{
    return a == b || (a && b && a->flags == b->flags);
}

MATH_Vector& Translation(MATH_Matrix& m)
{
    // Row 3 of the matrix holds the position. The result refers to the matrix itself, so assigning
    // to it moves the object; this relies on MATH_Vector being laid out as consecutive floats.
    return *reinterpret_cast<MATH_Vector*>(m.m[3]);
}

void AddTranslation(MATH_Matrix& m, const MATH_Vector& v)
{
    Translation(m) = COL_Add(Translation(m), v);
}

// The extra matrix and the animation root positions follow a move of the object.
void MoveExtraAndRoots(OBJ_GameObject* object, const MATH_Vector& v)
{
    if (MATH_Matrix* extra = OBJ_GetReferenceMatrix(object))
    {
        AddTranslation(*extra, v);
    }
    ANI_ShiftReferences(object, &v, 2);
}

// The new flags come back as the result and the caller must store them. COL_ComputeContact still
// returns 1 for a rejected contact, but its zero correction moves nothing.
std::uint32_t Reject(std::uint32_t flags, MATH_Vector* outCorrection)
{
    *outCorrection = MATH_ZeroVector;
    return flags | COL_RF_SUPERSEDED | COL_RF_REJECTED;
}

std::uint32_t NoCorrection(std::uint32_t flags, MATH_Vector* outCorrection)
{
    *outCorrection = MATH_ZeroVector;
    return flags | COL_RF_NO_CORRECTION;
}

// Push distance of the sphere formula; false when it leaves no correction.
bool SphereFormula(const MATH_Vector& a, const MATH_Vector& d, float radius, float* out)
{
    // Solves |a + t*d| = radius for t and takes the larger root, where a runs from the contact
    // point to the centre and d has unit length. With a = (0, 0, 0.3), d = (0, 0, 1) and radius
    // 0.5, b is 0.09, v is 0.3 and the radicand 0.25, so t = 0.5 - 0.3 = 0.2.
    const float b = COL_LengthSq(a);
    const float v = COL_Dot(a, d);
    const float r2 = radius * radius;
    const float radicand = v * v + r2 - b;
    // A point already on the sphere's surface needs no push, and a negative radicand means no move
    // along d brings the point to that distance. The negated comparison also turns away a NaN. The
    // output is left unwritten on failure.
    if (std::fabs(r2 - b) < 0.0001f || !(radicand >= 0.0f))
    {
        return false;
    }
    *out = std::sqrt(radicand) - v;
    return true;
}

// Index of the edge named by the first (or the last, preferLast) edge bit: 0x2 -> 0, 0x4 -> 1, 0x8 -> 2.
int EdgeIndex(std::uint32_t flags, bool preferLast)
{
    // For flags 0x2 and 0x8 together the last edge is 2 and the first is 0. Without an edge bit
    // the result is still a valid index but means nothing, so callers test COL_RF_EDGES first.
    if (preferLast)
    {
        return (flags & COL_RF_EDGE3) ? 2 : (flags & COL_RF_EDGE2) ? 1 : 0;
    }
    return (flags & COL_RF_EDGE1) ? 0 : (flags & COL_RF_EDGE2) ? 1 : 2;
}
} // namespace

COL_ZoneSet* COL_GetZoneSet(const OBJ_GameObject* object)
{
    return object && object->extended && object->extended->collision ? object->extended->collision->zones : nullptr;
}

COL_CollisionSet* COL_GetCollisionSet(const OBJ_GameObject* object)
{
    return object && object->extended && object->extended->collision ? object->extended->collision->map : nullptr;
}

// The pointer leads into the object's zone set, so callers set bits in place. It is null for an
// object without one, which simply keeps no state.
std::uint16_t* COL_ContactState(OBJ_GameObject* object)
{
    COL_ZoneSet* set = COL_GetZoneSet(object);
    return set ? &set->contactState : nullptr;
}

// Appends one contact to the world's array, looks up its material, and settles it against an older
// wall contact that says nearly the same.
void COL_AddReport(const MATH_Vector* point, const MATH_Vector* normal, const MATH_Vector* correction,
                   std::int32_t userValue, std::uint32_t flags, std::int32_t element, std::int32_t face,
                   COL_TestContext* context)
{
    // A world without a report array (an object tested in a pass of a world other than its own, whose
    // array is the pass's) keeps no report: the contact is dropped and counted.
    if (context->reportCount >= COL_MAX_REPORTS || !context->world || !context->world->reports)
    {
        ++context->droppedContacts;
        return;
    }
    COL_Report* reports = context->world->reports;
    COL_Report& report = reports[context->reportCount];
    report = {context->object, context->other, *point, *correction, *normal, nullptr, flags, element, face, userValue};
    // Filled in after the record is built, because the lookup needs the contact's flags and the
    // match below is in turn recorded in them.
    report.material = ContactMaterial(context, flags);
    if (MaterialMatches(report.material, MaterialMask(context)))
    {
        report.flags |= COL_RF_MATERIAL;
    }
    // Walls made of several nearly parallel faces would otherwise leave near duplicates. Normals
    // within about 11 degrees (dot above 0.98) and equal materials make a pair, and the smaller
    // correction loses: a new 0.2 against an older 0.3 flags the new report. On a tie the older
    // one is flagged.
    constexpr std::uint32_t overlappingWall = COL_RF_OVERLAP | COL_RF_WALL;
    if ((report.flags & overlappingWall) == overlappingWall)
    {
        COL_ForEachReportNaming(
            reports, context->reportCount, report.object, IterationStart(context),
            [&](std::uint32_t i)
            {
                COL_Report& older = reports[i];
                if (older.object != report.object || (older.flags & overlappingWall) != overlappingWall ||
                    !SameMaterial(older.material, report.material) || !(COL_Dot(report.normal, older.normal) > 0.98f))
                {
                    return false;
                }
                const bool newerSmaller = COL_LengthSq(report.correction) < COL_LengthSq(older.correction);
                (newerSmaller ? report : older).flags |= COL_RF_SUPERSEDED;
                return true;
            });
    }
    // Raised only after the comparison, so that the new report is not compared with itself.
    ++context->reportCount;
    context->world->reportCount = context->reportCount;
}

// Returns 0 when the contact lies on an edge whose neighbouring face points within about 8 degrees
// of the direction (dot above 0.99), so the surface runs on almost flat across the edge. A contact
// off the edges, an open edge or a shape that is not a mesh gives 1.
int COL_EdgeAllowsContact(const COL_TestContext* context, const MATH_Vector* direction, std::uint32_t flags)
{
    if ((flags & COL_RF_EDGES) == 0)
    {
        return 1;
    }
    const MATH_Vector* normal = AdjacentNormal(context, EdgeIndex(flags, false));
    return normal && COL_Dot(*normal, *direction) > 0.99f ? 0 : 1;
}

// Works in the other object's local space, where the context's centre and previousCentre are
// compared with localPoint, and returns the results in world space. A result of 0 means no
// contact; 1 means a contact, possibly flagged as having no usable correction.
int COL_ComputeContact(const MATH_Vector* localPoint, const MATH_Vector* localNormal, MATH_Vector* outPoint,
                       MATH_Vector* outNormal, MATH_Vector* outCorrection, std::uint32_t* flags, int faceIndex,
                       int groupIndex, COL_TestContext* context, const MATH_Vector* referenceDirection)
{
    // Copied because outNormal is overwritten below. Without a reference direction the caller must
    // therefore have put a meaningful direction in outNormal beforehand.
    const MATH_Vector reference = referenceDirection ? *referenceDirection : *outNormal;
    // A flat inner edge drops the contact only when the direction is too steep for ground; a
    // ground contact on such an edge is kept, so an object does not lose its support there.
    if (!COL_EdgeAllowsContact(context, &reference, *flags) && reference.z < context->groundThreshold)
    {
        return 0;
    }
    MATH_RotateVector(outNormal, context->otherMatrix, localNormal);
    MATH_TransformPointNoScale(outPoint, context->otherMatrix, localPoint);

    const float threshold = context->groundThreshold;
    const float s = outNormal->z;
    std::uint16_t* state = COL_ContactState(context->object);
    const MATH_Vector& n = *localNormal;
    MATH_Vector pushReference = context->up ? *context->up : MATH_ZAxis;
    // With a threshold of 0.5, a normal z of 0.7 is ground, 0.2 a wall and -0.8 a ceiling. A
    // cylinder contact never becomes ground: even at z = 0.9 it is a wall.
    if (s < threshold || (*flags & COL_RF_CYLINDER))
    {
        *flags |= s < -threshold ? COL_RF_CEILING : COL_RF_WALL;
        // Once the object has touched ground of an unmatched material, its walls and ceilings of
        // unmatched material are rejected. The bit is set further down by an earlier contact, so
        // the order of contacts matters.
        if (state && (*state & COL_CS_GROUND_UNMATCHED) &&
            !MaterialMatches(ContactMaterial(context, *flags), MaterialMask(context)))
        {
            COL_NoteObject(context, context->object, 0x10);
            *flags = Reject(*flags, outCorrection);
            return 1;
        }
    }
    else
    {
        *flags |= COL_RF_GROUND;
        // Only a negative threshold lets a downward normal count as ground. The push is then
        // turned downwards to agree with the normal, and the state records that this is no real
        // footing.
        if (s < 0.0f)
        {
            pushReference = COL_Mul(pushReference, -1.0f);
            if (state)
            {
                *state |= COL_CS_NOT_GROUND;
            }
        }
    }
    // The centre must have been in front of the face before the move. A centre that was behind it
    // or exactly in its plane did not come through from the front, so the face must not push it.
    if (COL_Dot(COL_Sub(context->previousCentre, *localPoint), n) <= 0.0f)
    {
        *flags = Reject(*flags, outCorrection);
        return 1;
    }
    // Runs from the contact point to the centre; a negative dot product with the normal means the
    // centre has gone through the face's plane.
    const MATH_Vector a = COL_Sub(context->centre, *localPoint);
    const bool behind = COL_Dot(a, n) < 0.0f;
    const bool ground = (*flags & COL_RF_GROUND) != 0;
    const bool wall = (*flags & COL_RF_WALL) != 0;
    const bool insideEdge = (*flags & COL_RF_EDGES) && !(*flags & COL_RF_FACE);

    MATH_Vector d;
    if (ground)
    {
        // Ground pushes along the up direction, not along the face normal, so a correction on a
        // slope lifts the object without shifting it sideways. Normalised so that the distance
        // below is a true length along d.
        MATH_TransformVector(&d, &context->toOtherLocal, &pushReference);
        MATH_Vec3Normalize(&d);
    }
    else if (std::fabs(context->otherMatrix->m[2][2] - 1.0f) < 0.001f)
    {
        // The other object stands upright here, so local z is world z and a wall push can be
        // flattened without leaving local space. On a bare edge the push runs from the edge to the
        // centre; when the two coincide that has no direction and the normal serves instead.
        d = insideEdge && COL_LengthSq(a) != 0.0f ? a : n;
        MATH_Vec3Normalize(&d);
        if (wall && std::fabs(d.z) >= 0.001f)
        {
            d.z = 0.0f;
            MATH_Vec3Normalize(&d);
        }
    }
    else
    {
        // For a tilted other object local z is not world z, so the normal is flattened in world
        // space and then rotated back. Flattening it in local space would leave a wall push with a
        // vertical part.
        MATH_Vector worldNormal;
        MATH_RotateVector(&worldNormal, context->otherMatrix, &n);
        if (wall && std::fabs(worldNormal.z) >= 0.001f)
        {
            worldNormal.z = 0.0f;
            MATH_Vec3Normalize(&worldNormal);
        }
        MATH_RotateVector(&d, &context->toOtherLocal, &worldNormal);
    }

    const float radius = context->radius;
    float distance = 0.0f;
    if ((*flags & COL_RF_OVERLAP) && (*flags & (COL_RF_FACE | 0x700)))
    {
        // The distance still missing along the normal is the radius less the gap in front of the
        // face, or the radius plus the gap behind it. With radius 0.5 and a gap of 0.3 that is 0.2
        // in front and 0.8 behind.
        const float f = COL_Length(a);
        float e;
        if (behind)
        {
            const bool vertex = (*flags & COL_RF_FACE) && (*flags & COL_RF_EDGES);
            if (vertex && !ground)
            {
                return 0;
            }
            e = radius + f;
        }
        else
        {
            e = radius - f;
        }
        // A face that does not face the push (a vertical face counted as ground under a threshold of 0 or
        // below) has no distance along it.
        const float along = COL_Dot(d, n);
        if (!(along > 0.0f))
        {
            *flags = NoCorrection(*flags, outCorrection);
            return 1;
        }
        // Converts the distance along the normal into one along the push direction. A missing 0.2
        // on a slope whose normal has z = 0.8 needs a lift of 0.2 / 0.8 = 0.25.
        distance = e / along;
        if (ground && (*flags & COL_RF_FACE) && outNormal->z < 0.95f)
        {
            // The distance above treats the face as an endless plane. On ground steeper than about
            // 18 degrees a vertical lift can carry the touching point past the triangle's border,
            // so that point is tested after the lift, and if it is outside the sphere is lifted
            // off the contact point instead.
            const MATH_Vector lowest = COL_Add(COL_Sub(context->centre, COL_Mul(n, radius)), COL_Mul(d, distance));
            const COL_Mesh* mesh = ContextMesh(context);
            if (mesh && context->faceRecord)
            {
                const COL_Face& face = *context->faceRecord;
                if (!COL_PointInTriangle(&lowest, &mesh->vertices[face.v[0]], &mesh->vertices[face.v[1]],
                                         &mesh->vertices[face.v[2]], &n, nullptr) &&
                    !SphereFormula(a, d, radius, &distance))
                {
                    *flags = NoCorrection(*flags, outCorrection);
                    return 1;
                }
            }
        }
    }
    else if (*flags & COL_RF_OVERLAP)
    {
        if (!SphereFormula(a, d, radius, &distance))
        {
            *flags = NoCorrection(*flags, outCorrection);
            return 1;
        }
    }
    else
    {
        // Without overlap the centre is moved back along d until it is level with the contact
        // point: a dot product of -0.2 gives 0.2. A positive one gives a negative distance, which
        // the next test turns into no correction.
        distance = -COL_Dot(a, d);
    }
    if (!(distance >= 0.001f) || !std::isfinite(distance))
    {
        *flags = NoCorrection(*flags, outCorrection);
        return 1;
    }
    // The small surplus puts the object just beyond the computed position, so rounding does not
    // leave it short of it.
    const MATH_Vector local = COL_Mul(d, distance + 0.00001f);

    if (ground)
    {
        // This bit makes the wall test near the top reject later contacts of the same object.
        if (state && !MaterialMatches(ContactMaterial(context, *flags), MaterialMask(context)))
        {
            *state |= COL_CS_GROUND_UNMATCHED;
            if (*flags & COL_RF_EDGES)
            {
                // Takes the last edge bit, whereas COL_EdgeAllowsContact takes the first. A
                // neighbour tilted by more than about 18 degrees marks a real ridge or fold and
                // gets the object noted.
                const MATH_Vector* adjacent = AdjacentNormal(context, EdgeIndex(*flags, true));
                if (adjacent && COL_Dot(*adjacent, n) < 0.95f)
                {
                    COL_NoteObject(context, context->object, 0x20);
                }
            }
        }
    }
    MATH_RotateVector(outCorrection, context->otherMatrix, &local);
    return 1;
}

// Returns 1 only when the object is newly listed. An object already listed just gains the bits, so
// each appears once. An empty list lets COL_ApplyReports run its closing step before the last
// iteration.
int COL_NoteObject(COL_TestContext* context, OBJ_GameObject* object, std::uint16_t bits)
{
    if (context->notedCount >= COL_MAX_NOTED_OBJECTS)
    {
        return 0;
    }
    std::uint16_t* state = COL_ContactState(object);
    for (std::uint32_t i = 0; i < context->notedCount; ++i)
    {
        if (context->notedObjects[i] == object)
        {
            if (state)
            {
                *state |= bits;
            }
            return 0;
        }
    }
    context->notedObjects[context->notedCount++] = object;
    if (state)
    {
        *state |= bits;
    }
    return 1;
}

// Hands a contact over to the other object: b gets a report with normal and correction reversed,
// and the original is superseded so that only b moves. Returns 0, with nothing changed, when a has
// to keep it.
int COL_MirrorReport(COL_Report* report, COL_TestContext* context)
{
    OBJ_GameObject* a = report->object;
    OBJ_GameObject* b = report->other;
    const DYN_DynamicsData* dynA = DYN_RecordOf(a);
    const DYN_DynamicsData* dynB = DYN_RecordOf(b);
    if (dynA && dynB && (dynA->flags & DYN_RIGID) && (dynB->flags & DYN_RIGID))
    {
        // Between two rigid bodies only walls and ceilings are handed over. A body with bit 0x100,
        // which Mirrored asks for on each receiver, keeps its reports, so the contact does not
        // bounce back.
        const std::uint16_t* state = COL_ContactState(a);
        if (!(report->flags & (COL_RF_WALL | COL_RF_CEILING)) || (state && (*state & 0x100)))
        {
            return 0;
        }
    }
    else if (!Pushes(a))
    {
        // An object that does not push hands over only to a zone set whose value is not below its
        // own, and only when it is the slower one in the horizontal sum. Sums of 3 against 4 hand
        // over; 3 against 3 do not. A body without a dynamics record counts as 0.
        const COL_ZoneSet* setA = COL_GetZoneSet(a);
        const COL_ZoneSet* setB = COL_GetZoneSet(b);
        if (!setB || (setA && setB->value > setA->value))
        {
            return 0;
        }
        const float momentumA = dynA ? std::fabs(dynA->momentum.x) + std::fabs(dynA->momentum.y) : 0.0f;
        const float momentumB = dynB ? std::fabs(dynB->momentum.x) + std::fabs(dynB->momentum.y) : 0.0f;
        if (!(momentumA < momentumB))
        {
            return 0;
        }
    }
    if (context->reportCount >= COL_MAX_REPORTS)
    {
        return 0;
    }
    COL_Report* reports = context->world->reports;
    const std::uint32_t index = context->reportCount;
    COL_Report& mirrored = reports[index];
    mirrored = {b,
                a,
                report->point,
                COL_Mul(report->correction, -1.0f),
                COL_Mul(report->normal, -1.0f),
                nullptr,
                report->flags,
                report->element,
                report->face,
                0};
    // The surface b touches is now a's, so the material comes from the first element of a's own
    // collision map. Without such a map, or when that element is a mesh, the mirrored report has
    // no material.
    if (const COL_CollisionSet* geometry = (a->identityFlags & OBJ_ID_COLLISION_MAP) ? COL_GetCollisionSet(a) : nullptr)
    {
        const COL_Element* first = geometry->count > 0 && geometry->elements ? geometry->elements[0] : nullptr;
        if (first && first->table && first->kind != COL_KIND_MESH)
        {
            mirrored.material = COL_FindElementMaterial(first, nullptr);
        }
    }
    // The context's current pair is exchanged too, and stays so after the call.
    context->object = b;
    context->other = a;
    ++context->reportCount;
    context->world->reportCount = context->reportCount;
    report->flags |= COL_RF_SUPERSEDED;
    // b may already have its own report against a. Applying both would move it twice, so the one
    // with the smaller correction is superseded; on a tie the mirrored report wins.
    for (std::uint32_t i = IterationStart(context); i < index; ++i)
    {
        COL_Report& reverse = reports[i];
        if (reverse.object == b && reverse.other == a && !(reverse.flags & 0x800F3000u))
        {
            const bool passedSmaller = COL_LengthSq(report->correction) < COL_LengthSq(reverse.correction);
            (passedSmaller ? mirrored : reverse).flags |= COL_RF_SUPERSEDED;
            break;
        }
    }
    return 1;
}

namespace
{
// Step 1 of both filter passes; true when the report went to its other object.
bool Mirrored(COL_TestContext* context, std::uint32_t index, std::uint32_t& end)
{
    COL_Report& report = context->world->reports[index];
    OBJ_GameObject* a = report.object;
    OBJ_GameObject* b = report.other;
    // Both objects' roles count: b must be dynamic to take the push, and a must either push or be
    // dynamic itself.
    if (!b || !((Pushes(a) && IsDynamic(b)) || (IsDynamic(a) && IsDynamic(b))))
    {
        return false;
    }
    if (!COL_MirrorReport(&report, context))
    {
        return false;
    }
    COL_NoteObject(context, b, 0x100);
    // The new report sits at the old end of the range. It must be in the index before end grows,
    // because the filter loops share end and will visit it in the same pass.
    COL_IndexAppend(context->world->reports, end);
    ++end;
    return true;
}

void SetState(OBJ_GameObject* object, std::uint16_t bits)
{
    if (std::uint16_t* state = COL_ContactState(object))
    {
        *state |= bits;
    }
}

// Leaves an object one report, the one that lifts it highest, and supersedes its wall and ceiling
// reports.
void FilterGround(COL_TestContext* context, std::uint32_t start, std::uint32_t& end)
{
    COL_Report* reports = context->world->reports;
    OBJ_GameObject* firstView = FirstViewObject(context->world);
    for (std::uint32_t i = start; i < end; ++i)
    {
        if (reports[i].flags & 0x801F3080u)
        {
            continue;
        }
        if (Mirrored(context, i, end))
        {
            continue;
        }
        COL_Report& r = reports[i];
        OBJ_GameObject* a = r.object;
        // Marks the first view's camera object so that the choice at the end of the loop notes it
        // with 0x200 and not with 0x80.
        if (a == firstView)
        {
            SetState(a, COL_CS_NOT_GROUND);
        }
        bool superseded = false;
        // Walks the whole range, not just what follows i, because wall and ceiling reports may
        // have been stored before this one. Noting the object afterwards tells later steps that
        // contacts were put aside.
        COL_ForEachReportOf(reports, a, start, end,
                            [&](std::uint32_t j)
                            {
                                COL_Report& q = reports[j];
                                if (j != i && (q.flags & (COL_RF_WALL | COL_RF_CEILING)) && !(q.flags & 0xF0000u))
                                {
                                    q.flags |= COL_RF_SUPERSEDED;
                                    superseded = true;
                                }
                            });
        if (superseded)
        {
            COL_NoteObject(context, a, 0x10);
        }
        bool sweptOnly = !(r.flags & COL_RF_OVERLAP);
        // Corrections with z of 0.1, 0.3 and 0.2 leave r with 0.3 and the other two superseded.
        // The fields are copied before q is flagged, otherwise r would take over the superseded
        // bit.
        COL_ForEachReportOf(reports, a, i + 1, end,
                            [&](std::uint32_t j)
                            {
                                COL_Report& q = reports[j];
                                if (q.flags & 0x103080u)
                                {
                                    return;
                                }
                                if (q.correction.z > r.correction.z)
                                {
                                    r.correction = q.correction;
                                    r.normal = q.normal;
                                    r.other = q.other;
                                    r.flags = q.flags;
                                    sweptOnly = !(q.flags & COL_RF_OVERLAP);
                                }
                                q.flags |= COL_RF_SUPERSEDED;
                            });
        const std::uint16_t* state = COL_ContactState(a);
        if (state && (*state & COL_CS_NOT_GROUND))
        {
            COL_NoteObject(context, a, 0x200);
        }
        else if (sweptOnly)
        {
            COL_NoteObject(context, a, 0x80);
        }
    }
}

// The kind of report FilterOthers currently holds for an object, which decides what may replace
// it. Overlap gives way to either of the others; those two never change once reached.
enum class Rank
{
    SweptOnly,
    Marked,
    Overlap
};

// Leaves an object one of the reports this pass does not skip. Among plain overlaps the shortest
// correction wins, among swept or marked ones the longest.
void FilterOthers(COL_TestContext* context, std::uint32_t start, std::uint32_t& end)
{
    constexpr std::uint32_t skipped = 0x800F3040u;
    COL_Report* reports = context->world->reports;
    for (std::uint32_t i = start; i < end; ++i)
    {
        if (reports[i].flags & skipped)
        {
            continue;
        }
        // Set before the hand-over, so the object gets the bit even when its report goes to the
        // other object.
        SetState(reports[i].object, COL_CS_NOT_GROUND);
        if (Mirrored(context, i, end))
        {
            continue;
        }
        COL_Report& r = reports[i];
        if (r.flags & 0x20000u)
        {
            continue;
        }
        OBJ_GameObject* a = r.object;
        float best = COL_LengthSq(r.correction);
        float bestOverlap = best;
        Rank rank = !(r.flags & COL_RF_OVERLAP) ? Rank::SweptOnly : (r.flags & 0x800u) ? Rank::Marked : Rank::Overlap;
        // Exchanging two reports of the object keeps each slot's object: the index stays valid.
        COL_ForEachReportOf(reports, a, i + 1, end,
                            [&](std::uint32_t j)
                            {
                                COL_Report& q = reports[j];
                                if (q.flags & skipped)
                                {
                                    return;
                                }
                                const float size = COL_LengthSq(q.correction);
                                bool exchange = false;
                                switch (rank)
                                {
                                case Rank::SweptOnly:
                                    exchange = !(q.flags & COL_RF_OVERLAP) && size > best;
                                    break;
                                case Rank::Marked:
                                    exchange = (q.flags & 0x800u) && size > best;
                                    break;
                                case Rank::Overlap:
                                    // A swept or marked report replaces an overlap whatever its
                                    // length. After overlaps of 0.3 and 0.1 the 0.1 is held; a
                                    // swept 0.05 then takes its place, and from there only a
                                    // longer swept one can.
                                    if (!(q.flags & COL_RF_OVERLAP))
                                    {
                                        rank = Rank::SweptOnly;
                                        exchange = true;
                                    }
                                    else if (q.flags & 0x800u)
                                    {
                                        rank = Rank::Marked;
                                        exchange = true;
                                    }
                                    else if (size < bestOverlap)
                                    {
                                        bestOverlap = size;
                                        std::swap(r, q);
                                        q.flags |= COL_RF_SUPERSEDED;
                                        return;
                                    }
                                    break;
                                }
                                if (exchange)
                                {
                                    best = size;
                                    std::swap(r, q);
                                }
                                // After an exchange q refers to the former holder, and without one
                                // to the challenger, so this flags the loser in both cases.
                                q.flags |= COL_RF_SUPERSEDED;
                            });
        COL_NoteObject(context, a, 0x40);
    }
}

// Attached objects come after the others because their world matrix alone is not enough: the local
// matrix has to be worked out again from the moved one.
void ApplyAttached(COL_TestContext* context, std::uint32_t start)
{
    COL_Report* reports = context->world->reports;
    for (std::uint32_t i = start; i < context->reportCount; ++i)
    {
        const COL_Report& r = reports[i];
        OBJ_GameObject* a = r.object;
        if ((r.flags & 0x800F3000u) || !(a->identityFlags & OBJ_ID_ATTACHED))
        {
            continue;
        }
        DYN_DynamicsData* dynA = DYN_RecordOf(a);
        if (dynA && IsDynamic(r.other))
        {
            dynA->flags |= DYN_TOUCHING;
            if (DYN_DynamicsData* dynB = DYN_RecordOf(r.other))
            {
                dynB->flags |= DYN_TOUCHING;
            }
        }
        if (dynA && (r.flags & (COL_RF_WALL | COL_RF_CEILING)))
        {
            dynA->flags |= DYN_TOUCHING;
        }
        AddTranslation(a->matrices[0], r.correction);
        // The local position is read before and after the recomputation, since the animation
        // references of an attached object follow the change in its local matrix and not the world
        // correction.
        MATH_Matrix* local = OBJ_GetLocalMatrix(a);
        const MATH_Vector before = local ? COL_Translation(*local) : MATH_ZeroVector;
        OBJ_ComputeLocalMatrix(a);
        const MATH_Vector after = local ? COL_Translation(*local) : MATH_ZeroVector;
        const MATH_Vector change = COL_Sub(after, before);
        ANI_ShiftReferences(a, &change, 3);
    }
}

// Goes over the reports from index 0, not just those of the current iteration. The order of the
// two loops matters: the second clears the snap-back bit, and an object restored first would no
// longer be left out of the push.
void EdgePushAndSnapBack(COL_TestContext* context)
{
    COL_Report* reports = context->world->reports;
    OBJ_GameObject* firstView = FirstViewObject(context->world);
    for (std::uint32_t i = 0; i < context->reportCount; ++i)
    {
        const COL_Report& r = reports[i];
        OBJ_GameObject* a = r.object;
        const COL_ZoneSet* set = COL_GetZoneSet(a);
        if ((r.flags & 0x80043850u) || a == firstView || !set || set->loaded == 0 ||
            (set->contactState & COL_CS_SNAP_BACK))
        {
            continue;
        }
        if ((set->contactState & COL_CS_STILL_IN_CONTACT) && !(r.flags & 0x10000u))
        {
            continue;
        }
        // Moves the object 0.005 against the normal in the horizontal plane only: a normal of (1,
        // 0, 0) gives (-0.005, 0, 0), while a vertical normal gives no push.
        const MATH_Vector push{-0.005f * r.normal.x, -0.005f * r.normal.y, 0.0f};
        MATH_Matrix* local = (a->identityFlags & OBJ_ID_ATTACHED) ? OBJ_GetLocalMatrix(a) : nullptr;
        AddTranslation(local ? *local : a->matrices[0], push);
        ANI_ShiftReferences(a, &push, 3);
    }
    for (std::uint32_t i = 0; i < context->reportCount; ++i)
    {
        const COL_Report& r = reports[i];
        OBJ_GameObject* a = r.object;
        COL_ZoneSet* set = COL_GetZoneSet(a);
        if ((r.flags & 0x80043000u) || !IsDynamic(a) || !set || !(set->contactState & COL_CS_SNAP_BACK))
        {
            continue;
        }
        // Taken before the position is overwritten, because the extra matrix and the animation
        // roots have to make the same move.
        const MATH_Vector difference = COL_Sub(COL_Translation(*set->previous), COL_Translation(a->matrices[0]));
        Translation(a->matrices[0]) = COL_Translation(*set->previous);
        MoveExtraAndRoots(a, difference);
        // Cleared at once, so further reports of the same object do not restore it again.
        set->contactState &= static_cast<std::uint16_t>(~COL_CS_SNAP_BACK);
    }
}
} // namespace

void COL_FilterReports(COL_TestContext* context)
{
    const std::uint32_t start = IterationStart(context);
    std::uint32_t end = context->reportCount;
    // Both filters find an object's reports through this index, so it has to be built before they
    // run.
    COL_IndexReports(context->world->reports, start, end);
    FilterGround(context, start, end);
    // Mirrored reports may have been appended by the first filter, and the second has to cover
    // them as well.
    end = context->reportCount;
    FilterOthers(context, start, end);
    // The filters change reports' other objects and exchange reports of one object.
    COL_ReportsRewritten(start);
}

// Filters the reports, moves unattached objects, then attached ones, and at the end runs the
// closing push and snap-back. The filtering must come first, or an object with several reports
// would be moved by each of them.
void COL_ApplyReports(COL_TestContext* context)
{
    const std::uint32_t start = IterationStart(context);
    // When nothing was added since firstReport there is nothing to filter or apply, but the
    // closing step below may still be due.
    if (context->reportCount != static_cast<std::uint32_t>(context->firstReport))
    {
        COL_FilterReports(context);
        COL_Report* reports = context->world->reports;
        bool attached = false;
        for (std::uint32_t i = start; i < context->reportCount; ++i)
        {
            const COL_Report& r = reports[i];
            if (r.flags & 0x800F3000u)
            {
                continue;
            }
            OBJ_GameObject* a = r.object;
            if (a->identityFlags & OBJ_ID_ATTACHED)
            {
                attached = true;
                continue;
            }
            if (DYN_DynamicsData* dynamics = DYN_RecordOf(a))
            {
                if (r.flags & COL_RF_GROUND)
                {
                    dynamics->flags |= DYN_ON_GROUND;
                }
                if (r.flags & (COL_RF_WALL | COL_RF_CEILING))
                {
                    dynamics->flags |= DYN_TOUCHING;
                }
            }
            AddTranslation(a->matrices[0], r.correction);
            ANI_ShiftReferences(a, &r.correction, 3);
        }
        if (attached)
        {
            ApplyAttached(context, start);
        }
    }
    // With objects noted, the closing step waits for the last iteration, since their positions may
    // still have to be corrected.
    if (context->notedCount == 0 || context->lastIteration)
    {
        EdgePushAndSnapBack(context);
    }
}

// Takes every report naming the object, on either side, out of the world's array. Objects with
// neither of the two identity flags return at once, without a search.
void COL_RemoveObjectReports(const OBJ_GameObject* object, WOR_World* world)
{
    if (!object || !world || !world->reports || !(object->identityFlags & (OBJ_ID_COLLISION_MAP | OBJ_ID_ZONE_SET_A)))
    {
        return;
    }
    std::uint32_t i = 0;
    while (i < world->reportCount)
    {
        COL_Report& report = world->reports[i];
        if (report.object == object || report.other == object)
        {
            // The index is told before the slot changes. The last report then fills the gap and i
            // stays put, so the moved one is examined too: removing A from A, B, C gives C, B. The
            // order of reports is not kept.
            COL_ReportsRewritten(i);
            report = world->reports[--world->reportCount];
        }
        else
        {
            ++i;
        }
    }
    // The shared context appends at its own count, so when it works on this world that count must
    // follow, or the next report would land beyond the shortened array.
    if (COL_Context.world == world)
    {
        COL_Context.reportCount = world->reportCount;
    }
}
