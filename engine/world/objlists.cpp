/*
 * Loads lists and tables that refer to other items by key, then finds, extends and frees them. A
 * loader reads its item whole, allocates a zeroed record, and queues a load request with the
 * address of the slot that is to receive each keyed object or record. Records are therefore
 * returned before their pointers are filled, and a pointer may stay null. Because pending requests
 * hold slot addresses, an array gets its full size before its first request and is not moved
 * afterwards. The freeing functions also make the loader forget a record's address, and they leave
 * the game objects alone.
 */
#include "engine/world/objlists.h"

#include "engine/ai/airefpatch.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "engine/world/gameobject.h"
#include "engine/world/objgroup.h"
#include "engine/world/objload.h"
#include "engine/world/objparts.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
// Entries of key items: a key and a word that the streamed form leaves out.
std::uint32_t KeyEntrySize()
{
    // A 24-byte item holds six keys in speed mode and three otherwise.
    return LOA_IsSpeedMode() ? 4 : 8;
}

std::uint32_t ReadKeyEntry(LOA_Cursor* cursor)
{
    const std::uint32_t key = LOA_ReadInt(cursor, 0);
    // The value is dropped, but the read has to stay: in the full form it moves the cursor past
    // the word to the next key.
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    return key;
}

template <class Record> Record* NewRecord(std::size_t count = 1)
{
    return static_cast<Record*>(OBJ_AllocZeroed(sizeof(Record) * count));
}
} // namespace

void* LST_LoadKeyList(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    // The division drops a tail shorter than one entry: 20 bytes of 8-byte entries give two keys.
    const std::uint32_t count = data ? size / KeyEntrySize() : 0;
    // An empty item gives null here, whereas an empty object table or pair list still gives a
    // record.
    if (!count)
    {
        return nullptr;
    }
    LOA_Cursor cursor = LOA_MakeCursor(data, size);
    auto* list = NewRecord<LST_KeyList>();
    list->count = count;
    list->keys = NewRecord<std::uint32_t>(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        list->keys[i] = ReadKeyEntry(&cursor);
    }
    return list;
}

// Entry i of the table belongs to key i of the item. Zero keys are not squeezed out, so positions
// match the item and a lookup by index stays valid even when some objects are missing.
void* LST_LoadObjectTable(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data)
    {
        return nullptr;
    }
    const std::uint32_t count = size / KeyEntrySize();
    LOA_Cursor cursor = LOA_MakeCursor(data, size);
    auto* table = NewRecord<LST_ObjectTable>();
    table->count = count;
    table->objects = count ? NewRecord<OBJ_GameObject*>(count) : nullptr;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t key = ReadKeyEntry(&cursor);
        void** slot = reinterpret_cast<void**>(&table->objects[i]);
        LOA_AddLoadRequest(key, slot, OBJ_LoadGameObject, LOA_kReportMissingKey);
        // The same slot is also registered under its key with the AI reference patching, so both
        // calls must be given the final address inside the array.
        AI_RefPatch_Register(key, slot);
    }
    return table;
}

void* LST_LoadPair(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    // The key and the value are both present in either form, so the minimum is 8 bytes and does
    // not depend on speed mode.
    if (!data || size < 8)
    {
        return nullptr;
    }
    LOA_Cursor cursor = LOA_MakeCursor(data, size);
    const std::uint32_t key = LOA_ReadInt(&cursor, 0);
    auto* pair = NewRecord<LST_Pair>();
    pair->value = LOA_ReadInt(&cursor, 0);
    LOA_AddLoadRequest(key, reinterpret_cast<void**>(&pair->object), OBJ_LoadGameObject, LOA_kReportMissingKey);
    return pair;
}

