/*
 * Runs the collision of moving objects, for the whole world through COL_WorldPass or for a single
 * object through COL_CollideObject. Boxes are first stretched over the motion since the previous
 * position, then the broad phase is updated and objects are tested against their candidate lists.
 * The reports are applied, objects still noted are retested for a limited number of iterations,
 * and those left over are put back. Storing the current matrices as previous ones comes last,
 * because the earlier steps measure motion against them. The steps share the global COL_Context,
 * so passes must not nest.
 */
#include "engine/collision/colpass.h"

#include "engine/base/matrix.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/dynspeedvector.h"
#include "engine/collision/elementtests.h"
#include "engine/collision/intersect.h"
#include "engine/collision/reportindex.h"
#include "engine/collision/reports.h"
#include "engine/collision/volume.h"
#include "engine/collision/zones.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/world/animation.h"
#include "engine/world/broadphase.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <cassert>
#include <cmath>

namespace
{
// The DYN_ values are bits of the dynamics flags. TestObject clears DYN_TOUCHING and DYN_ON_GROUND
// on an awake object before its tests, so code that needs the old values has to read them earlier.
constexpr std::uint32_t DYN_ON_GROUND = 0x400000;
constexpr std::uint32_t DYN_TOUCHING = 0x800000;
constexpr std::uint32_t DYN_NOT_STEPPED = 0x20000000;
constexpr std::uint32_t DYN_MODE_SKIPPED = 0x40000000;
constexpr std::uint32_t DYN_AWAKE = 0x80000000;
constexpr std::uint8_t COL_MODE_SKIP = 0x8; // of the collision-mode byte
constexpr std::uint32_t SF_COLLISION_ON = 0x40000;

// Row 3 of the matrix holds the translation; rows 0 to 2 are the axes that PlacedExtendedBox
// reads.
MATH_Vector Position(const OBJ_GameObject* object)
{
    const MATH_Matrix& m = object->matrices[0];
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void SetPosition(OBJ_GameObject* object, const MATH_Vector& p)
{
    MATH_Matrix& m = object->matrices[0];
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
}

// Moves the object with its extra matrix and animation root positions.
void MoveObject(OBJ_GameObject* object, const MATH_Vector& v)
{
    SetPosition(object, COL_Add(Position(object), v));
    // Not every object has a reference matrix. Where there is one it gets the same offset, so its
    // distance to the object stays the same.
    if (MATH_Matrix* extra = OBJ_GetReferenceMatrix(object))
    {
        extra->m[3][0] += v.x;
        extra->m[3][1] += v.y;
        extra->m[3][2] += v.z;
    }
    ANI_ShiftReferences(object, &v, 2);
}

// Each axis is compared on its own with a tolerance of 0.00001: a drift of 0.000005 on all three
// counts as unmoved, while 0.00002 on one axis is motion. The set must have a previous matrix.
bool Unmoved(const OBJ_GameObject* object, const COL_ZoneSet* set)
{
    const MATH_Vector d = COL_Sub(Position(object), COL_Translation(*set->previous));
    return std::fabs(d.x) <= 0.00001f && std::fabs(d.y) <= 0.00001f && std::fabs(d.z) <= 0.00001f;
}

// Looks one level up only: a grandchild of the father does not count as its child.
bool IsChildOf(const OBJ_GameObject* candidate, const OBJ_GameObject* father)
{
    return (candidate->identityFlags & OBJ_ID_ATTACHED) && candidate->base && candidate->base->hierarchy &&
           candidate->base->hierarchy->father == father;
}

// Accepts null entries of a candidate list and rejects them. The child check is one-sided: it
// drops children of the tested object, not the father when the child is the one tested.
bool Collidable(const OBJ_GameObject* candidate, const OBJ_GameObject* object)
{
    return candidate && (candidate->identityFlags & OBJ_ID_COLLISION_MAP) && (candidate->secondFlags & OBJ_SF_ACTIVE) &&
           !IsChildOf(candidate, object);
}

const OBJ_PairList* Candidates(const OBJ_GameObject* object)
{
    return object->extended && object->extended->collision ? object->extended->collision->pairs : nullptr;
}

// The value lives in the shared context, so it has to be set again for each object before its
// TestCandidates call. An object without dynamics gets -1.
void SetDynamicsValue(const OBJ_GameObject* object)
{
    const DYN_DynamicsData* dynamics = DYN_RecordOf(object);
    COL_Context.objectDynamicsValue = dynamics ? dynamics->auxValue1 : -1.0f;
}

void TestCandidates(OBJ_GameObject* object)
{
    const OBJ_PairList* list = Candidates(object);
    if (!list)
    {
        return;
    }
    for (std::uint32_t i = 0; i < list->count; ++i)
    {
        OBJ_GameObject* candidate = list->items[i];
        if (Collidable(candidate, object))
        {
            // The pair is passed through the shared context, which is why it must be filled again
            // before each single test.
            COL_SetTestPair(object, candidate);
            COL_TestObjectPair(&COL_Context);
        }
    }
}

// A null set gives false without being read. Callers rely on this when they look at set->previous
// right after this check.
bool HasActiveZone(const COL_ZoneSet* set)
{
    for (int i = 0; set && i < set->slotCount; ++i)
    {
        if (COL_IsZoneActive(set, i))
        {
            return true;
        }
    }
    return false;
}

// Searches the world's reports from index 0, not from firstReport, so a report left by an earlier
// iteration still counts.
bool HasReport(const OBJ_GameObject* object, std::uint32_t mask)
{
    const WOR_World* world = COL_Context.world;
    for (std::uint32_t i = 0; i < world->reportCount; ++i)
    {
        if (world->reports[i].object == object && COL_ReportMatches(world->reports[i].flags, mask))
        {
            return true;
        }
    }
    return false;
}

// The repeat iterations over the noted objects, then the put-back of those still noted.
void RepeatIterations(bool wholeDifference)
{
    COL_TestContext& context = COL_Context;
    OBJ_GameObject* noted[COL_MAX_NOTED_OBJECTS];
    for (int iteration = 1; iteration <= COL_REPEAT_ITERATIONS && context.notedCount > 0; ++iteration)
    {
        // Marks where the reports of this iteration begin, so that those already applied can be
        // told apart from the new ones.
        context.firstReport = static_cast<std::int32_t>(context.reportCount);
        context.useFirstReport = 1;
        context.lastIteration = iteration == COL_REPEAT_ITERATIONS;
        const std::uint32_t count = context.notedCount;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // The noted list is copied and then emptied, because the tests and COL_ApplyReports
            // below may note objects again. What stands in it afterwards is the work for the next
            // iteration. The count must not exceed COL_MAX_NOTED_OBJECTS, the size of the copy.
            noted[i] = context.notedObjects[i];
        }
        context.notedCount = 0;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (std::uint16_t* state = COL_ContactState(noted[i]))
            {
                *state &= static_cast<std::uint16_t>(~COL_CS_ITERATION_BITS);
            }
            SetDynamicsValue(noted[i]);
            TestCandidates(noted[i]);
        }
        COL_ApplyReports(&context);
    }
    // Objects still noted here were not resolved within the allowed iterations. Going back to the
    // previous position is the fallback.
    for (std::uint32_t i = 0; i < context.notedCount; ++i)
    {
        OBJ_GameObject* object = context.notedObjects[i];
        COL_ZoneSet* set = COL_GetZoneSet(object);
        if (!set)
        {
            continue;
        }
        MATH_Vector back = COL_Sub(COL_Translation(*set->previous), Position(object));
        // An object that met a wall but no ground keeps its height change, so that the wall does
        // not stop its fall. With previous (0, 0, 5) and current (1, 0, 4.8) it ends at (0, 0,
        // 4.8); with wholeDifference set it would return to (0, 0, 5).
        if (!wholeDifference && HasReport(object, COL_RF_WALL) && !HasReport(object, COL_RF_GROUND))
        {
            back.z = 0.0f;
        }
        MoveObject(object, back);
        set->contactState |= COL_CS_STILL_IN_CONTACT;
    }
}

