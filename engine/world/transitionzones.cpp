/*
 * Keeps a list of transition zones for each world and moves an actor to another world when it
 * passes through one. WOR_AddItem takes a snapshot of the zone object: a sphere for the nearness
 * test, a plane and a box for the crossing test. WOR_TestTransitionZones picks the nearest zone in
 * reach and passes it to Act, which can request loading early and switches once WOR_Zone_IsCrossed
 * agrees. A zone approached but not yet crossed stays in g_pending, so an actor that has just left
 * the sphere is still tested. Worlds own their zones; g_pending only borrows one.
 */
#include "engine/world/transitionzones.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aimessages.h"
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/collision/raycast.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldlist.h"
#include "platform/addr32.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// One pointer serves all actors, so a test for another actor can replace or clear it.
WOR_TransitionZone* g_pending = nullptr;

// The box reaches at least from -0.1 to 2 along the object's y axis. A volume from 0 to 0.5 is
// stretched to that, while one from -1 to 3 is kept.
constexpr float kBoxFloor = -0.1f;
constexpr float kBoxCeiling = 2.0f;
// Below this the zone object's matrix counts as singular.
constexpr float kSingular = 1e-6f;

// An object with no world of its own counts as part of the current one, so the list searched for
// it changes with WOR_CurrentWorld.
WOR_World* WorldOf(const OBJ_GameObject* object)
{
    return object->world ? object->world : WOR_CurrentWorld;
}

WOR_TransitionZone* ItemAt(const WOR_World* world, std::uint32_t index)
{
    return static_cast<WOR_TransitionZone*>(world->items[index]);
}

