/*
 * Lets scripts query the collision reports that the current world holds for an object: whether one
 * exists, what it touched, its normal, point and material, and lists or sums over many. The
 * functions check the object, supply a default result and leave the search to the collision
 * module, passing it the current world unchecked. Single-report getters take a selector, while the
 * collecting and counting ones take a mask. List functions first limit their room to what the
 * script array holds. Objects pass through a temporary array, whereas vectors are written straight
 * into the script's storage.
 */
#include "engine/ai/natives/aicolreports.h"

#include "engine/collision/reportqueries.h"
#include "engine/world/world.h"

#include <algorithm>

namespace
{
// The most reports one world holds: the bound of every temporary list.
constexpr std::int32_t kMaxReports = 1000;
// Flags of the opposing-report search's alternative form.
constexpr float kNoThreshold = 0.0f;

// Combines the script's requested capacity with the real size of its array: 1500 and 1200 give
// 1000, 6 and 4 give 4, and -1 gives 0. The result is never negative, so callers can convert it to
// unsigned.
std::int32_t Bounded(std::int32_t capacity, std::int32_t dimension)
{
    return std::clamp(std::min(capacity, dimension), 0, kMaxReports);
}

// Returns by value for the script wrapper. The vector needs no initial value because the getter
// clears it first.
MATH_Vector Normal(OBJ_GameObject* object, std::int32_t selector)
{
    MATH_Vector v;
    AI_Col_GetReportNormal(object, selector, &v);
    return v;
}

MATH_Vector Point(OBJ_GameObject* object, std::int32_t selector)
{
    MATH_Vector v;
    AI_Col_GetReportPoint(object, selector, &v);
    return v;
}

// The variable is written whether or not a report was found, so a script sees a fresh value and
// should judge by the returned number.
std::int32_t NormalDir(OBJ_GameObject* object, std::int32_t selector, MATH_Vector direction, float minimum,
                       AI_ColVar normal)
{
    MATH_Vector v{};
    const std::int32_t found = AI_Col_GetReportNormalDir(object, selector, &direction, minimum, &v);
    AI_Col_WriteVector(normal, v);
    return found;
}

// A null object gives 0, which a script cannot tell from a material whose value really is 0.
float MaterialFloatA(OBJ_GameObject* object, std::int32_t selector)
{
    return object ? COL_GetReportMaterialFloatA(object, WOR_CurrentWorld, selector) : 0.0f;
}

float MaterialFloatB(OBJ_GameObject* object, std::int32_t selector)
{
    return object ? COL_GetReportMaterialFloatB(object, WOR_CurrentWorld, selector) : 0.0f;
}

std::int32_t MaterialId(OBJ_GameObject* object, std::int32_t selector)
{
    return object ? COL_GetReportMaterial(object, WOR_CurrentWorld, selector) : 0;
}

// The failure value for a null object is -1, because 0 can be the index of a real report.
std::int32_t FindByMaterialIndex(OBJ_GameObject* object, std::int32_t mask, std::int32_t index)
{
    return object ? COL_FindReportByMaterialIndex(object, WOR_CurrentWorld, static_cast<std::uint32_t>(mask), index)
                  : -1;
}

// Hands back two results, the point as return value and the report's index through the variable.
MATH_Vector PointByMaterial(OBJ_GameObject* object, std::int32_t materialFlags, AI_ColVar index)
{
    std::int32_t found = -1;
    const MATH_Vector* point = object ? COL_FindReportPointByMaterial(object, WOR_CurrentWorld,
                                                                      static_cast<std::uint32_t>(materialFlags), &found)
                                      : nullptr;
    // The index follows the point: without a point the script gets -1, whatever the search left in
    // the local value. A zero vector alone does not mean failure, as it may be a real position.
    AI_Col_WriteInt(index, point ? found : -1);
    return point ? *point : MATH_Vector{};
}

// Shared body of the three searches for a report facing against a direction. The template argument
// chooses between the ordinary and the raw search; the rest of the handling is the same.
template <bool Alternative>
OBJ_GameObject* Opposing(OBJ_GameObject* object, const MATH_Vector& direction, float threshold, AI_ColVar index)
{
    std::int32_t found = 0;
    OBJ_GameObject* other =
        !object       ? nullptr
        : Alternative ? COL_FindWallAgainstDirectionRaw(object, WOR_CurrentWorld, &direction, threshold, &found)
                      : COL_FindWallAgainstDirection(object, WOR_CurrentWorld, &direction, threshold, &found);
    // Written even when nothing was found, and for a null object the index is 0, which looks like
    // a valid one. Scripts must test the returned object before using the index.
    AI_Col_WriteInt(index, found);
    return other;
}

// Same search as the next function, with the threshold fixed at 0.
OBJ_GameObject* FindOpposing(OBJ_GameObject* object, MATH_Vector direction, AI_ColVar index)
{
    return Opposing<false>(object, direction, kNoThreshold, index);
}

OBJ_GameObject* FindAgainstDir(OBJ_GameObject* object, MATH_Vector direction, float threshold, AI_ColVar index)
{
    return Opposing<false>(object, direction, threshold, index);
}

// The only user of the raw search, also with the threshold fixed at 0.
OBJ_GameObject* FindOpposingAlt(OBJ_GameObject* object, MATH_Vector direction, AI_ColVar index)
{
    return Opposing<true>(object, direction, kNoThreshold, index);
}

// Drops the integer that the public function returns, so a script that needs a number of normals
// has to call the counting native as well.
MATH_Vector SumNormals(OBJ_GameObject* object, std::int32_t mask)
{
    MATH_Vector v{};
    AI_Col_SumReportNormals(object, mask, &v);
    return v;
}

std::int32_t CountNormals(OBJ_GameObject* object, std::int32_t mask)
{
    return object ? static_cast<std::int32_t>(
                        COL_CountReportNormals(object, WOR_CurrentWorld, static_cast<std::uint32_t>(mask)))
                  : 0;
}

std::int32_t CollectNormals(OBJ_GameObject* object, AI_ColVectors normals, std::int32_t mask)
{
    return AI_Col_CollectReportNormals(object, normals, mask);
}

// The script passes the direction by value; the address of this copy is valid for the length of
// the call, which is as long as it is needed.
std::int32_t CollectFirstObjects(OBJ_GameObject* object, AI_ColObjects out, MATH_Vector direction, std::int32_t mask)
{
    return AI_Col_CollectReportFirstObjects(object, out, &direction, mask);
}

// Copies the objects found into the script array.
std::int32_t PutAll(AI_ColObjects out, OBJ_GameObject* const* found, std::uint32_t count)
{
    // Does not check the array's size. The callers limit the search with Bounded, so the count
    // they pass on is meant to fit.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        AI_Col_PutObject(out, static_cast<std::int32_t>(i), found[i]);
    }
    return static_cast<std::int32_t>(count);
}
} // namespace