// Leaves the report counts alone: the world pass sets them to zero itself, while COL_CollideObject
// continues behind the existing reports.
void ResetIteration(WOR_World* world)
{
    COL_Context.world = world;
    COL_Context.notedCount = 0;
    COL_Context.firstReport = 0;
    COL_Context.useFirstReport = 0;
    COL_Context.lastIteration = 0;
}

// The common participation checks of both passes.
bool TakesPart(const OBJ_GameObject* object)
{
    // Both bits must be set at once, hence the comparison with the full mask instead of a test for
    // nonzero.
    if ((object->secondFlags & (SF_COLLISION_ON | OBJ_SF_ACTIVE)) != (SF_COLLISION_ON | OBJ_SF_ACTIVE) ||
        (object->secondFlags & OBJ_SF_REMOVED))
    {
        return false;
    }
    const DYN_DynamicsData* dynamics = DYN_RecordOf(object);
    // The mode bit of the object and the flag in its dynamics must both be set to keep it out; an
    // object without dynamics is never excluded here.
    if (dynamics && (object->byteB & COL_MODE_SKIP) && (dynamics->flags & DYN_MODE_SKIPPED))
    {
        return false;
    }
    return true;
}

bool HasDynamicCandidate(const OBJ_GameObject* object)
{
    const OBJ_PairList* list = Candidates(object);
    for (std::uint32_t i = 0; list && i < list->count; ++i)
    {
        const OBJ_GameObject* candidate = list->items[i];
        if (candidate && (candidate->identityFlags & OBJ_ID_DYNAMIC) &&
            (candidate->identityFlags & OBJ_ID_COLLISION_MAP) && (candidate->secondFlags & OBJ_SF_ACTIVE))
        {
            return true;
        }
    }
    return false;
}

