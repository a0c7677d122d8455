/*
 * Gives access to a modifier's data record by entry index and by word number. The word calls first
 * ask AccessOf for accessors that MDF_SetDataWordAccess stored for the type, and otherwise read
 * the record as an MDF_EntryData. The entry calls do not consult that table: they cast the data
 * directly, so they need a node whose record really has the entry layout.
 */
#include "engine/modifiers/modifierentries.h"

#include "engine/base/matrix.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
struct WordAccess
{
    MDF_DataWordGetter getter;
    MDF_DataWordSetter setter;
};
// Indexed by type id. Static storage starts out null, so a type counts as having entry records
// until it installs its accessors.
WordAccess g_wordAccess[MDF_TYPE_COUNT];

const WordAccess* AccessOf(const MDF_Modifier* node)
{
    // The id is checked against the table size before it is used as an index. A node without data
    // gives null even when its type has accessors.
    if (!node || !node->data || !node->type || node->type->id >= MDF_TYPE_COUNT)
    {
        return nullptr;
    }
    const WordAccess* access = &g_wordAccess[node->type->id];
    return access->getter ? access : nullptr;
}

MDF_EntryData* DataOf(const MDF_Modifier* node)
{
    return node ? static_cast<MDF_EntryData*>(node->data) : nullptr;
}

// The entry at index, null when the index is not below the count.
MDF_Entry* EntryAt(const MDF_Modifier* node, int index)
{
    MDF_EntryData* data = DataOf(node);
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. With a count of 3, indices 0 to 2 pass.
    if (!data || index < 0 || static_cast<std::uint32_t>(index) >= data->count || !data->entries)
    {
        return nullptr;
    }
    return &data->entries[index];
}
} // namespace

void MDF_SetEntryMatrix(MDF_Modifier* node, int index, const MATH_Vector* position, const MATH_Vector* axisX,
                        const MATH_Vector* axisY, const MATH_Vector* axisZ)
{
    if (MDF_Entry* entry = EntryAt(node, index))
    {
        MATH_MatrixSet(&entry->matrix, axisX, axisY, axisZ, position, &MATH_UnitScale, 6);
    }
}

void MDF_SetEntryValue(MDF_Modifier* node, int index, std::int32_t value)
{
    MDF_Entry* entry = EntryAt(node, index);
    // A negative value is ignored and the entry keeps its old one.
    if (entry && value >= 0)
    {
        entry->value = static_cast<std::uint32_t>(value);
    }
}

std::uint32_t MDF_GetEntryValue(const MDF_Modifier* node, int index)
{
    const MDF_Entry* entry = EntryAt(node, index);
    return entry ? entry->value : 0;
}

void MDF_SetEntryObject(MDF_Modifier* node, int index, OBJ_GameObject* object)
{
    if (MDF_Entry* entry = EntryAt(node, index))
    {
        entry->object = object;
    }
}

OBJ_GameObject* MDF_GetEntryObject(const MDF_Modifier* node, int index)
{
    const MDF_Entry* entry = EntryAt(node, index);
    return entry ? entry->object : nullptr;
}

std::uintptr_t MDF_GetDataWord(const MDF_Modifier* node, int n)
{
    if (const WordAccess* access = AccessOf(node))
    {
        // The type's getter receives n unchecked and decides itself what each number means.
        return access->getter(node, n);
    }
    const MDF_EntryData* data = DataOf(node);
    if (!data)
    {
        return 0;
    }
    switch (n)
    {
    case 0:
        return data->count;
    case 1:
        // The array's address as an integer; it goes stale when MDF_SetEntryCount reallocates or
        // frees the array.
        return reinterpret_cast<std::uintptr_t>(data->entries);
    case 2:
        return data->allocated;
    case 3:
        return data->word3;
    case 4:
        return data->word4;
    default:
        return 0;
    }
}

MDF_Modifier* MDF_FindLinkModifier(const OBJ_GameObject* object)
{
    // Asks by index for number 0, the first link modifier. The object itself must not be null.
    return object->extended ? MDF_FindModifier(object, MDF_TYPE_LINK, 1, 0) : nullptr;
}

int MDF_CountEntryObjects(const MDF_Modifier* node)
{
    const MDF_EntryData* data = DataOf(node);
    if (!data || !data->entries)
    {
        return 0;
    }
    int count = 0;
    for (std::uint32_t i = 0; i < data->count; ++i)
    {
        count += data->entries[i].object ? 1 : 0;
    }
    return count;
}

void MDF_SetEntryCount(MDF_Modifier* node, std::int32_t count)
{
    MDF_EntryData* data = DataOf(node);
    if (!data)
    {
        return;
    }
    if (count <= 0)
    {
        // Pointer and both counts are reset together, so a later growth starts from nothing and
        // zeroes its whole array.
        MEM_Free(data->entries);
        data->entries = nullptr;
        data->count = data->allocated = 0;
        return;
    }
    // The count comes from scripts: capped, and the size computed in full width.
    if (count > MDF_MAX_ENTRIES)
    {
        count = MDF_MAX_ENTRIES;
    }
    const auto wanted = static_cast<std::uint32_t>(count);
    // The array may move here, so entry pointers taken earlier must not be used afterwards.
    data->entries = static_cast<MDF_Entry*>(
        MEM_GetDefaultAllocator()->ReallocOrThrow(data->entries, std::size_t{wanted} * sizeof(MDF_Entry)));
    if (wanted > data->allocated)
    {
        // Reallocation leaves the added tail uninitialised. Growing from 4 to 6 entries clears
        // entries 4 and 5, 192 bytes.
        std::memset(data->entries + data->allocated, 0, std::size_t{wanted - data->allocated} * sizeof(MDF_Entry));
    }
    // Updated only after the test above, which needs the old size. It also follows a shrink: going
    // from 6 to 2 and back to 4 zeroes entries 2 and 3 again.
    data->allocated = wanted;
    data->count = wanted;
}

std::uintptr_t MDF_GetDataWord4(const MDF_Modifier* node)
{
    return MDF_GetDataWord(node, 4);
}

std::uintptr_t MDF_GetDataWord3(const MDF_Modifier* node)
{
    return MDF_GetDataWord(node, 3);
}

void MDF_SetDataWord4(MDF_Modifier* node, std::uintptr_t value)
{
    if (const WordAccess* access = AccessOf(node))
    {
        // The word number is passed along so that one setter can serve both word 3 and word 4.
        access->setter(node, 4, value);
        return;
    }
    if (MDF_EntryData* data = DataOf(node))
    {
        data->word4 = value;
    }
}

void MDF_SetDataWord3(MDF_Modifier* node, std::uintptr_t value)
{
    if (const WordAccess* access = AccessOf(node))
    {
        access->setter(node, 3, value);
        return;
    }
    if (MDF_EntryData* data = DataOf(node))
    {
        data->word3 = value;
    }
}

void MDF_SetDataWordAccess(std::uint32_t type, MDF_DataWordGetter getter, MDF_DataWordSetter setter)
{
    if (type < MDF_TYPE_COUNT)
    {
        // Getter and setter belong together: the getter alone decides whether the pair is used,
        // and the setter is then called without a test. A null getter returns the type to the
        // entry layout.
        g_wordAccess[type] = {getter, setter};
    }
}
