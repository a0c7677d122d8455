/*
 * Searches and rearranges script arrays whose entries are 32-bit object words. Entry turns each
 * word into an object or null, and the loops then test, measure or move entries. Natives pop their
 * arguments and cut the count to the array's capacity, while direct callers get the count cut by
 * AI_ArrayClampCount; both then share the same search and partition loops. The direction search
 * takes its idea of position as a function, so one loop serves both matrix translations and
 * bounding centres. Filters and partitions write into the script's own array, and slots past the
 * returned count hold leftovers.
 */
#include "engine/ai/natives/ailistobj.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiarrayref.h"
#include "engine/base/d3dxmath.h"
#include "engine/collision/collision.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"

#include <algorithm>
#include <cmath>

namespace
{
// Starting bound of the searches: close to the largest finite float, so ordinary distances and
// scores beat it.
constexpr float kLargest = 3.402822e38f;

// Checks the two empty words before resolving. Callers still have to test the result for null.
OBJ_GameObject* Entry(std::uint32_t word)
{
    return word == 0 || word == 0xFFFFFFFFu ? nullptr : AI_Ref_Resolve(word);
}

// The translation of the object's current matrix; false for an object without matrices.
bool PositionOf(const OBJ_GameObject* object, MATH_Vector* out)
{
    if (!object->matrices)
    {
        return false;
    }
    // Row 3 of the matrix holds the translation.
    const float* t = object->matrices[0].m[3];
    *out = {t[0], t[1], t[2]};
    return true;
}

// The centre of the object's bounding volume; false for an object without matrices.
bool BoundsCentreOf(const OBJ_GameObject* object, MATH_Vector* out)
{
    if (!object->matrices)
    {
        return false;
    }
    COL_GetBoundingCentre(object, out);
    return true;
}

using PositionFn = bool (*)(const OBJ_GameObject*, MATH_Vector*);

// Entries that are empty or have no matrices are passed over, so the answer can be -1 even for a
// filled count.
std::int32_t FindNearestIn(const std::uint32_t* objects, std::int32_t n, const MATH_Vector& point)
{
    float best = kLargest;
    std::int32_t answer = -1;
    for (std::int32_t i = 0; i < n; ++i)
    {
        const OBJ_GameObject* object = Entry(objects[i]);
        MATH_Vector p;
        if (!object || !PositionOf(object, &p))
        {
            continue;
        }
        const float dx = p.x - point.x;
        const float dy = p.y - point.y;
        const float dz = p.z - point.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Strictly less keeps the earlier entry on a tie: distances 5, 3, 3 answer index 1.
        if (distance < best)
        {
            best = distance;
            answer = i;
        }
    }
    return answer;
}

std::int32_t FindBestIn(const std::uint32_t* objects, std::int32_t n, const MATH_Vector& point,
                        const MATH_Vector& direction, float k, PositionFn position)
{
    if (n <= 0)
    {
        return -1;
    }
    MATH_Vector d;
    D3DXVec3Normalize(&d, &direction);
    // The fallback is the last index, not -1, when no entry can be scored. A caller that must know
    // whether a real match exists has to check that entry itself.
    std::int32_t answer = n - 1;
    float best = -kLargest;
    for (std::int32_t i = n - 1; i >= 0; --i)
    {
        const OBJ_GameObject* object = Entry(objects[i]);
        MATH_Vector p;
        if (!object || !position(object, &p))
        {
            continue;
        }
        MATH_Vector v = {p.x - point.x, p.y - point.y, p.z - point.z};
        // An entry exactly at the point has no direction to compare, so it is left out of the
        // scoring.
        if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f)
        {
            continue;
        }
        // Measured before the next line scales v to length 1. With k of 0 the distance is not
        // needed and the root is saved.
        const float distance = k != 0.0f ? std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) : 0.0f;
        D3DXVec3Normalize(&v, &v);
        float score = d.x * v.x + d.y * v.y + d.z * v.z;
        if (k != 0.0f)
        {
            // A larger k makes distance count less. With k = 10, an object straight ahead at 20
            // scores 1 - 2 = -1, while one 60 degrees off at 5 scores 0.5 - 0.5 = 0 and wins.
            score -= distance / k;
        }
        // Strictly greater while walking down leaves a tie with the higher index.
        if (score > best)
        {
            best = score;
            answer = i;
        }
    }
    return answer;
}

// Everything before i is accepted and everything from n on is rejected; the loop ends when the two
// meet. With A and B accepted, [A, x, B, y] becomes [A, y, B, x], then [A, B, y, x], and 2 is
// returned. The order of the entries is not kept in general.
std::int32_t PartitionIn(std::uint32_t* objects, std::int32_t n, std::uint32_t required, std::uint32_t excluded,
                         std::int32_t selector)
{
    std::int32_t i = 0;
    while (i < n)
    {
        const OBJ_GameObject* object = Entry(objects[i]);
        if (object && AI_Obj_MatchFlags(object, required, excluded, selector))
        {
            ++i;
        }
        else
        {
            // i stays where it is, because the entry swapped in has not been tested yet.
            std::swap(objects[i], objects[n - 1]);
            --n;
        }
    }
    return n;
}

AI_Word AI_List_FindNearest_Native(AI_Node* node)
{
    const MATH_Vector point = AI_Stack_TakeVector();
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef array = AI_Stack_TakeArray();
    AI_Stack_PushInt(FindNearestIn(array.words, std::min(count, array.capacity), point));
    return AI_Next(node);
}