// Step 5 of the generation: whether the object is tested this pass.
bool Decide(OBJ_GameObject* object, COL_ZoneSet* set)
{
    DYN_DynamicsData* dynamics = DYN_RecordOf(object);
    // Attached objects are tested without a motion check, whether or not they have dynamics.
    if (object->identityFlags & OBJ_ID_ATTACHED)
    {
        if (dynamics)
        {
            dynamics->flags |= DYN_TOUCHING;
        }
        return true;
    }
    // Rotation, or a dynamic object among the candidates, can bring contact even when this
    // object's own position has not changed, so the motion checks below are skipped.
    if (dynamics && ((dynamics->flags & DYN_F_ROTATION) || HasDynamicCandidate(object)))
    {
        dynamics->flags |= DYN_TOUCHING;
        return true;
    }
    if (dynamics && (dynamics->flags & DYN_AWAKE))
    {
        if (dynamics->flags & DYN_TOUCHING)
        {
            return true;
        }
        const MATH_Vector& a = dynamics->acceleration;
        const MATH_Vector v = COL_Mul(dynamics->momentum, dynamics->inverseMass);
        // Needs both a negligible acceleration and an unchanged position. An object about to be
        // accelerated is therefore still tested.
        const bool still =
            std::fabs(a.x) < 0.001f && std::fabs(a.y) < 0.001f && std::fabs(a.z) < 0.001f && Unmoved(object, set);
        // Vertical speed is left out on purpose of the condition: an object on the ground with no
        // horizontal speed counts as resting even if it has sunk a little since the previous
        // position.
        const bool resting =
            (dynamics->flags & DYN_ON_GROUND) && std::fabs(v.x) < 0.00001f && std::fabs(v.y) < 0.00001f;
        if (still || resting)
        {
            // The small drift is undone and the speed set to zero, so that it cannot add up over
            // many passes in which the object is not tested.
            MoveObject(object, COL_Sub(COL_Translation(*set->previous), Position(object)));
            AI_Dyn_SetSpeedMagnitude(dynamics, 0.0f);
            return false;
        }
        return true;
    }
    // Reached without dynamics or with dynamics that are not awake. Such an object is tested only
    // if something has changed its position.
    return !Unmoved(object, set);
}