int IndexOfItem(const WOR_World* world, const OBJ_GameObject* zoneObject)
{
    for (std::uint32_t i = 0; world && i < world->itemCount; ++i)
    {
        if (ItemAt(world, i)->zoneObject == zoneObject)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares addresses without reading the zone, so it can be asked about a zone that may have been
// freed.
bool IsItemOf(const WOR_World* world, const WOR_TransitionZone* zone)
{
    for (std::uint32_t i = 0; world && i < world->itemCount; ++i)
    {
        if (world->items[i] == zone)
        {
            return true;
        }
    }
    return false;
}

// Clears the pending pointer before the memory goes. The entry in the world's list is left to the
// caller.
void FreeZone(WOR_TransitionZone* zone)
{
    if (g_pending == zone)
    {
        g_pending = nullptr;
    }
    MEM_Free(zone->listeners);
    MEM_Free(zone);
}

// A determinant near 0 means the axes have collapsed and there is no usable inverse. A uniform
// scale of 0.005 gives 0.000000125, below kSingular.
float Determinant3(const MATH_Matrix& m)
{
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

// The bits of max.z double as a kind marker, so they are compared as an integer. From
// COL_VOLUME_CYLINDER upwards, min is read as the centre and max.x as the radius.
bool IsSphere(const OBJ_BoundingVolume* volume)
{
    std::uint32_t bits;
    std::memcpy(&bits, &volume->max.z, 4);
    return bits >= COL_VOLUME_CYLINDER;
}

// The volume's centre in world space, its radius squared and its box in the object's space.
void MeasureVolume(OBJ_GameObject* object, WOR_TransitionZone* zone)
{
    const MATH_Matrix* matrix = &object->matrices[0];
    const MATH_Vector* translation = OBJ_TranslationOf(&object->matrices[0]);
    const OBJ_BoundingVolume* volume = object->volume;
    if (!volume)
    {
        zone->nearCentre = *translation;
        // WOR_Zone_IsNear tests for strictly less, so a zone with radius 0 is never near.
        zone->nearRadiusSquared = 0.0f;
        zone->boxMin = {0.0f, 0.0f, 0.0f};
        zone->boxMax = {0.0f, 0.0f, 0.0f};
    }
    else if (IsSphere(volume))
    {
        const float radius = volume->max.x;
        MATH_TransformPoint(&zone->nearCentre, matrix, &volume->min);
        zone->nearRadiusSquared = radius * radius;
        zone->boxMin = {volume->min.x - radius, volume->min.y - radius, volume->min.z - radius};
        zone->boxMax = {volume->min.x + radius, volume->min.y + radius, volume->min.z + radius};
    }
    else
    {
        // A box names no radius: half its diagonal reaches its corners.
        const MATH_Vector half{(volume->max.x - volume->min.x) / 2, (volume->max.y - volume->min.y) / 2,
                               (volume->max.z - volume->min.z) / 2};
        zone->nearCentre = {translation->x + volume->min.x + half.x, translation->y + volume->min.y + half.y,
                            translation->z + volume->min.z + half.z};
        // A box of 4 x 2 x 4 has halves 2, 1 and 2, so the square is 9 and the radius 3.
        zone->nearRadiusSquared = half.x * half.x + half.y * half.y + half.z * half.z;
        zone->boxMin = volume->min;
        zone->boxMax = volume->max;
    }
    // Only the box is stretched; the radius keeps the volume's own size.
    zone->boxMin.y = std::min(zone->boxMin.y, kBoxFloor);
    zone->boxMax.y = std::max(zone->boxMax.y, kBoxCeiling);
}

// The full inverse: the 3 x 3 part inverted, and the translation taken back through it.
void Invert(const MATH_Matrix& matrix, MATH_Matrix* inverse)
{
    *inverse = MATH_IdentityMatrix;
    MATH_Matrix3x3Inverse(inverse, &matrix);
    const float* t = matrix.m[3];
    for (int j = 0; j < 3; ++j)
    {
        // Points are rows with the translation in row 3, so the inverse translation is -t times
        // the inverted 3 x 3 part. With no rotation and t = (5, 0, 0) it is (-5, 0, 0).
        inverse->m[3][j] = -(t[0] * inverse->m[0][j] + t[1] * inverse->m[1][j] + t[2] * inverse->m[2][j]);
    }
    MATH_MatrixUpdateFlags(inverse);
}

const MATH_Vector* PositionOf(OBJ_GameObject* actor)
{
    return OBJ_TranslationOf(&actor->matrices[0]);
}

// The actor's previous position: the translation of its zone set's placement matrix; null without one.
const MATH_Vector* PreviousPositionOf(OBJ_GameObject* actor)
{
    const OBJ_ExtendedData* extended = actor->extended;
    if (!(actor->identityFlags & OBJ_ID_ZONE_SETS) || !extended || !extended->collision ||
        !extended->collision->zones || !extended->collision->zones->previous)
    {
        return nullptr;
    }
    return OBJ_TranslationOf(extended->collision->zones->previous);
}

// With mode 0 nothing is loaded and no listener is told; the actor is just moved if the target
// world is already loaded.
void Act(WOR_TransitionZone* zone, OBJ_GameObject* actor, int mode)
{
    // Requested as soon as the zone is chosen, before the crossing test, so loading can begin
    // while the actor approaches.
    if (mode && g_DynamicLoading)
    {
        g_DynamicLoading->RequestInBackground(zone->listKey, zone->switchFlag);
        g_DynamicLoading->Resume();
    }
    if (!WOR_Zone_IsCrossed(zone, actor))
    {
        g_pending = zone;
        return;
    }
    // The switch may free the zone with its world.
    const std::uint32_t listKey = zone->listKey;
    const std::uint32_t targetWorldKey = zone->targetWorldKey;
    g_pending = nullptr;
    if (mode)
    {
        // Listeners come before the load, because the call still reads the zone.
        WOR_Zone_NotifyListeners(zone);
        if (g_DynamicLoading)
        {
            g_DynamicLoading->FinishSwitch(listKey, true);
        }
        else
        {
            WOR_LoadWorldList(nullptr, listKey, 0);
        }
        TIM_Clock.repeatDelta = true;
    }
    // If the target world is not loaded the actor keeps its old one. Otherwise its next test runs
    // against the new world's zones.
    if (WOR_World* target = WOR_FindLoadedWorld(targetWorldKey))
    {
        actor->world = target;
    }
}
} // namespace

// An object has at most one zone in its world: a second call changes nothing, even with other
// keys. Objects without matrices or with a singular matrix are refused. The zone does not follow
// later movement of its object.
void WOR_AddItem(OBJ_GameObject* zoneObject, std::uint32_t targetWorldKey, std::uint32_t listKey,
                 const std::int32_t* listeners, int listenerCount, std::int32_t switchFlag)
{
    WOR_World* world = zoneObject ? WorldOf(zoneObject) : nullptr;
    if (!world || !zoneObject->matrices || IndexOfItem(world, zoneObject) >= 0)
    {
        return;
    }
    const MATH_Matrix& matrix = zoneObject->matrices[0];
    if (std::fabs(Determinant3(matrix)) < kSingular)
    {
        return;
    }
    Allocator* allocator = MEM_GetDefaultAllocator();
    auto* zone = static_cast<WOR_TransitionZone*>(allocator->MallocOrThrow(sizeof(WOR_TransitionZone)));
    std::memset(zone, 0, sizeof *zone);
    // A null array or a count of 0 or less means no listeners. The addresses are copied, so the
    // caller keeps its array.
    const std::uint32_t count = listeners && listenerCount > 0 ? static_cast<std::uint32_t>(listenerCount) : 0;
    if (count)
    {
        try
        {
            zone->listeners = static_cast<std::uint32_t*>(allocator->MallocOrThrow(4 * std::size_t{count}));
        }
        catch (...)
        {
            MEM_Free(zone);
            throw;
        }
        std::memcpy(zone->listeners, listeners, 4 * std::size_t{count});
    }
    zone->listenerCount = count;
    zone->origin = *OBJ_TranslationOf(&zoneObject->matrices[0]);
    // Row 1 is the object's y axis in world space. It is not normalised, because the crossing test
    // uses just the sign of the product.
    zone->normal = {matrix.m[1][0], matrix.m[1][1], matrix.m[1][2]};
    zone->zoneObject = zoneObject;
    Invert(matrix, &zone->inverse);
    MeasureVolume(zoneObject, zone);
    zone->listKey = listKey;
    zone->targetWorldKey = targetWorldKey;
    zone->switchFlag = switchFlag;
    void** items = nullptr;
    try
    {
        // The list grows last, when the zone is complete, so a failed allocation leaves the
        // world's list as it was. Zones are separate blocks, so their addresses survive the move
        // of the list.
        items = static_cast<void**>(
            allocator->ReallocOrThrow(world->items, sizeof(void*) * (std::size_t{world->itemCount} + 1)));
    }
    catch (...)
    {
        FreeZone(zone);
        throw;
    }
    items[world->itemCount] = zone;
    world->items = items;
    ++world->itemCount;
}

void WOR_RemoveItem(OBJ_GameObject* zoneObject)
{
    WOR_World* world = zoneObject ? WorldOf(zoneObject) : nullptr;
    const int index = IndexOfItem(world, zoneObject);
    if (index < 0)
    {
        return;
    }
    FreeZone(ItemAt(world, static_cast<std::uint32_t>(index)));
    // The last zone fills the gap, so order is not kept: removing A from A, B, C leaves C, B.
    // Indexes held across this call are no longer valid.
    world->items[index] = world->items[--world->itemCount];
    if (world->itemCount == 0)
    {
        MEM_Free(world->items);
        world->items = nullptr;
    }
}

// Leaves an empty list that WOR_AddItem can fill again.
void WOR_FreeItems(WOR_World* world)
{
    for (std::uint32_t i = 0; i < world->itemCount; ++i)
    {
        FreeZone(ItemAt(world, i));
    }
    MEM_Free(world->items);
    world->items = nullptr;
    world->itemCount = 0;
}

WOR_TransitionZone* WOR_FindItem(OBJ_GameObject* zoneObject)
{
    WOR_World* world = zoneObject ? WorldOf(zoneObject) : nullptr;
    const int index = IndexOfItem(world, zoneObject);
    return index < 0 ? nullptr : ItemAt(world, static_cast<std::uint32_t>(index));
}

// Compares squares, which saves the root. The distance is written out even when the actor is not
// near.
bool WOR_Zone_IsNear(const WOR_TransitionZone* zone, OBJ_GameObject* actor, float* squaredDistance)
{
    const MATH_Vector* p = PositionOf(actor);
    const float dx = p->x - zone->nearCentre.x;
    const float dy = p->y - zone->nearCentre.y;
    const float dz = p->z - zone->nearCentre.z;
    const float d = dx * dx + dy * dy + dz * dz;
    if (squaredDistance)
    {
        *squaredDistance = d;
    }
    return d < zone->nearRadiusSquared;
}

bool WOR_Zone_IsCrossed(const WOR_TransitionZone* zone, OBJ_GameObject* actor)
{
    const MATH_Vector* p = PositionOf(actor);
    const float past = (p->x - zone->origin.x) * zone->normal.x + (p->y - zone->origin.y) * zone->normal.y +
                       (p->z - zone->origin.z) * zone->normal.z;
    // The actor must be on the side the normal points to, so passing the other way does not count.
    if (past <= 0.0f)
    {
        return false;
    }
    if (COL_PointInBoxTransformed(&zone->boxMin, &zone->boxMax, p, &zone->inverse))
    {
        return true;
    }
    // An actor may enter and leave the box in one step, so the path from its previous position is
    // tested too. Moving from y = -1 to y = 3 in the box's space ends above a ceiling of 2, yet
    // the segment crosses the box.
    const MATH_Vector* previous = PreviousPositionOf(actor);
    if (!previous)
    {
        return false;
    }
    // The segment and the box in the box's own space, where the box has the unit axes.
    MATH_Vector start;
    MATH_Vector end;
    MATH_TransformPoint(&start, &zone->inverse, previous);
    MATH_TransformPoint(&end, &zone->inverse, p);
    const MATH_Vector motion{end.x - start.x, end.y - start.y, end.z - start.z};
    // The box is given as centre and half sizes: a y range of -0.1 to 2 becomes centre 0.95 and
    // half size 1.05.
    const COL_OrientedBox box{{(zone->boxMin.x + zone->boxMax.x) / 2, (zone->boxMin.y + zone->boxMax.y) / 2,
                               (zone->boxMin.z + zone->boxMax.z) / 2},
                              {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                              {(zone->boxMax.x - zone->boxMin.x) / 2, (zone->boxMax.y - zone->boxMin.y) / 2,
                               (zone->boxMax.z - zone->boxMin.z) / 2}};
    return COL_SegmentOverlapsOrientedBox(&start, &motion, &box) != 0;
}

// Zero entries are skipped; the others must still be the addresses of live objects. The zone's
// list key goes along as the message's value.
void WOR_Zone_NotifyListeners(const WOR_TransitionZone* zone)
{
    for (std::uint32_t i = 0; i < zone->listenerCount; ++i)
    {
        if (zone->listeners[i])
        {
            AI_Msg_SendId2(ADDR32_ToPtrAs<OBJ_GameObject>(zone->listeners[i]), WOR_ZONE_MESSAGE_ID,
                           WOR_ZONE_MESSAGE_GROUP, static_cast<std::int32_t>(zone->listKey));
        }
    }
}

// Where spheres overlap, the zone with the nearest centre is used, and on a tie the one earlier in
// the list.
void WOR_TestTransitionZones(OBJ_GameObject* actor, int mode)
{
    if (!actor || !actor->matrices)
    {
        return;
    }
    WOR_World* world = WorldOf(actor);
    WOR_TransitionZone* chosen = nullptr;
    float nearest = FLT_MAX;
    for (std::uint32_t i = 0; world && i < world->itemCount; ++i)
    {
        float distance = 0.0f;
        if (WOR_Zone_IsNear(ItemAt(world, i), actor, &distance) && distance < nearest)
        {
            nearest = distance;
            chosen = ItemAt(world, i);
        }
    }
    // The pending zone gets one more chance once no sphere holds the actor: it is used if it has
    // now been crossed and dropped if not.
    if (!chosen && g_pending)
    {
        // Membership first: a zone freed with its world must not be read.
        if (IsItemOf(world, g_pending) && WOR_Zone_IsCrossed(g_pending, actor))
        {
            chosen = g_pending;
        }
        else
        {
            g_pending = nullptr;
        }
    }
    if (!chosen)
    {
        // Keeps a load that is already streaming going after the actor has left the zone.
        if (g_DynamicLoading && g_DynamicLoading->Streaming())
        {
            g_DynamicLoading->Resume();
        }
        return;
    }
    Act(chosen, actor, mode);
}

// The zone still belongs to its world, so the pointer should not be kept beyond WOR_RemoveItem or
// WOR_FreeItems.
WOR_TransitionZone* WOR_GetPendingTransitionZone()
{
    return g_pending;
}

// The zone itself stays in its world's list and becomes pending again if a later test finds it
// near but not crossed.
void WOR_ClearPendingTransitionZone()
{
    g_pending = nullptr;
}
