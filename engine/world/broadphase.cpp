/*
 * Turns the moving bounds of a world's objects into updates of their collision pair lists.
 * Insertion gives an object a slot and appends its two end points to each axis; the next update
 * recomputes the values, sorts the axes and writes the pair bits. Changed pairs wait in the
 * pending store and are settled against all three axes after sorting, as far as its room allows.
 * Removal undoes the lists first, then the bits, end points and slot. The end points hold raw
 * pointers to the object and into its volume, so both must stay in place until the object is
 * removed.
 */
#include "engine/world/broadphase.h"

#include "engine/base/matrix.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cassert>
#include <cstring>

namespace
{
// End points closer than this never swap: touching intervals keep their order and their bit.
constexpr float kTie = 0.001f;

// Counts calls, including those that find no list to change.
WOR_PairCallCounts g_pairCalls = {0, 0};

// The two marker patterns are NaNs, which compare unequal even to themselves, so the raw bits are
// compared instead of the float. In a sphere volume min is the centre and max.x the radius.
bool IsSphere(const OBJ_BoundingVolume* volume)
{
    std::uint32_t bits;
    std::memcpy(&bits, &volume->max.z, sizeof bits);
    return bits >= 0xFFFFFFFEu;
}

float Component(const MATH_Vector& v, int axis)
{
    return (&v.x)[axis];
}

// A box end adds only the matrix translation to the stored corner, so rotation does not widen the
// interval. A sphere transforms its whole centre, then steps out by the radius: centre 5 and
// radius 2 give 3 and 7.
float EndValue(const WOR_EndPoint& point, int axis)
{
    const MATH_Matrix* matrix = point.object->matrices;
    if (point.kind & WOR_BP_BOX)
    {
        return matrix->m[3][axis] + *point.source;
    }
    MATH_Vector centre;
    MATH_TransformPointNoScale(&centre, matrix, reinterpret_cast<const MATH_Vector*>(point.source));
    const float radius = point.object->volume->max.x;
    return (point.kind & WOR_BP_LOWER) ? Component(centre, axis) - radius : Component(centre, axis) + radius;
}

// The pair formula holds only for a < b, so the indices are ordered first. It packs the pairs
// without gaps: (0, 1) is bit 0, (0, 1023) is bit 1022 and (1, 2) is bit 1023.
std::uint32_t BitIndex(std::uint32_t a, std::uint32_t b)
{
    assert(a < WOR_BP_SLOTS && b < WOR_BP_SLOTS && a != b);
    return a < b ? WOR_BroadPhase_PairIndex(a, b) : WOR_BroadPhase_PairIndex(b, a);
}

bool TestBit(const WOR_BroadPhaseAxis* axis, std::uint32_t bit)
{
    return axis->bits[bit / 32] & (1u << (bit % 32));
}

// Sets or clears the bit; true when it changed.
bool WriteBit(WOR_BroadPhaseAxis* axis, std::uint32_t bit, bool on)
{
    std::uint32_t& word = axis->bits[bit / 32];
    const std::uint32_t mask = 1u << (bit % 32);
    const bool was = word & mask;
    word = on ? word | mask : word & ~mask;
    return was != on;
}

// Records the pair's state before the update at its first change in it; a pair past the room changes its
// lists at once, as its bit does.
void NoteChange(WOR_BroadPhase* set, std::uint32_t bit, const WOR_EndPoint& moving, const WOR_EndPoint& passed,
                bool before, bool lower, bool others)
{
    WOR_PendingPairs* pending = set->pending;
    std::uint32_t& word = pending->touched[bit / 32];
    const std::uint32_t mask = 1u << (bit % 32);
    // Only the first change knows the state before the update; a later flip of the same pair must
    // not overwrite it.
    if (word & mask)
    {
        return;
    }
    if (pending->count < WOR_BP_PENDING_ROOM)
    {
        word |= mask;
        pending->changes[pending->count++] = {moving.index, passed.index, before};
    }
    else if (others && lower)
    {
        // Untouched pairs have no note to settle later, so the list must follow the bits now: with
        // the other two axes overlapping, this flip alone decides whether the pair exists.
        COL_PairList_Add(moving.object, passed.object);
    }
    else if (others)
    {
        COL_PairList_Remove(moving.object, passed.object);
    }
}

// One add or one remove for each noted pair whose three bits now say otherwise than before the update.
void ApplyChanges(WOR_BroadPhase* set)
{
    WOR_PendingPairs* pending = set->pending;
    for (std::uint32_t i = 0; i < pending->count; ++i)
    {
        const WOR_PairChange& change = pending->changes[i];
        const std::uint32_t bit = BitIndex(change.a, change.b);
        // Clearing just the noted bits spares a wipe of all 16368 words, and leaves the store
        // empty for the next update.
        pending->touched[bit / 32] &= ~(1u << (bit % 32));
        const bool now = TestBit(set->axes[0], bit) && TestBit(set->axes[1], bit) && TestBit(set->axes[2], bit);
        if (now && !change.before)
        {
            COL_PairList_Add(set->slots[change.a], set->slots[change.b]);
        }
        else if (!now && change.before)
        {
            COL_PairList_Remove(set->slots[change.a], set->slots[change.b]);
        }
    }
    pending->count = 0;
}

// Insertion sort, cheap while the order barely changes between updates. Ends only ever move down
// here; an end that grew is passed later by the ones it overtook. A lower end going below another
// object's upper end starts an overlap, and an upper end going below a lower end finishes one.
void SortAxis(WOR_BroadPhase* set, int axisIndex)
{
    WOR_BroadPhaseAxis* axis = set->axes[axisIndex];
    WOR_EndPoint* points = axis->points;
    const int count = set->count;
    // The loop starts at 1 and compares against values already refreshed, so the first point is
    // refreshed here.
    points[0].value = EndValue(points[0], axisIndex);
    for (int i = 1; i < count; ++i)
    {
        // A copy, because the first shift overwrites this slot.
        WOR_EndPoint moving = points[i];
        moving.value = EndValue(moving, axisIndex);
        int j = i;
        while (j > 0 && moving.value < points[j - 1].value - kTie)
        {
            const WOR_EndPoint& passed = points[j - 1];
            const bool otherKind =
                (passed.kind & (WOR_BP_LOWER | WOR_BP_UPPER)) != (moving.kind & (WOR_BP_LOWER | WOR_BP_UPPER));
            // An object's own two ends have no pair bit, and BitIndex asserts on equal indices.
            if (otherKind && passed.index != moving.index)
            {
                const std::uint32_t bit = BitIndex(moving.index, passed.index);
                const bool lower = moving.kind & WOR_BP_LOWER;
                if (WriteBit(axis, bit, lower))
                {
                    const bool others =
                        TestBit(set->axes[(axisIndex + 1) % 3], bit) && TestBit(set->axes[(axisIndex + 2) % 3], bit);
                    // If the bit was just set, the pair was not overlapping before on this axis.
                    // If it was just cleared, the pair existed exactly when the other two axes
                    // overlap.
                    NoteChange(set, bit, moving, passed, !lower && others, lower, others);
                }
            }
            points[j] = passed;
            --j;
        }
        points[j] = moving;
    }
}

OBJ_PairList* PairListOf(OBJ_GameObject* object)
{
    return object->extended && object->extended->collision ? object->extended->collision->pairs : nullptr;
}

void AddTo(OBJ_GameObject* owner, OBJ_GameObject* other)
{
    OBJ_PairList* list = PairListOf(owner);
    if (!list)
    {
        return;
    }
    for (std::uint32_t i = 0; i < list->count; ++i)
    {
        if (list->items[i] == other)
        {
            return;
        }
    }
    // Below the room the store is written without growing, so items must already have space for
    // that many. From there on it grows by one entry at each add.
    if (list->count >= OBJ_PAIR_LIST_ROOM)
    {
        list->items = static_cast<OBJ_GameObject**>(MEM_GetDefaultAllocator()->ReallocOrThrow(
            list->items, (std::size_t{list->count} + 1) * sizeof(OBJ_GameObject*)));
    }
    list->items[list->count++] = other;
}

void RemoveFrom(OBJ_GameObject* owner, const OBJ_GameObject* other)
{
    OBJ_PairList* list = PairListOf(owner);
    if (!list)
    {
        return;
    }
    for (std::uint32_t i = 0; i < list->count; ++i)
    {
        if (list->items[i] == other)
        {
            // Closes the gap in order. Stopping at the first match is enough because AddTo refuses
            // duplicates.
            std::memmove(list->items + i, list->items + i + 1, (list->count - i - 1) * sizeof(OBJ_GameObject*));
            list->items[--list->count] = nullptr;
            return;
        }
    }
}
} // namespace