// Step 6: the snap-back decision, then the tests against the candidates.
void TestObject(OBJ_GameObject* object, COL_ZoneSet* set)
{
    DYN_DynamicsData* dynamics = DYN_RecordOf(object);
    if (dynamics && (dynamics->flags & DYN_AWAKE))
    {
        const MATH_Vector v = COL_Mul(dynamics->momentum, dynamics->inverseMass);
        const MATH_Vector moved = COL_Sub(Position(object), COL_Translation(*set->previous));
        // Reads DYN_ON_GROUND from before this test, so it must stay ahead of the clearing below.
        // Only horizontal speed and motion count, each below 0.001; a vertical change does not
        // prevent the snap.
        const bool snap = (dynamics->flags & DYN_ON_GROUND) && std::fabs(v.x) < 0.001f && std::fabs(v.y) < 0.001f &&
                          std::fabs(moved.x) < 0.001f && std::fabs(moved.y) < 0.001f;
        set->contactState = snap ? (set->contactState | COL_CS_SNAP_BACK)
                                 : static_cast<std::uint16_t>(set->contactState & ~COL_CS_SNAP_BACK);
        dynamics->flags &= ~(DYN_TOUCHING | DYN_ON_GROUND);
    }
    if (object->identityFlags & OBJ_ID_ATTACHED)
    {
        // The matrix of an attached object depends on what it is attached to, so it is brought up
        // to date before the tests read it.
        OBJ_ComputeGlobalMatrix(object);
    }
    TestCandidates(object);
}

// Holds the running flag for the length of a pass and releases it on every return path. The lookup
// scope is a member, so it opens before the flag is set and closes after the flag is cleared.
struct PassGuard
{
    COL_ReportLookupScope lookup;
    PassGuard()
    {
        assert(!COL_Context.passRunning && "the collision pass is not reentrant");
        COL_Context.passRunning = true;
    }
    ~PassGuard() { COL_Context.passRunning = false; }
};

// Stretches the box back to the previous position so that a fast object cannot jump over a thin
// obstacle between two passes. Volumes other than boxes, and objects without a previous matrix,
// are left as they are.
void ExtendBox(OBJ_GameObject* object)
{
    OBJ_BoundingVolume* volume = object->volume;
    COL_ZoneSet* set = COL_GetZoneSet(object);
    if (!volume || !set || !set->previous || COL_GetVolumeKind(volume) != COL_VOLUME_BOX)
    {
        return;
    }
    // Starts from the loaded box each time; otherwise the stretch of one pass would be added to
    // that of the next.
    volume->min = volume->loadedMin;
    volume->max = volume->loadedMax;
    const MATH_Vector d = COL_Sub(Position(object), COL_Translation(*set->previous));
    for (int axis = 0; axis < 3; ++axis)
    {
        const float k = COL_Component(d, axis);
        // The box is relative to the current position, so it grows against the motion. With x from
        // -1 to 1 and a move of +3, min becomes -4; with a move of -3, max becomes 1 - (-3) = 4.
        if (k > 0.0f)
        {
            COL_SetComponent(volume->min, axis, COL_Component(volume->min, axis) - k);
        }
        else
        {
            COL_SetComponent(volume->max, axis, COL_Component(volume->max, axis) - k);
        }
    }
}

// The volume as a box in world axes: its corners, or the box around a sphere or cylinder.
void VolumeBox(const OBJ_GameObject* object, MATH_Vector& min, MATH_Vector& max)
{
    const OBJ_BoundingVolume* v = object->volume;
    const MATH_Vector p = Position(object);
    // For spheres and cylinders min is the offset of the centre and max.x the radius; for
    // cylinders max.y is the half height along z.
    switch (COL_GetVolumeKind(v))
    {
    case COL_VOLUME_KIND_SPHERE:
        min = COL_Sub(COL_Add(p, v->min), {v->max.x, v->max.x, v->max.x});
        max = COL_Add(COL_Add(p, v->min), {v->max.x, v->max.x, v->max.x});
        break;
    case COL_VOLUME_KIND_CYLINDER:
        min = COL_Sub(COL_Add(p, v->min), {v->max.x, v->max.x, v->max.y});
        max = COL_Add(COL_Add(p, v->min), {v->max.x, v->max.x, v->max.y});
        break;
    default:
        min = COL_Add(p, v->min);
        max = COL_Add(p, v->max);
        break;
    }
}