// Shared body of the two direction natives. The script passes array, count, point, direction and
// k, which come off the stack in reverse.
AI_Word FindBestNative(AI_Node* node, PositionFn position)
{
    const float k = AI_Stack_TakeFloat();
    const MATH_Vector direction = AI_Stack_TakeVector();
    const MATH_Vector point = AI_Stack_TakeVector();
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef array = AI_Stack_TakeArray();
    AI_Stack_PushInt(FindBestIn(array.words, std::min(count, array.capacity), point, direction, k, position));
    return AI_Next(node);
}

AI_Word AI_List_FindBestInDirection_Native(AI_Node* node)
{
    return FindBestNative(node, PositionOf);
}

AI_Word AI_List_FindBestInDirectionByBounds_Native(AI_Node* node)
{
    return FindBestNative(node, BoundsCentreOf);
}

AI_Word AI_List_FindObject_Native(AI_Node* node)
{
    const OBJ_GameObject* wanted = AI_Stack_TakeObject();
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef array = AI_Stack_TakeArray();
    std::int32_t answer = -1;
    for (std::int32_t i = 0; i < std::min(count, array.capacity) && answer < 0; ++i)
    {
        // Objects are compared after resolving, not as raw words. A null wanted object therefore
        // matches the first entry that is empty or resolves to nothing.
        if (Entry(array.words[i]) == wanted)
        {
            answer = i;
        }
    }
    AI_Stack_PushInt(answer);
    return AI_Next(node);
}

// Keeps the non-null entries whose flags (masked) meet the masks, moved to the front in order.
AI_Word FilterNative(AI_Node* node, bool second)
{
    const auto required = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    const auto excluded = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef array = AI_Stack_TakeArray();
    // A second array argument is taken off to keep the stack balanced; its contents are not used,
    // since the filter works in place on the array above.
    AI_Stack_TakeArray();
    // The second flags take part with bits 8-15 alone, so mask bits outside that range have no
    // effect there.
    const std::uint32_t mask = second ? 0xFF00u : 0xFFFFFFFFu;
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < std::min(count, array.capacity); ++i)
    {
        const OBJ_GameObject* object = Entry(array.words[i]);
        if (!object)
        {
            continue;
        }
        const std::uint32_t flags = (second ? object->secondFlags : object->identityFlags) & mask;
        // One required bit is enough: required 0x30 accepts an object with just 0x10. A required
        // mask of 0 keeps nothing, and one excluded bit rejects.
        if ((flags & required) != 0 && (flags & excluded) == 0)
        {
            // kept never passes i, so the write cannot overwrite an entry that is still to be
            // read.
            array.words[kept++] = array.words[i];
        }
    }
    AI_Stack_PushInt(kept);
    return AI_Next(node);
}

AI_Word AI_List_FilterByFlags_Native(AI_Node* node)
{
    return FilterNative(node, false);
}

AI_Word AI_List_FilterBySecondFlags_Native(AI_Node* node)
{
    return FilterNative(node, true);
}

AI_Word AI_List_Partition_Native(AI_Node* node)
{
    // Here the excluded mask comes off before the required one, the reverse of the filter natives;
    // exchanging the two lines would swap their meaning for scripts.
    const std::int32_t selector = AI_Stack_TakeInt();
    const auto excluded = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    const auto required = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef array = AI_Stack_TakeArray();
    // A negative count is raised to 0, because PartitionIn would otherwise return it unchanged as
    // the number accepted.
    AI_Stack_PushInt(
        PartitionIn(array.words, std::max(0, std::min(count, array.capacity)), required, excluded, selector));
    return AI_Next(node);
}
} // namespace

std::int32_t AI_List_FindNearest(const std::uint32_t* objects, std::int32_t count, const MATH_Vector* point)
{
    return FindNearestIn(objects, AI_ArrayClampCount(objects, count), *point);
}

std::int32_t AI_List_FindBestInDirection(const std::uint32_t* objects, std::int32_t count, const MATH_Vector* point,
                                         const MATH_Vector* direction, float k)
{
    return FindBestIn(objects, AI_ArrayClampCount(objects, count), *point, *direction, k, PositionOf);
}

std::int32_t AI_List_FindBestInDirectionByBounds(const std::uint32_t* objects, std::int32_t count,
                                                 const MATH_Vector* point, const MATH_Vector* direction, float k)
{
    return FindBestIn(objects, AI_ArrayClampCount(objects, count), *point, *direction, k, BoundsCentreOf);
}

std::int32_t AI_List_Partition(std::uint32_t* objects, std::int32_t count, std::uint32_t required,
                               std::uint32_t excluded, std::int32_t selector)
{
    return PartitionIn(objects, AI_ArrayClampCount(objects, count), required, excluded, selector);
}

const AI_NativeRow AI_ListObjRows[] = {
    {10500, AI_List_FindNearest_Native},         {10502, AI_List_FilterByFlags_Native},
    {10504, AI_List_FilterBySecondFlags_Native}, {10505, AI_List_FindBestInDirection_Native},
    {10506, AI_List_FindObject_Native},          {10516, AI_List_FindBestInDirectionByBounds_Native},
    {10521, AI_List_Partition_Native},
};

const std::size_t AI_ListObjRowCount = sizeof AI_ListObjRows / sizeof AI_ListObjRows[0];
