/*
 * Answers script questions about what is close to an object: its broad-phase neighbours, overlap
 * with another object, objects in a sphere or near a point, and the state of its dynamics body.
 * The neighbour natives go through one helper that enrols the object first and then reads the pair
 * list kept in its collision data. The wider searches ask the current world instead, through a
 * temporary stack array that is then copied into the script array. A null object or a missing
 * world yields zero, null or no action before the collision code is reached.
 */
#include "engine/ai/natives/aicolnear.h"

#include "engine/ai/airesolve.h"
#include "engine/collision/colpass.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/lineevents.h"
#include "engine/collision/spherequery.h"
#include "engine/collision/zonequeries.h"
#include "engine/collision/zones.h"
#include "engine/world/broadphase.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include <algorithm>

namespace
{
// The most objects one call writes: a world's broad phase holds at most 1024.
constexpr std::int32_t kMaxObjects = 1024;

// Gives the pair list that the neighbour natives walk, or null when the object, its extended part
// or its collision data is absent. Callers must test for null before reading the count.
const OBJ_PairList* Neighbours(OBJ_GameObject* object)
{
    // Enrolment comes before the read because its update is what fills the list; in the other
    // order a first call would see the list as it stood before the object was entered.
    AI_Col_EnrolInBroadPhase(object);
    return object && object->extended && object->extended->collision ? object->extended->collision->pairs : nullptr;
}

// Null entries of a pair list fail here, so callers may hand over list items unchecked.
bool Passes(const OBJ_GameObject* object, std::int32_t include, std::int32_t exclude, std::int32_t selector)
{
    return object && AI_Obj_MatchFlags(object, static_cast<std::uint32_t>(include), static_cast<std::uint32_t>(exclude),
                                       selector);
}

// Returns the first match in list order, which says nothing about distance. The null list is
// tested in the loop condition, so it simply ends the search.
OBJ_GameObject* FindFirst(OBJ_GameObject* object, std::int32_t include, std::int32_t exclude, std::int32_t selector)
{
    const OBJ_PairList* list = Neighbours(object);
    for (std::uint32_t i = 0; list && i < list->count; ++i)
    {
        if (Passes(list->items[i], include, exclude, selector))
        {
            return list->items[i];
        }
    }
    return nullptr;
}

std::int32_t CollectNear(OBJ_GameObject* object, MATH_Vector centre, float radius, std::int32_t include,
                         std::int32_t exclude, std::int32_t selector, std::int32_t options, std::int32_t capacity,
                         AI_ColObjects out)
{
    // Only reorders the arguments: the script passes the array last, the public function takes it
    // second.
    return AI_Col_CollectNearObjects(object, out, centre, radius, include, exclude, selector, options, capacity);
}

// The calling object is ignored; the search depends only on the point, the radius and the filters.
OBJ_GameObject* NearPoint(OBJ_GameObject*, MATH_Vector point, float radius, std::int32_t include, std::int32_t exclude,
                          std::int32_t selector)
{
    WOR_World* world = WOR_CurrentWorld;
    return world ? COL_FindObjectNearPoint(world, &point, radius, selector, static_cast<std::uint32_t>(include),
                                           static_cast<std::uint32_t>(exclude))
                 : nullptr;
}

std::int32_t CollectVisible(OBJ_GameObject*, std::int32_t include, std::int32_t exclude, std::int32_t selector,
                            AI_ColObjects out)
{
    WOR_World* world = WOR_CurrentWorld;
    // The smaller of the script array and the temporary array sets the limit: an array of 2000
    // elements gives 1024, one of 20 gives 20. A limit of zero or less returns early, before it
    // could turn into a huge unsigned number below.
    const std::int32_t room = std::min(out.capacity, kMaxObjects);
    if (!world || room <= 0)
    {
        return 0;
    }
    // Left uninitialised on purpose of size; only the entries covered by the returned count are
    // read.
    OBJ_GameObject* found[kMaxObjects];
    const auto count = static_cast<std::int32_t>(
        COL_CollectFlaggedObjects(world, selector, static_cast<std::uint32_t>(include),
                                  static_cast<std::uint32_t>(exclude), found, static_cast<std::uint32_t>(room)));
    for (std::int32_t i = 0; i < count; ++i)
    {
        AI_Col_PutObject(out, i, found[i]);
    }
    return count;
}

// A null result covers a null object, one without a dynamics record, and a record without rotation
// data.
const DYN_RotationRecord* BodyOf(const OBJ_GameObject* object)
{
    const DYN_DynamicsData* record = object ? DYN_RecordOf(object) : nullptr;
    return record ? record->rotation : nullptr;
}
} // namespace

std::int32_t AI_Col_GetBroadPhaseCount(OBJ_GameObject* object)
{
    const OBJ_PairList* list = Neighbours(object);
    return list ? static_cast<std::int32_t>(list->count) : 0;
}

// An object whose bit is already set returns at once, so repeated calls neither insert it twice
// nor run another update. Without a world or a broad phase the bit stays clear, and a later call
// can still enrol the object.
void AI_Col_EnrolInBroadPhase(OBJ_GameObject* object)
{
    WOR_World* world = WOR_CurrentWorld;
    if (!object || (object->secondFlags & OBJ_SF_COLLISION_MAP) || !world || !world->broadPhase)
    {
        return;
    }
    object->secondFlags |= OBJ_SF_COLLISION_MAP;
    WOR_BroadPhase_Insert(object, world->broadPhase);
    WOR_BroadPhase_Update(world->broadPhase, 0);
}