WOR_BroadPhase* WOR_BroadPhase_Create()
{
    auto* set = static_cast<WOR_BroadPhase*>(OBJ_AllocZeroed(sizeof(WOR_BroadPhase)));
    set->scratch = static_cast<WOR_RemovalScratch*>(OBJ_AllocZeroed(sizeof(WOR_RemovalScratch)));
    set->pending = static_cast<WOR_PendingPairs*>(OBJ_AllocZeroed(sizeof(WOR_PendingPairs)));
    for (WOR_BroadPhaseAxis*& axis : set->axes)
    {
        axis = static_cast<WOR_BroadPhaseAxis*>(OBJ_AllocZeroed(sizeof(WOR_BroadPhaseAxis)));
        axis->points = static_cast<WOR_EndPoint*>(OBJ_AllocZeroed(sizeof(WOR_EndPoint) * WOR_BP_END_POINTS));
    }
    return set;
}

void WOR_BroadPhase_Free(WOR_BroadPhase* set)
{
    if (!set)
    {
        return;
    }
    for (WOR_BroadPhaseAxis* axis : set->axes)
    {
        MEM_Free(axis->points);
        MEM_Free(axis);
    }
    MEM_Free(set->scratch);
    MEM_Free(set->pending);
    MEM_Free(set);
}