// The extended box (object space) placed by the matrix, as centre, axes and half extents.
COL_OrientedBox PlacedExtendedBox(const OBJ_GameObject* object, const MATH_Matrix& m)
{
    const MATH_Vector& lo = object->volume->large[0];
    const MATH_Vector& hi = object->volume->large[1];
    COL_OrientedBox box;
    const MATH_Vector centre = COL_Mul(COL_Add(lo, hi), 0.5f);
    MATH_TransformPointNoScale(&box.centre, &m, &centre);
    for (int i = 0; i < 3; ++i)
    {
        // The matrix rows are used directly as box axes and the extents are not rescaled, so the
        // caller has to pass a matrix without scale.
        box.axes[i] = {m.m[i][0], m.m[i][1], m.m[i][2]};
        box.extents[i] = 0.5f * (COL_Component(hi, i) - COL_Component(lo, i));
    }
    return box;
}

int BoxAgainstOrientedBox(const MATH_Vector& min, const MATH_Vector& max, const COL_OrientedBox& box)
{
    const MATH_Vector half{box.extents[0], box.extents[1], box.extents[2]};
    return COL_BoxOverlapsOrientedBox(&min, &max, &box.centre, &box.axes[0], &box.axes[1], &box.axes[2], &half);
}

bool InBroadPhase(const OBJ_GameObject* object)
{
    return (object->secondFlags & OBJ_SF_COLLISION_MAP) && object->broadPhaseIndex != OBJ_NO_BROAD_PHASE_INDEX;
}