// Builds a list without gaps: zero keys are skipped and the count covers requested pairs only.
// Keys A, 0, B give a count of 2 with A in slot 0 and B in slot 1; the third allocated slot stays
// unused.
void* LST_LoadPairList(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data)
    {
        return nullptr;
    }
    const std::uint32_t entries = size / KeyEntrySize();
    LOA_Cursor cursor = LOA_MakeCursor(data, size);
    auto* list = NewRecord<LST_PairList>();
    list->pairs = entries ? NewRecord<LST_Pair*>(entries) : nullptr;
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        const std::uint32_t key = ReadKeyEntry(&cursor);
        if (key)
        {
            // The count moves on when the request is made, not when the pair arrives, so a counted
            // slot can be null and walkers must test it.
            LOA_AddLoadRequest(key, reinterpret_cast<void**>(&list->pairs[list->count++]), LST_LoadPair,
                               LOA_kReportMissingKey);
        }
    }
    // With no usable key the array is dropped, so an empty list has a null array as well as a zero
    // count.
    if (!list->count)
    {
        MEM_Free(list->pairs);
        list->pairs = nullptr;
    }
    return list;
}

// Loads the record of a group. Its use count is not in the item and starts at zero; the member
// table comes later through its own request.
void* LST_LoadTableRef(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data || size < 8)
    {
        return nullptr;
    }
    LOA_Cursor cursor = LOA_MakeCursor(data, size);
    const std::uint32_t key = LOA_ReadInt(&cursor, 0);
    auto* record = NewRecord<LST_TableRef>();
    record->value = LOA_ReadInt(&cursor, 0);
    LOA_AddLoadRequest(key, reinterpret_cast<void**>(&record->table), LST_LoadObjectTable, LOA_kReportMissingKey);
    return record;
}

void* LST_LoadLinkTable(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data)
    {
        return nullptr;
    }
    // The whole item is checked before anything is allocated or requested.
    LOA_Cursor check = LOA_MakeCursor(data, size);
    const std::uint32_t count = LOA_ReadInt(&check, 0);
    // An entry takes at least 8 bytes, its network key and its target count. The product is made
    // in 64 bits because a count of 0x20000000 times 8 would wrap to 0 in 32 bits and pass.
    if (check.overrun || std::uint64_t{count} * 8 > LOA_BytesLeft(&check))
    {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        LOA_ReadInt(&check, 0);
        const std::uint32_t n = LOA_ReadInt(&check, 0);
        // A target is 9 bytes: a short, a 32-bit key, a byte and a short. The build loop below
        // must read exactly these fields.
        if (check.overrun || std::uint64_t{n} * LST_LINK_TARGET_SIZE > LOA_BytesLeft(&check))
        {
            return nullptr;
        }
        check.at += std::size_t{n} * LST_LINK_TARGET_SIZE;
    }

    // The second pass starts again from the first byte; the count is read once more only to step
    // over it. It needs no bounds tests, as the first pass walked the same bytes.
    LOA_Cursor cursor = LOA_MakeCursor(data, size);
    LOA_ReadInt(&cursor, 0);
    auto* table = NewRecord<LST_LinkTable>();
    table->count = count;
    table->entries = count ? NewRecord<LST_LinkEntry>(count) : nullptr;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        LST_LinkEntry& entry = table->entries[i];
        const std::uint32_t pairKey = LOA_ReadInt(&cursor, 0);
        LOA_AddLoadRequest(pairKey, reinterpret_cast<void**>(&entry.network), LST_LoadPair,
                           LOA_kReportMissingKey | LOA_kOnlyIfLoaded);
        entry.subEntryCount = LOA_ReadInt(&cursor, 0);
        entry.subEntries = entry.subEntryCount ? NewRecord<LST_LinkSubEntry>(entry.subEntryCount) : nullptr;
        for (std::uint32_t j = 0; j < entry.subEntryCount; ++j)
        {
            LST_LinkSubEntry& target = entry.subEntries[j];
            // The item holds one value for both the current and the initial state. The distance is
            // not in the item and stays zero.
            target.current = target.initial = LOA_ReadShort(&cursor, 0);
            const std::uint32_t objectKey = LOA_ReadInt(&cursor, 0);
            target.currentFlags = target.initialFlags = LOA_ReadByte(&cursor, 0);
            target.value = LOA_ReadShort(&cursor, 0);
            LOA_AddLoadRequest(objectKey, reinterpret_cast<void**>(&target.target), OBJ_LoadGameObject,
                               LOA_kReportMissingKey);
        }
    }
    return table;
}