// The mask is only reinterpreted as unsigned; its bits reach the search unchanged.
std::int32_t AI_Col_HasReport(OBJ_GameObject* object, std::int32_t mask)
{
    return object ? COL_HasReport(object, WOR_CurrentWorld, static_cast<std::uint32_t>(mask)) : 0;
}

// Null stands both for a null caller and for whatever null the search itself returns.
OBJ_GameObject* AI_Col_GetReportOtherObject(OBJ_GameObject* object, std::int32_t selector)
{
    return object ? COL_GetReportOtherObject(object, WOR_CurrentWorld, selector) : nullptr;
}

// Clearing the output first gives a null object a defined zero normal, since the search is skipped
// for it.
void AI_Col_GetReportNormal(OBJ_GameObject* object, std::int32_t selector, MATH_Vector* out)
{
    *out = MATH_Vector{};
    if (object)
    {
        COL_GetReportNormal(object, WOR_CurrentWorld, out, selector);
    }
}

std::int32_t AI_Col_GetReportMaterialFlags(OBJ_GameObject* object, std::int32_t selector)
{
    return object ? static_cast<std::int32_t>(COL_GetReportMaterialFlags(object, WOR_CurrentWorld, selector)) : 0;
}

// The index is treated as 16 bits wide, with 0xFFFF meaning none. Narrowing before the comparison
// turns a -1 from the search into 0xFFFF, and so into -1 again, while 7 stays 7. A null object
// takes the same path.
std::int32_t AI_Col_GetReportMaterialIndex(OBJ_GameObject* object, std::int32_t selector)
{
    const std::int32_t index =
        object ? static_cast<std::uint16_t>(COL_GetReportMaterialIndex(object, WOR_CurrentWorld, selector)) : 0xFFFF;
    return index == 0xFFFF ? -1 : index;
}

