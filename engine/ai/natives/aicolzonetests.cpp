/*
 * Answers whether objects, points, segments and quads meet an object's zones or bounding volume,
 * and collects the objects that do. The tests check their objects for null and hand over to one
 * collision query each, with 0 as the answer for a missing object. The collectors run a query on
 * the current world into a local buffer, which PutAll then copies to the caller's array. The small
 * wrappers reorder arguments or fix a mode, so that several natives share one collector.
 */
#include "engine/ai/natives/aicolzonetests.h"

#include "engine/collision/zonequeries.h"
#include "engine/world/world.h"

#include <algorithm>

namespace
{
// Sizes the local buffers of both collectors, so the room passed to a query must never exceed it.
constexpr std::int32_t kMaxCount = 255;

std::int32_t CentreInZone(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t zone)
{
    return object && other ? COL_ObjectCentreInZone(object, zone, other, 0) : 0;
}

// Differs from AI_Col_IsObjectInBV only in the last argument of the query, 1 here and 0 there.
std::int32_t InObjectBV(OBJ_GameObject* object, OBJ_GameObject* other)
{
    return object && other ? COL_IsObjectInVolume(object, other, 1) : 0;
}

std::int32_t SweptSegment(OBJ_GameObject* object, MATH_Vector p1, MATH_Vector p2, OBJ_GameObject* other,
                          std::int32_t zone)
{
    return object && other ? COL_ZoneMetBySweptSegment(object, &p1, &p2, other, zone) : 0;
}

// The mode is a byte of bits, fixed for each table row. The modes used come in pairs that differ
// only in bit 0, such as 255 and 254 or 251 and 250.
template <std::int32_t Mode>
std::int32_t InZoneFixed(OBJ_GameObject* object, std::int32_t zone, std::int32_t include, std::int32_t exclude,
                         std::int32_t selector, AI_ColObjects out)
{
    return AI_Col_CollectObjectsInZone(object, out, zone, Mode, include, exclude, selector);
}

// Takes no zone from the caller and passes 0 instead. Its modes 253 and 252 have bit 0x02 clear,
// while every mode used with InZoneFixed has it set.
template <std::int32_t Mode>
std::int32_t InVolumeFixed(OBJ_GameObject* object, std::int32_t include, std::int32_t exclude, std::int32_t selector,
                           AI_ColObjects out)
{
    return AI_Col_CollectObjectsInZone(object, out, 0, Mode, include, exclude, selector);
}

std::int32_t InZone(OBJ_GameObject* object, std::int32_t zone, std::int32_t mode, std::int32_t include,
                    std::int32_t exclude, std::int32_t selector, AI_ColObjects out)
{
    return AI_Col_CollectObjectsInZone(object, out, zone, mode, include, exclude, selector);
}

std::int32_t OnSegment(OBJ_GameObject* object, std::int32_t capacity, MATH_Vector p1, MATH_Vector p2, std::int32_t zone,
                       std::int32_t include, std::int32_t exclude, std::int32_t selector, AI_ColObjects out)
{
    return AI_Col_CollectObjectsOnSegment(object, out, capacity, p1, p2, zone, include, exclude, selector);
}

// Keeps the order of the query and returns the count, so the caller knows how many leading slots
// were filled; later slots are not written here.
std::int32_t PutAll(AI_ColObjects out, OBJ_GameObject* const* found, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        AI_Col_PutObject(out, i, found[i]);
    }
    return count;
}
} // namespace

std::int32_t AI_Col_TestZones(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t myZone, std::int32_t itsZone)
{
    // The query takes both zones between the two objects: myZone belongs to object and itsZone to
    // other.
    return object && other ? COL_ZonesOverlap(object, myZone, itsZone, other) : 0;
}

std::int32_t AI_Col_TestZoneBV(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t zone)
{
    return object && other ? COL_ZoneOverlapsVolume(object, zone, other, 0) : 0;
}

std::int32_t AI_Col_TestPosInZone(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t zone)
{
    return object && other ? COL_ObjectPositionInZone(object, zone, other, 0) : 0;
}

std::int32_t AI_Col_IsObjectInBV(OBJ_GameObject* object, OBJ_GameObject* other)
{
    return object && other ? COL_IsObjectInVolume(object, other, 0) : 0;
}

std::int32_t AI_Col_IsPointInBV(OBJ_GameObject* object, MATH_Vector point)
{
    return object ? COL_PointInBoundingVolume(object, &point) : 0;
}