void LST_ReadObjectTableRef(LST_TableRefField* field, LOA_Cursor* cursor)
{
    const std::uint32_t key = LOA_ReadInt(cursor, 0);
    // The field is left as it was, so the caller must have set it up beforehand. A key of 0 is not
    // treated as absent.
    if (key == 0xFFFFFFFF)
    {
        return;
    }
    field->key = key;
    LOA_AddLoadRequest(key, reinterpret_cast<void**>(&field->table), LST_LoadObjectTable,
                       LOA_kReportMissingKey | LOA_kDoNotRecord);
}

// Frees the table and its array of pointers, not the objects they point to.
void LST_FreeObjectTable(LST_ObjectTable* table)
{
    if (!table)
    {
        return;
    }
    MEM_Free(table->objects);
    LOA_ForgetAddress(table);
    MEM_Free(table);
}

void LST_FreeWithTable(LST_TableRef* record)
{
    if (!record)
    {
        return;
    }
    // The group has to be forgotten while its table still exists, because forgetting an object
    // goes through the member tables of the groups in use.
    GRP_ForgetGroup(record);
    LST_FreeObjectTable(record->table);
    LOA_ForgetAddress(record);
    MEM_Free(record);
}

void LST_FreeKeyList(LST_KeyList* list)
{
    if (!list)
    {
        return;
    }
    LOA_ForgetAddress(list);
    MEM_Free(list->keys);
    MEM_Free(list);
}

void LST_FreePairList(LST_PairList* list)
{
    if (!list)
    {
        return;
    }
    for (std::uint32_t i = 0; i < list->count; ++i)
    {
        // Slots whose pair never loaded are null. The object that a pair names is not freed with
        // it.
        if (list->pairs[i])
        {
            LOA_ForgetAddress(list->pairs[i]);
            MEM_Free(list->pairs[i]);
        }
    }
    MEM_Free(list->pairs);
    LOA_ForgetAddress(list);
    MEM_Free(list);
}

void LST_PushObject(MEM_PairArray* list, OBJ_GameObject* object)
{
    // The end is the next free entry; once it lies past the last slot the array is full and grows
    // by one.
    if (list->end > list->lastSlot)
    {
        MEM_PairArray_Resize(list, MEM_Array_Capacity(list) + 1);
    }
    // The end is read after the resize, since growing may have moved the array.
    auto* entry = static_cast<MEM_Pair*>(list->end);
    entry->ptr = object;
    entry->value = 0;
    list->end = entry + 1;
    ++list->usedCount;
}

OBJ_GameObject* LST_GetObjectAt(const LST_ObjectTable* table, std::uint32_t n)
{
    return table && n < table->count ? table->objects[n] : nullptr;
}

// Networks are compared by the address of their pair record, not by content, so the caller must
// pass the record that the loader put in the table.
LST_LinkEntry* OBJ_Links_FindEntry(const OBJ_GameObject* object, const LST_Pair* network)
{
    const LST_LinkTable* table = object && (object->identityFlags & OBJ_ID_LINK_TABLE) && object->extended
                                     ? object->extended->linkTable
                                     : nullptr;
    for (std::uint32_t i = 0; table && i < table->count; ++i)
    {
        if (table->entries[i].network == network)
        {
            return &table->entries[i];
        }
    }
    return nullptr;
}

// The first sub-entry with the target wins if an object is listed twice. A null entry or one
// without sub-entries finds nothing.
LST_LinkSubEntry* OBJ_Links_FindSubEntry(const LST_LinkEntry* entry, const OBJ_GameObject* object)
{
    for (std::uint32_t i = 0; entry && entry->subEntries && i < entry->subEntryCount; ++i)
    {
        if (entry->subEntries[i].target == object)
        {
            return &entry->subEntries[i];
        }
    }
    return nullptr;
}