std::int32_t AI_Col_GetReportMaterialByte(OBJ_GameObject* object, std::int32_t selector)
{
    return object ? COL_GetReportMaterialByte(object, WOR_CurrentWorld, selector) : 0;
}

// The search gives a pointer to the point, or null; the value is copied at once, so callers hold
// no pointer into report data.
void AI_Col_GetReportPoint(OBJ_GameObject* object, std::int32_t selector, MATH_Vector* out)
{
    const MATH_Vector* point = object ? COL_GetReportPoint(object, WOR_CurrentWorld, selector) : nullptr;
    *out = point ? *point : MATH_Vector{};
}

// The output is cleared before the search, so a null object yields 0 and a zero vector.
std::int32_t AI_Col_GetReportNormalDir(OBJ_GameObject* object, std::int32_t selector, const MATH_Vector* direction,
                                       float minimum, MATH_Vector* out)
{
    *out = MATH_Vector{};
    return object ? COL_GetReportNormalAlong(object, WOR_CurrentWorld, selector, direction, minimum, out) : 0;
}

std::int32_t AI_Col_CollectReportObjects(OBJ_GameObject* object, AI_ColObjects out, std::int32_t capacity,
                                         std::int32_t mask)
{
    // Settled before the search so that the module never gets more room than the script array or
    // the temporary list has.
    const std::int32_t room = Bounded(capacity, out.capacity);
    if (!object || room == 0)
    {
        return 0;
    }
    // Script arrays of objects are filled element by element through AI_Col_PutObject, so the
    // search needs a plain pointer array to write to first.
    OBJ_GameObject* found[kMaxReports];
    return PutAll(out, found,
                  COL_CollectReportObjects(WOR_CurrentWorld, object, static_cast<std::uint32_t>(mask), found,
                                           static_cast<std::uint32_t>(room)));
}

// Returns an index, hence -1 and not 0 for a null object.
std::int32_t AI_Col_FindReportByMaterial(OBJ_GameObject* object, std::int32_t mask, std::int32_t materialFlags)
{
    return object ? COL_FindReportByMaterialFlags(object, WOR_CurrentWorld, static_cast<std::uint32_t>(mask),
                                                  static_cast<std::uint32_t>(materialFlags))
                  : -1;
}

// Clears the sum first, so a null object gives a zero vector along with the result 0.
std::int32_t AI_Col_SumReportNormals(OBJ_GameObject* object, std::int32_t mask, MATH_Vector* out)
{
    *out = MATH_Vector{};
    return object ? COL_SumReportNormals(object, WOR_CurrentWorld, static_cast<std::uint32_t>(mask), out) : 0;
}

// The C++ counterpart of the script search with a threshold. The index is reset to 0 before
// anything else, so it is defined even for a null object; the returned pointer tells whether it
// means anything.
OBJ_GameObject* AI_Col_FindReportAgainstDir(OBJ_GameObject* object, const MATH_Vector* direction, float threshold,
                                            std::int32_t* outIndex)
{
    *outIndex = 0;
    return object ? COL_FindWallAgainstDirection(object, WOR_CurrentWorld, direction, threshold, outIndex) : nullptr;
}

std::int32_t AI_Col_CollectReportPoints(OBJ_GameObject* object, AI_ColVectors out, std::int32_t capacity,
                                        std::int32_t mask)
{
    const std::int32_t room = Bounded(capacity, out.capacity);
    if (!object || room == 0)
    {
        return 0;
    }
    // Vectors need no temporary list: the script array's own elements are the destination, and the
    // room calculated above keeps the request within them.
    return static_cast<std::int32_t>(COL_CollectReportPoints(
        WOR_CurrentWorld, object, out.items, static_cast<std::uint32_t>(room), static_cast<std::uint32_t>(mask)));
}

