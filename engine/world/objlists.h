// stand-in: object lists, key lists and link tables (their loaders) are not built yet; the records that
// groups and link tables use are here.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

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

struct LST_LinkEntry
{
    void* network;
    LST_LinkSubEntry* subEntries;
    std::uint32_t subEntryCount;
};

struct LST_LinkTable
{
    LST_LinkEntry* entries;
    std::uint32_t count;
};
