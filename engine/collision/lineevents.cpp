/*
 * Reads the line items of a collision element through a loading cursor, frees them again and turns
 * them with the object that owns them. The loader takes the list, its pointer array and the items
 * as separate blocks from the default engine allocator, and COL_FreeItemList hands them back one
 * by one. At run time COL_UprightObjectItems judges from a matrix how the object lies, then either
 * resets the items or passes a turn matrix to COL_TurnTypeTwoItems; both ways find the list
 * through COL_GetObjectItemList.
 */
#include "engine/collision/lineevents.h"

#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/segmentshape.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cmath>
#include <new>

namespace
{
// The smallest record: a type word and a segment block without its extra key.
constexpr std::uint32_t kSmallestRecord = 4 + 44;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kHalfTurn = 3.1415927f;

// Any type other than COL_LINE_PLAIN gets the restorable shape, so the caller has to check the
// type first.
COL_LineItem* NewItem(std::uint32_t type)
{
    if (type == COL_LINE_PLAIN)
    {
        return new (MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(SegmentShape))) SegmentShape();
    }
    return new (MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(RestorableSegmentShape))) RestorableSegmentShape();
}
} // namespace

std::uint32_t COL_LoadLineEvents(COL_LineEventList** out, LOA_Cursor* cursor)
{
    *out = nullptr;
    // Reading goes through a copy. The caller's cursor moves only in consumed(), so a missing
    // count sets its flag but leaves its position alone.
    LOA_Cursor c = *cursor;
    const std::uint32_t count = LOA_ReadInt(&c, 0);
    if (c.overrun)
    {
        // Without its count the block is cut short: the caller refuses it.
        cursor->overrun = 1;
        return 0;
    }
    const auto consumed = [&]
    {
        // Taken before the assignment below, after which the difference would be 0.
        const auto used = static_cast<std::uint32_t>(c.at - cursor->at);
        *cursor = c;
        return used;
    };
    if (count == 0)
    {
        return consumed();
    }
    // Bounds the array by what the remaining bytes can hold, whatever the count claims: with 100
    // bytes left, 100 / 48 allows at most 2 items.
    const std::uint64_t room = static_cast<std::uint64_t>(c.end - c.at) / kSmallestRecord;
    const std::uint32_t limit = count < room ? count : static_cast<std::uint32_t>(room);
    if (limit == 0)
    {
        return consumed();
    }
    auto* list = static_cast<COL_LineEventList*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_LineEventList)));
    list->count = 0;
    list->items = static_cast<COL_LineItem**>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_LineItem*) * limit));
    for (std::uint32_t i = 0; i < limit; ++i)
    {
        // Each record gets its own cursor, which becomes c only once the record is complete. A
        // refused record is therefore not part of the bytes consumed.
        LOA_Cursor record = c;
        const std::uint32_t type = LOA_ReadInt(&record, 0);
        if (record.overrun || (type != COL_LINE_PLAIN && type != COL_LINE_FRAMED))
        {
            break;
        }
        COL_LineItem* item = NewItem(type);
        if (item->ReadBlock(&record) == 0)
        {
            // The item is not in the list yet, so COL_FreeItemList would not reach it.
            MEM_Free(item);
            break;
        }
        list->items[list->count++] = item;
        c = record;
    }
    if (list->count == 0)
    {
        // Not one item was read: the caller gets null rather than an empty list.
        COL_FreeItemList(list);
        list = nullptr;
    }
    *out = list;
    return consumed();
}

void COL_FreeItemList(COL_LineEventList* list)
{
    if (!list)
    {
        return;
    }
    // The item classes hold only plain values: their memory goes back without a destructor call.
    for (std::uint32_t i = 0; i < list->count; ++i)
    {
        // The items go first, because the array that holds their addresses is freed next and the
        // list that holds the array last.
        MEM_Free(list->items[i]);
    }
    MEM_Free(list->items);
    MEM_Free(list);
}

COL_LineEventList* COL_GetObjectItemList(const OBJ_GameObject* object)
{
    // The set is looked up only for an object that carries the collision map flag.
    const COL_CollisionSet* set =
        object && (object->identityFlags & OBJ_ID_COLLISION_MAP) ? COL_GetCollisionSet(object) : nullptr;
    if (!set || set->count == 0 || !set->elements || !set->elements[0])
    {
        return nullptr;
    }
    return set->elements[0]->lineEvents;
}

void COL_ResetItems(COL_LineEventList* list)
{
    for (std::uint32_t i = 0; list && i < list->count; ++i)
    {
        list->items[i]->Restore();
    }
}

// Works in place on the items' present form, so repeated calls add up until COL_ResetItems
// restores the loaded one.
void COL_TurnTypeTwoItems(OBJ_GameObject* object, const MATH_Matrix* matrix)
{
    COL_LineEventList* list = COL_GetObjectItemList(object);
    for (std::uint32_t i = 0; list && i < list->count; ++i)
    {
        COL_LineItem* item = list->items[i];
        if (item->Variant() != COL_LINE_FRAMED)
        {
            continue;
        }
        MATH_TransformPoint(item->Point(0), matrix, item->Point(0));
        MATH_TransformPoint(item->Point(1), matrix, item->Point(1));
        // The third vector is a direction: it is rotated only, while the two points take the whole
        // transform.
        MATH_RotateVector(item->ThirdVector(), matrix, item->ThirdVector());
    }
}

void COL_UprightObjectItems(OBJ_GameObject* object, const MATH_Matrix* matrix, const MATH_Vector* point)
{
    const float z0 = matrix->m[0][2];
    const float z1 = matrix->m[1][2];
    const float z2 = matrix->m[2][2];
    float angle = 0.0f;
    const MATH_Vector* axis = nullptr;
    // The row nearest the vertical tells which way the object lies; its items turn back with it.
    if (std::fabs(z1) < std::fabs(z0))
    {
        // Strict comparisons: z0 must beat both others, and a tie with z2 goes to the z2 case.
        if (std::fabs(z2) < std::fabs(z0))
        {
            axis = &MATH_YAxis;
            angle = z0 >= 0.0f ? kQuarterTurn : -kQuarterTurn;
        }
        else if (z2 < 0.0f)
        {
            axis = &MATH_XAxis;
            angle = kHalfTurn;
        }
    }
    else if (std::fabs(z2) < std::fabs(z1))
    {
        axis = &MATH_XAxis;
        // Example: z0 = 0.1, z1 = 0.9, z2 = 0.4 arrives here and gives a quarter turn of -1.57
        // about x.
        angle = z1 >= 0.0f ? -kQuarterTurn : kQuarterTurn;
    }
    else if (z2 < 0.0f)
    {
        axis = &MATH_XAxis;
        angle = kHalfTurn;
    }
    // No axis was chosen, as with z values 0, 0, 1: the object stands, and the loaded form is the
    // right one.
    if (!axis)
    {
        COL_ResetItems(COL_GetObjectItemList(object));
        return;
    }
    MATH_Matrix turn = MATH_IdentityMatrix;
    MATH_Quaternion q;
    MATH_MatrixFromAxisAngleAtPoint(&turn, point, axis, angle, &q, true);
    COL_TurnTypeTwoItems(object, &turn);
}