bool WOR_BroadPhase_PairBit(const WOR_BroadPhase* set, int axis, std::uint32_t a, std::uint32_t b)
{
    return TestBit(set->axes[axis], BitIndex(a, b));
}

// Changes no pair lists, so a caller that drops live pairs must settle those first.
void WOR_BroadPhase_ClearIndexPairs(WOR_BroadPhase* set, std::uint32_t index)
{
    for (std::uint32_t other = 0; other < WOR_BP_SLOTS; ++other)
    {
        if (other != index)
        {
            const std::uint32_t bit = BitIndex(index, other);
            for (WOR_BroadPhaseAxis* axis : set->axes)
            {
                WriteBit(axis, bit, false);
            }
        }
    }
}

// Does nothing without a set, for an object that already has an index, or when the set is full. No
// pair is found until the next update.
void WOR_BroadPhase_Insert(OBJ_GameObject* object, WOR_BroadPhase* set)
{
    if (!set || object->broadPhaseIndex != OBJ_NO_BROAD_PHASE_INDEX || set->count >= WOR_BP_MAX_END_POINTS)
    {
        return;
    }
    std::uint32_t index = 0;
    // At most 511 objects are present here, so the lowest free slot is below 512.
    while (index < WOR_BP_SLOTS && set->slots[index])
    {
        ++index;
    }
    assert(index < WOR_BP_SLOTS);
    // Cleared bits match the new points' place at the tail, beyond all others. Beside an interval
    // [0, 2], a new [-3, -1] first sets the bit as its lower end passes 2, then clears it as its
    // upper end passes 0.
    WOR_BroadPhase_ClearIndexPairs(set, index);
    set->slots[index] = object;
    object->broadPhaseIndex = static_cast<std::uint16_t>(index);
    OBJ_BoundingVolume* volume = object->volume;
    const bool sphere = IsSphere(volume);
    for (int a = 0; a < 3; ++a)
    {
        WOR_EndPoint* points = set->axes[a]->points + set->count;
        if (sphere)
        {
            // Both ends point at the centre's x on all axes, since EndValue reads the whole vector
            // from there.
            points[0] = {object, static_cast<std::uint16_t>(index), WOR_BP_SPHERE | WOR_BP_LOWER, &volume->min.x, 0.0f};
            points[1] = {object, static_cast<std::uint16_t>(index), WOR_BP_SPHERE | WOR_BP_UPPER, &volume->min.x, 0.0f};
        }
        else
        {
            points[0] = {object, static_cast<std::uint16_t>(index), WOR_BP_BOX | WOR_BP_LOWER, &volume->min.x + a,
                         0.0f};
            points[1] = {object, static_cast<std::uint16_t>(index), WOR_BP_BOX | WOR_BP_UPPER, &volume->max.x + a,
                         0.0f};
        }
        points[0].value = EndValue(points[0], a);
        points[1].value = EndValue(points[1], a);
    }
    set->count = static_cast<std::uint16_t>(set->count + 2);
}