std::int32_t AI_Col_CollectObjectsInZone(OBJ_GameObject* object, AI_ColObjects out, std::int32_t zone,
                                         std::int32_t mode, std::int32_t include, std::int32_t exclude,
                                         std::int32_t selector)
{
    WOR_World* world = WOR_CurrentWorld;
    // An array with room for 1000 is limited to 255, one for 10 stays at 10. Zero or less must
    // leave before the cast to unsigned below, where -1 would become 4294967295.
    const std::int32_t room = std::min(out.capacity, kMaxCount);
    if (!object || !world || room <= 0)
    {
        return 0;
    }
    OBJ_GameObject* found[kMaxCount];
    // The include and exclude masks keep their bit patterns when cast, so -1 means all 32 bits.
    // Only the low byte of the mode is passed on: 0x1FF arrives as 255.
    const std::int32_t count = COL_CollectObjectsInZone(
        object, selector, static_cast<std::uint32_t>(include), static_cast<std::uint32_t>(exclude), zone, world, found,
        static_cast<std::uint32_t>(room), static_cast<std::uint32_t>(mode) & 0xFF);
    return PutAll(out, found, count);
}

std::int32_t AI_Col_CollectObjectsOnSegment(OBJ_GameObject* object, AI_ColObjects out, std::int32_t capacity,
                                            MATH_Vector p1, MATH_Vector p2, std::int32_t zone, std::int32_t include,
                                            std::int32_t exclude, std::int32_t selector)
{
    WOR_World* world = WOR_CurrentWorld;
    // Three limits apply: the requested capacity, the array and the local buffer. A request for
    // 300 with an array of 40 gives 40, and a request for -5 gives 0 and ends the call.
    const std::int32_t room = std::clamp(std::min(capacity, out.capacity), 0, kMaxCount);
    if (!object || !world || room == 0)
    {
        return 0;
    }
    OBJ_GameObject* found[kMaxCount];
    const auto count = static_cast<std::int32_t>(
        COL_CollectObjectsOnSweptSegment(world, object, &p1, &p2, zone, selector, static_cast<std::uint32_t>(include),
                                         static_cast<std::uint32_t>(exclude), found, static_cast<std::uint32_t>(room)));
    // Capped to the room given, so PutAll reads only entries the buffer can hold and the returned
    // number matches the slots written.
    return PutAll(out, found, std::min(count, room));
}

// The points come before the object, so this one is registered with AI_Col_FreeNative, unlike the
// other rows, whose first parameter is the object.
std::int32_t AI_Col_TestQuadZone(MATH_Vector p1, MATH_Vector p2, MATH_Vector p3, MATH_Vector p4, OBJ_GameObject* object,
                                 std::int32_t zone)
{
    return object ? COL_ZoneMetByQuad(&p1, &p2, &p3, &p4, object, zone) : 0;
}

// The eight fixed-mode rows and InZone all end in AI_Col_CollectObjectsInZone, so a change there
// reaches nine natives.
const AI_NativeRow AI_ColZoneTestRows[] = {
    {11102, AI_Col_Native<AI_Col_TestZones>},
    {11103, AI_Col_Native<AI_Col_TestZoneBV>},
    {11104, AI_Col_Native<AI_Col_TestPosInZone>},
    {11112, AI_Col_Native<CentreInZone>},
    {11110, AI_Col_Native<AI_Col_IsObjectInBV>},
    {11111, AI_Col_Native<InObjectBV>},
    {11117, AI_Col_Native<AI_Col_IsPointInBV>},
    {11100, AI_Col_Native<InZone>},
    {11101, AI_Col_Native<InZoneFixed<255>>},
    {11107, AI_Col_Native<InZoneFixed<254>>},
    {11105, AI_Col_Native<InZoneFixed<251>>},
    {11108, AI_Col_Native<InZoneFixed<250>>},
    {11113, AI_Col_Native<InZoneFixed<239>>},
    {11114, AI_Col_Native<InZoneFixed<238>>},
    {11106, AI_Col_Native<InVolumeFixed<253>>},
    {11109, AI_Col_Native<InVolumeFixed<252>>},
    {11043, AI_Col_Native<SweptSegment>},
    {11054, AI_Col_FreeNative<AI_Col_TestQuadZone>},
    {11044, AI_Col_Native<OnSegment>},
};
const std::size_t AI_ColZoneTestRowCount = std::size(AI_ColZoneTestRows);