// One element is held back for the closing null. With a capacity of 4 and five matches, three
// objects are written, the null goes to index 3 and the result is 3. With a capacity of 1 the loop
// never runs and only the null is written.
std::int32_t AI_Col_CollectBroadPhaseObjects(OBJ_GameObject* object, std::int32_t include, std::int32_t exclude,
                                             std::int32_t selector, AI_ColObjects out)
{
    // This runs before the capacity test, so even a call with an empty array enrols the object.
    const OBJ_PairList* list = Neighbours(object);
    if (out.capacity <= 0)
    {
        return 0;
    }
    std::int32_t count = 0;
    for (std::uint32_t i = 0; list && i < list->count && count < out.capacity - 1; ++i)
    {
        if (Passes(list->items[i], include, exclude, selector))
        {
            AI_Col_PutObject(out, count++, list->items[i]);
        }
    }
    AI_Col_PutObject(out, count, nullptr);
    return count;
}

// Differs from the variant below only in the last argument, 1 here and 0 there. A null on either
// side counts as no overlap.
std::int32_t AI_Col_TestObjects(OBJ_GameObject* object, OBJ_GameObject* other)
{
    return object && other ? COL_TestObjects(object, other, 1, 1, 1) : 0;
}

std::int32_t AI_Col_TestObjectsNoPairCheck(OBJ_GameObject* object, OBJ_GameObject* other)
{
    return object && other ? COL_TestObjects(object, other, 1, 1, 0) : 0;
}

std::int32_t AI_Col_CollectNearObjects(OBJ_GameObject* object, AI_ColObjects out, MATH_Vector centre, float radius,
                                       std::int32_t include, std::int32_t exclude, std::int32_t selector,
                                       std::int32_t options, std::int32_t capacity)
{
    WOR_World* world = WOR_CurrentWorld;
    if (!world)
    {
        return 0;
    }
    // The requested capacity, the array's size and the temporary array all limit the room: a
    // request for 50 with an array of 20 gives 20. A negative request becomes 0, so the unsigned
    // conversion below cannot wrap.
    const std::int32_t room = std::clamp(std::min(capacity, out.capacity), 0, kMaxObjects);
    OBJ_GameObject* found[kMaxObjects];
    const auto count = static_cast<std::int32_t>(
        COL_CollectObjectsInSphere(world, object, &centre, radius, selector, static_cast<std::uint32_t>(include),
                                   static_cast<std::uint32_t>(exclude), static_cast<std::uint32_t>(options), found,
                                   static_cast<std::uint32_t>(room)));
    // The count may be larger than the room, so the copy stops at the smaller one. With a room of
    // 20 and a count of 35, twenty objects are written and 35 is returned, which tells the script
    // that its array was too short.
    for (std::int32_t i = 0; i < std::min(count, room); ++i)
    {
        AI_Col_PutObject(out, i, found[i]);
    }
    return count;
}

std::int32_t AI_Col_IsAtSweepOrigin(OBJ_GameObject* object)
{
    return object && COL_IsAtRest(object) ? 1 : 0;
}

std::int32_t AI_Dyn_ProbeBodyEdges(OBJ_GameObject* object, float a, float b)
{
    return object ? DYN_TipBody(object, a, b) : 0;
}

std::int32_t AI_Dyn_LevelBodyVector(OBJ_GameObject* object)
{
    return object ? DYN_SettleSpin(object) : 0;
}

// An object without rotation data is left as it is. The item data is handled relative to the
// object's first matrix and the body's pivot, both passed by address.
void AI_Col_ReorientEdges(OBJ_GameObject* object)
{
    if (const DYN_RotationRecord* body = BodyOf(object))
    {
        COL_UprightObjectItems(object, &object->matrices[0], &body->pivot);
    }
}

// Pairs each native number with its handler. The file-local functions appear where the script's
// argument list has no matching public function.
const AI_NativeRow AI_ColNearRows[] = {
    {11000, AI_Col_Native<AI_Col_GetBroadPhaseCount>},
    {11001, AI_Col_Native<FindFirst>},
    {11002, AI_Col_Native<AI_Col_CollectBroadPhaseObjects>},
    {11004, AI_Col_Native<AI_Col_TestObjects>},
    {11053, AI_Col_Native<AI_Col_TestObjectsNoPairCheck>},
    {11039, AI_Col_Native<CollectNear>},
    {11116, AI_Col_Native<NearPoint>},
    {11132, AI_Col_Native<CollectVisible>},
    {11185, AI_Col_Native<AI_Col_IsAtSweepOrigin>},
    {11186, AI_Col_Native<AI_Dyn_ProbeBodyEdges>},
    {11187, AI_Col_Native<AI_Dyn_LevelBodyVector>},
    {11188, AI_Col_Native<AI_Col_ReorientEdges>},
};
// Taken here because the header declares the array without a bound, so other files cannot work out
// its length themselves.
const std::size_t AI_ColNearRowCount = std::size(AI_ColNearRows);