void WOR_BroadPhase_InsertInWorld(OBJ_GameObject* object, WOR_World* world)
{
    WOR_BroadPhase_Insert(object, world->broadPhase);
}

void WOR_BroadPhase_AddFromTable(WOR_BroadPhase* set, WOR_ObjectTable* table)
{
    WOR_Table_ForEach(table,
                      [&](OBJ_GameObject* object)
                      {
                          if ((object->secondFlags & OBJ_SF_COLLISION_MAP) &&
                              object->broadPhaseIndex == OBJ_NO_BROAD_PHASE_INDEX)
                          {
                              WOR_BroadPhase_Insert(object, set);
                          }
                      });
}

// Does not empty the set: slots, end points and bits stay, and only objects of the table without
// an index are added.
void WOR_BroadPhase_Reset(WOR_BroadPhase* set, WOR_ObjectTable* table)
{
    set->scratch->positionCount = 0;
    set->scratch->objectCount = 0;
    WOR_BroadPhase_AddFromTable(set, table);
}

void WOR_BroadPhase_Update(WOR_BroadPhase* set, int mode)
{
    // SortAxis reads the first point unconditionally, so an empty set must stop here.
    if (!set || set->count == 0)
    {
        return;
    }
    const bool xy = mode != 2;
    const bool z = mode != 1;
    if (xy)
    {
        SortAxis(set, 0);
        SortAxis(set, 1);
    }
    if (z)
    {
        SortAxis(set, 2);
    }
    // Runs once per call, so a pair that gains x in a mode 1 call and loses z in a following mode
    // 2 call still gets an add and then a remove.
    ApplyChanges(set);
}

void WOR_BroadPhase_Remove(OBJ_GameObject* object, WOR_World* world)
{
    WOR_BroadPhase* set = world ? world->broadPhase : nullptr;
    const std::uint32_t index = object->broadPhaseIndex;
    // The slot comparison also rejects an object whose index belongs to another world's set.
    if (!set || set->count == 0 || index >= WOR_BP_SLOTS || set->slots[index] != object)
    {
        return;
    }
    set->scratch->objects[0] = object;
    set->scratch->objectCount = 1;
    COL_PairList_RemoveAll(object);
    // Pairs with objects whose lists hold this one while it has no list of its own.
    for (std::uint32_t other = 0; other < WOR_BP_SLOTS; ++other)
    {
        if (other == index || !set->slots[other])
        {
            continue;
        }
        const std::uint32_t bit = BitIndex(index, other);
        // The bits are the remaining record of these pairs, so this must run before they are
        // cleared.
        if (TestBit(set->axes[0], bit) && TestBit(set->axes[1], bit) && TestBit(set->axes[2], bit))
        {
            COL_PairList_Remove(object, set->slots[other]);
        }
    }
    WOR_BroadPhase_ClearIndexPairs(set, index);
    for (WOR_BroadPhaseAxis* axis : set->axes)
    {
        // Compacting in place keeps the sorted order, so the other objects' bits remain valid. The
        // count drops only after all three axes are done, because each pass reads the old one.
        int kept = 0;
        for (int i = 0; i < set->count; ++i)
        {
            if (axis->points[i].index != index)
            {
                axis->points[kept++] = axis->points[i];
            }
        }
    }
    set->slots[index] = nullptr;
    set->count = static_cast<std::uint16_t>(set->count - 2);
    set->scratch->objectCount = 0;
    object->broadPhaseIndex = OBJ_NO_BROAD_PHASE_INDEX;
}

WOR_PairCallCounts WOR_BroadPhase_PairCallCounts()
{
    return g_pairCalls;
}

void COL_PairList_Add(OBJ_GameObject* a, OBJ_GameObject* b)
{
    ++g_pairCalls.adds;
    AddTo(a, b);
    AddTo(b, a);
}

void COL_PairList_Remove(OBJ_GameObject* a, OBJ_GameObject* b)
{
    ++g_pairCalls.removes;
    RemoveFrom(a, b);
    RemoveFrom(b, a);
}

void COL_PairList_RemoveAll(OBJ_GameObject* object)
{
    if (OBJ_PairList* list = PairListOf(object))
    {
        // Each call removes the last entry of this object's own list, so the count falls until the
        // loop ends.
        while (list->count)
        {
            COL_PairList_Remove(object, list->items[list->count - 1]);
        }
    }
}