bool PairOverlapsOnAllAxes(const WOR_BroadPhase* phase, std::uint32_t a, std::uint32_t b)
{
    // COL_PairBit stores each pair once and expects the larger index first. Equal indices have no
    // bit, and the caller must rule them out.
    const std::uint32_t i = a > b ? a : b;
    const std::uint32_t j = a > b ? b : a;
    assert(i < COL_PAIR_SLOTS);
    for (int axis = 0; axis < 3; ++axis)
    {
        std::uint32_t bit;
        std::uint32_t word;
        // One axis without overlap is enough to separate the two objects.
        if (!COL_PairBit(phase->axes[axis]->bits, i, j, COL_PAIR_SLOTS, &bit, &word))
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Stores pointers, not copies: the context sees later changes to the matrices, and both objects
// must outlive its use. zoneMatrix is null when the object has no zone set.
void COL_SetTestPair(OBJ_GameObject* object, OBJ_GameObject* other)
{
    COL_TestContext& context = COL_Context;
    context.object = object;
    const COL_ZoneSet* set = COL_GetZoneSet(object);
    context.zoneMatrix = set ? set->previous : nullptr;
    context.objectMatrix = &object->matrices[0];
    context.other = other;
    context.otherMatrix = &other->matrices[0];
    context.up = &MATH_ZAxis;
}

void COL_ExtendBoxesAlongMotion(WOR_ObjectTable* table)
{
    WOR_Table_ForEach(table,
                      [](OBJ_GameObject* object)
                      {
                          if (object->identityFlags & OBJ_ID_ZONE_SET_A)
                          {
                              ExtendBox(object);
                          }
                      });
}

// Copies the full matrix for both zone set tables. Objects whose flag does not match the table, or
// that have no previous matrix, are passed over.
void COL_StorePreviousPositions(WOR_World* world)
{
    const auto store = [](std::uint32_t flag)
    {
        return [flag](OBJ_GameObject* object)
        {
            COL_ZoneSet* set = COL_GetZoneSet(object);
            if ((object->identityFlags & flag) && set && set->previous)
            {
                *set->previous = object->matrices[0];
            }
        };
    };
    WOR_Table_ForEach(&world->zoneSetA, store(OBJ_ID_ZONE_SET_A));
    WOR_Table_ForEach(&world->zoneSetB, store(OBJ_ID_ZONE_SET_B));
}

void COL_CollideWorldObjects(WOR_World* world)
{
    ResetIteration(world);
    // The world pass starts its reports over, so those of the last pass, and any added since by
    // COL_CollideObject, are dropped.
    COL_Context.reportCount = 0;
    world->reportCount = 0;
    COL_ReportsRewritten(0);
    WOR_Table_ForEach(&world->zoneSetA,
                      [world](OBJ_GameObject* object)
                      {
                          const DYN_DynamicsData* dynamics = DYN_RecordOf(object);
                          if (!TakesPart(object) || (dynamics && (dynamics->flags & DYN_NOT_STEPPED)) ||
                              !(object->secondFlags & OBJ_SF_PAIR_LIST))
                          {
                              return;
                          }
                          COL_ZoneSet* set = COL_GetZoneSet(object);
                          if (!HasActiveZone(set) || !set->previous)
                          {
                              return;
                          }
                          if (!(object->secondFlags & OBJ_SF_COLLISION_MAP) && world->broadPhase)
                          {
                              // A full set refuses the object: it is tried again at its next pass.
                              WOR_BroadPhase_Insert(object, world->broadPhase);
                              if (object->broadPhaseIndex != OBJ_NO_BROAD_PHASE_INDEX)
                              {
                                  // The bit is set only once an index has been given, since
                                  // InBroadPhase requires both. The update runs before the
                                  // candidate list is read below.
                                  object->secondFlags |= OBJ_SF_COLLISION_MAP;
                                  WOR_BroadPhase_Update(world->broadPhase, 0);
                              }
                          }
                          const OBJ_PairList* list = Candidates(object);
                          if (!list || list->count == 0)
                          {
                              return;
                          }
                          // Cleared even if Decide then turns the test down, so no contact of an
                          // earlier pass remains. Objects that returned above keep their old
                          // state.
                          set->contactState = 0;
                          SetDynamicsValue(object);
                          if (Decide(object, set))
                          {
                              TestObject(object, set);
                          }
                      });
}

// Is 0 until the first world pass and then alternates between 1 and 2, so 0 never comes back.
// COL_CollideObject does not change it.
std::uint32_t COL_PassParity = 0;

void COL_WorldPass(WOR_World* world)
{
    PassGuard guard;
    COL_PassParity = COL_PassParity == 1 ? 2 : 1;
    ResetIteration(world);
    // Has to come before the broad phase update, so that the update works with the stretched
    // boxes.
    COL_ExtendBoxesAlongMotion(&world->zoneSetA);
    if (world->broadPhase)
    {
        WOR_BroadPhase_Update(world->broadPhase, 0);
    }
    COL_CollideWorldObjects(world);
    if (COL_Context.reportCount > 0)
    {
        COL_ApplyReports(&COL_Context);
    }
    RepeatIterations(false);
    COL_StorePreviousPositions(world);
}

// Does the work of a world pass for one object, outside the regular pass. It returns without
// testing when there is no current world or no report storage.
void COL_CollideObject(OBJ_GameObject* object)
{
    WOR_World* world = WOR_CurrentWorld;
    if (!world || !world->reports)
    {
        return;
    }
    PassGuard guard;
    if (object->identityFlags & OBJ_ID_ZONE_SET_A)
    {
        ExtendBox(object);
    }
    COL_Context.world = world;
    COL_Context.notedCount = 0;
    // New reports are placed behind those the world already has, and firstReport points at the
    // first new one. With 12 reports present, both start at 12.
    COL_Context.reportCount = world->reportCount;
    COL_Context.firstReport = static_cast<std::int32_t>(world->reportCount);
    COL_Context.useFirstReport = 1;
    COL_Context.lastIteration = 0;
    const DYN_DynamicsData* dynamics = DYN_RecordOf(object);
    // Unlike TakesPart, this does not ask for SF_COLLISION_ON, so an object with that bit off can
    // still be tested on request.
    if (!(object->secondFlags & OBJ_SF_ACTIVE) || (object->secondFlags & OBJ_SF_REMOVED) ||
        (dynamics && (object->byteB & COL_MODE_SKIP) && (dynamics->flags & DYN_MODE_SKIPPED)))
    {
        return;
    }
    if (world->broadPhase)
    {
        WOR_BroadPhase_Update(world->broadPhase, 0);
    }
    COL_ZoneSet* set = COL_GetZoneSet(object);
    const OBJ_PairList* list = Candidates(object);
    if (!(object->secondFlags & OBJ_SF_PAIR_LIST) || !HasActiveZone(set) || !set->previous || !list || list->count == 0)
    {
        return;
    }
    set->contactState = 0;
    SetDynamicsValue(object);
    // Decide is not consulted: the object is tested even if it has not moved.
    TestObject(object, set);
    COL_ApplyReports(&COL_Context);
    // Here an unresolved object goes back completely, height included.
    RepeatIterations(true);
    COL_StorePreviousPositions(world);
}

// Packs the pairs with i > j into a triangular bit table. For n = 4 the pairs (1,0), (2,0), (3,0),
// (2,1), (3,1), (3,2) get k = 0 to 5. A k of 39 lies in word 1, bit 7. Both outputs are written
// whether or not the bit is set.
std::uint32_t COL_PairBit(const std::uint32_t* table, std::uint32_t i, std::uint32_t j, std::uint32_t n,
                          std::uint32_t* outBit, std::uint32_t* outWord)
{
    assert(i > j && i < n);
    const std::uint32_t k = i + j * (n - 1) - (j * j + j) / 2 - 1;
    *outBit = k & 31;
    *outWord = k >> 5;
    return (table[*outWord] >> *outBit) & 1u;
}

// Compares the volumes at the current positions without regard to rotation. Both objects must have
// a volume.
int COL_BoundingVolumesOverlap(const OBJ_GameObject* a, const OBJ_GameObject* b)
{
    const OBJ_BoundingVolume* va = a->volume;
    const OBJ_BoundingVolume* vb = b->volume;
    const int ka = COL_GetVolumeKind(va);
    const int kb = COL_GetVolumeKind(vb);
    const MATH_Vector pa = Position(a);
    const MATH_Vector pb = Position(b);
    if (ka == COL_VOLUME_BOX && kb == COL_VOLUME_BOX)
    {
        const MATH_Vector minA = COL_Add(pa, va->min);
        const MATH_Vector maxA = COL_Add(pa, va->max);
        const MATH_Vector minB = COL_Add(pb, vb->min);
        const MATH_Vector maxB = COL_Add(pb, vb->max);
        return COL_BoxesOverlap(&minA, &maxA, &minB, &maxB);
    }
    // The box is moved to the first place, so the code below handles only one order. The swapped
    // call cannot swap again, because its second volume is not a box.
    if (kb == COL_VOLUME_BOX)
    {
        return COL_BoundingVolumesOverlap(b, a);
    }
    const MATH_Vector cb = COL_Add(pb, vb->min);
    if (ka == COL_VOLUME_BOX)
    {
        const MATH_Vector minA = COL_Add(pa, va->min);
        const MATH_Vector maxA = COL_Add(pa, va->max);
        if (kb == COL_VOLUME_KIND_SPHERE)
        {
            return COL_PointInBox(&cb, vb->max.x, &minA, &maxA);
        }
        return COL_CylinderOverlapsBox(&cb, vb->max.x, vb->max.y, &minA, &maxA);
    }
    const MATH_Vector ca = COL_Add(pa, va->min);
    if (ka == COL_VOLUME_KIND_SPHERE && kb == COL_VOLUME_KIND_SPHERE)
    {
        return COL_SpheresOverlap(&ca, va->max.x, &cb, vb->max.x);
    }
    if (ka == COL_VOLUME_KIND_CYLINDER && kb == COL_VOLUME_KIND_CYLINDER)
    {
        return COL_CylindersOverlap(&ca, va->max.x, va->max.y, &cb, vb->max.x, vb->max.y);
    }
    if (ka == COL_VOLUME_KIND_CYLINDER)
    {
        return COL_CylinderOverlapsSphere(&ca, va->max.x, va->max.y, &cb, vb->max.x);
    }
    // Of the three kinds only a sphere against a cylinder is left, so the arguments are exchanged
    // to put the cylinder first.
    return COL_CylinderOverlapsSphere(&cb, vb->max.x, vb->max.y, &ca, va->max.x);
}

// Works in two stages: a coarse test that can reject the pair, then a finer one if a large box
// takes part. The large boxes can only narrow the result, never report a pair that the coarse
// stage rejected.
int COL_TestObjects(OBJ_GameObject* a, OBJ_GameObject* b, int useExtendedA, int useExtendedB, int usePairs)
{
    const bool mover = (a->secondFlags & OBJ_SF_PAIR_LIST) || (b->secondFlags & OBJ_SF_PAIR_LIST);
    const WOR_BroadPhase* phase = WOR_CurrentWorld ? WOR_CurrentWorld->broadPhase : nullptr;
    // An object tested against itself has no pair bit: the volumes decide.
    const bool pairs =
        usePairs && mover && phase && InBroadPhase(a) && InBroadPhase(b) && a->broadPhaseIndex != b->broadPhaseIndex;
    // Asking for the extended box has no effect on an object without a large volume; its plain
    // volume is used.
    const bool extendedA = useExtendedA && (a->identityFlags & OBJ_ID_LARGE_VOLUME);
    const bool extendedB = useExtendedB && (b->identityFlags & OBJ_ID_LARGE_VOLUME);
    const bool aMoves = (a->secondFlags & OBJ_SF_PAIR_LIST) != 0;
    // The object with a pair list becomes m. If both have one, m is a; if neither has, m is b.
    OBJ_GameObject* m = aMoves ? a : b;
    OBJ_GameObject* s = aMoves ? b : a;
    const bool extendedM = aMoves ? extendedA : extendedB;
    const bool extendedS = aMoves ? extendedB : extendedA;
    const bool coarse = pairs ? PairOverlapsOnAllAxes(phase, a->broadPhaseIndex, b->broadPhaseIndex)
                              : COL_BoundingVolumesOverlap(m, s) != 0;
    if (!coarse)
    {
        return 0;
    }
    const MATH_Matrix matrixM = COL_Unscaled(m->matrices[0]);
    const MATH_Matrix matrixS = COL_Unscaled(s->matrices[0]);
    if (extendedM && extendedS)
    {
        // Brings s into the object space of m. There the large box of m is aligned with the axes,
        // and a single box against oriented box test is enough.
        MATH_Matrix inverseM;
        MATH_MatrixInvert(&inverseM, &matrixM);
        MATH_Matrix relative;
        MATH_MatrixMul(&relative, &matrixS, &inverseM);
        return BoxAgainstOrientedBox(m->volume->large[0], m->volume->large[1], PlacedExtendedBox(s, relative));
    }
    if (extendedM || extendedS)
    {
        MATH_Vector min;
        MATH_Vector max;
        // Only one side has a large box; the other is reduced to a world-aligned box around its
        // plain volume.
        VolumeBox(extendedM ? s : m, min, max);
        return BoxAgainstOrientedBox(min, max,
                                     extendedM ? PlacedExtendedBox(m, matrixM) : PlacedExtendedBox(s, matrixS));
    }
    return 1;
}

// Returns 1 if b lies inside the box of a, 0 if the two merely overlap, and -1 if they are apart
// or the question cannot be answered because a volume is missing or a is not a box.
int COL_BoundingBoxContains(const OBJ_GameObject* a, const OBJ_GameObject* b, const MATH_Vector* margin)
{
    if (!a->volume || !b->volume || COL_GetVolumeKind(a->volume) != COL_VOLUME_BOX)
    {
        return -1;
    }
    const MATH_Vector m = margin ? *margin : MATH_Vector{0.01f, 0.01f, 0.01f};
    // Everything is measured relative to the position of a, so its box can be used as stored.
    const MATH_Vector d = COL_Sub(Position(b), Position(a));
    const OBJ_BoundingVolume* v = b->volume;
    MATH_Vector lo;
    MATH_Vector hi;
    switch (COL_GetVolumeKind(v))
    {
    case COL_VOLUME_KIND_SPHERE:
        lo = COL_Sub(d, {v->max.x, v->max.x, v->max.x});
        hi = COL_Add(d, {v->max.x, v->max.x, v->max.x});
        break;
    case COL_VOLUME_KIND_CYLINDER:
        lo = COL_Sub(d, {v->max.x, v->max.x, v->max.y});
        hi = COL_Add(d, {v->max.x, v->max.x, v->max.y});
        break;
    default:
        lo = COL_Add(d, v->min);
        hi = COL_Add(d, v->max);
        break;
    }
    const OBJ_BoundingVolume* box = a->volume;
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis)
    {
        // The margin widens the box on both sides. With a maximum of 2 and the default margin of
        // 0.01, an upper bound of 2.005 still counts as inside and 2.02 does not.
        inside = inside && COL_Component(lo, axis) >= COL_Component(box->min, axis) - COL_Component(m, axis) &&
                 COL_Component(hi, axis) <= COL_Component(box->max, axis) + COL_Component(m, axis);
    }
    if (inside)
    {
        return 1;
    }
    return COL_BoundingVolumesOverlap(a, b) ? 0 : -1;
}
