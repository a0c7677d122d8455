// Object lists that worlds and game objects load by key: key lists, object tables that fill in as their
// objects load, pair records, pair lists, object-table references and link tables; their loader
// callbacks and the helpers that free and walk them. Every count read from an item is checked against
// the item's bytes before anything is allocated or requested.
#pragma once

#include "engine/base/memarray.h"
#include "engine/loading/readers.h"

#include <cstdint>

struct OBJ_GameObject;

struct LST_KeyList
{
    std::uint32_t count;
    std::uint32_t* keys;
};

// The objects of a table, one entry per key of its item; entries of keys that never load stay null.
struct LST_ObjectTable
{
    std::uint32_t count;
    OBJ_GameObject** objects;
};

// A group: the table of its members, a value and its use count.
struct LST_TableRef
{
    LST_ObjectTable* table;
    std::uint32_t value;
    std::uint32_t useCount;
};

// An object and a value; a network of object links is one of these, its object the root.
struct LST_Pair
{
    OBJ_GameObject* object;
    std::uint32_t value;
};

struct LST_PairList
{
    LST_Pair** pairs;
    std::uint32_t count;
};

struct LST_LinkSubEntry
{
    std::uint16_t current;
    std::uint16_t initial;
    float distance;
    OBJ_GameObject* target;
    std::uint8_t currentFlags;
    std::uint8_t initialFlags;
    std::uint16_t value;
};

// The links of an object within one network (the network's pair record).
struct LST_LinkEntry
{
    LST_Pair* network;
    LST_LinkSubEntry* subEntries;
    std::uint32_t subEntryCount;
};

struct LST_LinkTable
{
    LST_LinkEntry* entries;
    std::uint32_t count;
};

// A 32-bit table key kept in a record, and the table loaded for it.
struct LST_TableRefField
{
    std::uint32_t key;
    LST_ObjectTable* table;
};

// Bytes of one link target in an item.
inline constexpr std::uint32_t LST_LINK_TARGET_SIZE = 9;

// Loader callbacks: the item at the position becomes a record (null for nothing).
void* LST_LoadKeyList(std::uint32_t position);
void* LST_LoadObjectTable(std::uint32_t position);
void* LST_LoadPair(std::uint32_t position);
void* LST_LoadPairList(std::uint32_t position);
void* LST_LoadTableRef(std::uint32_t position);
void* LST_LoadLinkTable(std::uint32_t position);

// Reads a table key at the cursor; unless it is 0xFFFFFFFF it is kept and its table requested.
void LST_ReadObjectTableRef(LST_TableRefField* field, LOA_Cursor* cursor);
void LST_FreeObjectTable(LST_ObjectTable* table);
void LST_FreeWithTable(LST_TableRef* record);
void LST_FreeKeyList(LST_KeyList* list);
// Frees the list, its pair records and forgets their addresses.
void LST_FreePairList(LST_PairList* list);
void LST_PushObject(MEM_PairArray* list, OBJ_GameObject* object);
// Null past the end.
OBJ_GameObject* LST_GetObjectAt(const LST_ObjectTable* table, std::uint32_t n);
// The entry of the object's link table for the network; null when it has none.
LST_LinkEntry* OBJ_Links_FindEntry(const OBJ_GameObject* object, const LST_Pair* network);
// The link of the entry whose target is the object; null when it has none.
LST_LinkSubEntry* OBJ_Links_FindSubEntry(const LST_LinkEntry* entry, const OBJ_GameObject* object);