// Has two modes. A capacity of 0 asks for averages, one vector for each array; a positive capacity
// asks for the single contacts, written in parallel so that one index refers to the same contact
// in the three arrays. A negative capacity leaves no room and returns 0.
std::int32_t AI_Col_CollectReportContacts(OBJ_GameObject* object, AI_ColVectors points, AI_ColVectors normals,
                                          AI_ColVectors offsets, std::int32_t capacity, std::int32_t mask)
{
    if (!object)
    {
        return 0;
    }
    // Tested before the room is worked out, because here 0 is a request of its own and not an
    // empty array.
    if (capacity == 0)
    {
        // The averages: element 0 of each array that has one.
        MATH_Vector average[3];
        // The averages go to local storage first because the search takes three destinations,
        // while a script may supply an empty array for those it does not want.
        const auto used = static_cast<std::int32_t>(COL_CollectReportVectors(
            WOR_CurrentWorld, object, &average[0], &average[1], &average[2], 0, static_cast<std::uint32_t>(mask)));
        const AI_ColVectors arrays[3] = {points, normals, offsets};
        for (int i = 0; i < 3; ++i)
        {
            if (arrays[i].capacity > 0)
            {
                arrays[i].items[0] = average[i];
            }
        }
        return used;
    }
    // The shortest array sets the limit for the three together: sizes 10, 8 and 4 with a request
    // for 6 give room for 4 contacts.
    const std::int32_t room = Bounded(capacity, std::min({points.capacity, normals.capacity, offsets.capacity}));
    // This return is essential: passing a room of 0 to the search would select the averages and
    // write to element 0 of arrays that may have none.
    if (room == 0)
    {
        return 0;
    }
    return static_cast<std::int32_t>(COL_CollectReportVectors(WOR_CurrentWorld, object, points.items, normals.items,
                                                              offsets.items, static_cast<std::uint32_t>(room),
                                                              static_cast<std::uint32_t>(mask)));
}

std::int32_t AI_Col_CollectReportFirstObjects(OBJ_GameObject* object, AI_ColObjects out, const MATH_Vector* direction,
                                              std::int32_t mask)
{
    // There is no separate capacity argument, so the array's own size counts, up to the 1000
    // entries of the temporary list.
    const std::int32_t room = Bounded(kMaxReports, out.capacity);
    if (!object || room == 0)
    {
        return 0;
    }
    OBJ_GameObject* found[kMaxReports];
    return PutAll(out, found,
                  COL_CollectObjectsTouching(object, WOR_CurrentWorld, found, static_cast<std::uint32_t>(room),
                                             direction, static_cast<std::uint32_t>(mask)));
}

// The argument order of this search differs from that of the point search above, with the object
// before the world.
std::int32_t AI_Col_CollectReportNormals(OBJ_GameObject* object, AI_ColVectors out, std::int32_t mask)
{
    const std::int32_t room = Bounded(kMaxReports, out.capacity);
    if (!object || room == 0)
    {
        return 0;
    }
    return static_cast<std::int32_t>(COL_CollectReportNormals(
        object, WOR_CurrentWorld, out.items, static_cast<std::uint32_t>(room), static_cast<std::uint32_t>(mask)));
}

// Joins native numbers to handlers. Functions with out-parameters are entered through their
// file-local wrappers, and those whose signature already suits a script are entered directly.
const AI_NativeRow AI_ColReportRows[] = {
    {11007, AI_Col_Native<AI_Col_HasReport>},
    {11008, AI_Col_Native<Normal>},
    {11040, AI_Col_Native<NormalDir>},
    {11029, AI_Col_Native<Point>},
    {11013, AI_Col_Native<AI_Col_GetReportOtherObject>},
    {11014, AI_Col_Native<AI_Col_GetReportMaterialFlags>},
    {11015, AI_Col_Native<MaterialFloatA>},
    {11016, AI_Col_Native<MaterialFloatB>},
    {11017, AI_Col_Native<MaterialId>},
    {11045, AI_Col_Native<AI_Col_GetReportMaterialByte>},
    {11038, AI_Col_Native<AI_Col_GetReportMaterialIndex>},
    {11041, AI_Col_Native<AI_Col_FindReportByMaterial>},
    {11042, AI_Col_Native<FindByMaterialIndex>},
    {11030, AI_Col_Native<PointByMaterial>},
    {11024, AI_Col_Native<FindOpposing>},
    {11133, AI_Col_Native<FindAgainstDir>},
    {11037, AI_Col_Native<FindOpposingAlt>},
    {11135, AI_Col_Native<SumNormals>},
    {11131, AI_Col_Native<CollectNormals>},
    {11134, AI_Col_Native<CountNormals>},
    {11048, AI_Col_Native<AI_Col_CollectReportObjects>},
    {11051, AI_Col_Native<AI_Col_CollectReportPoints>},
    {11052, AI_Col_Native<AI_Col_CollectReportContacts>},
    {11022, AI_Col_Native<CollectFirstObjects>},
};
// Must stay in this file, after the array, since only here is the number of rows known.
const std::size_t AI_ColReportRowCount = std::size(AI_ColReportRows);
