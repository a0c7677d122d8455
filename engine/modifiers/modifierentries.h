// The modifier data that natives read and write: the entry arrays of a modifier ({matrix, value, object}
// entries), its data words and the link modifier of an object.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct MDF_Modifier;
struct OBJ_GameObject;

struct MDF_Entry
{
    MATH_Matrix matrix;
    std::uint32_t value;
    OBJ_GameObject* object;
};
static_assert(sizeof(MDF_Entry) == 96);

// The data record of a modifier with entries: words 0 to 4 as the natives number them.
struct MDF_EntryData
{
    std::uint32_t count;     // word 0
    MDF_Entry* entries;      // word 1
    std::uint32_t allocated; // word 2
    std::uintptr_t word3;
    std::uintptr_t word4;
    // The five object references of a link modifier (type 31).
    OBJ_GameObject* references[5];
};

inline constexpr int MDF_TYPE_LINK = 31;
// The most entries a script may ask for.
inline constexpr std::int32_t MDF_MAX_ENTRIES = 65536;

void MDF_SetEntryMatrix(MDF_Modifier* node, int index, const MATH_Vector* position, const MATH_Vector* axisX,
                        const MATH_Vector* axisY, const MATH_Vector* axisZ);
void MDF_SetEntryValue(MDF_Modifier* node, int index, std::int32_t value);
std::uint32_t MDF_GetEntryValue(const MDF_Modifier* node, int index);
void MDF_SetEntryObject(MDF_Modifier* node, int index, OBJ_GameObject* object);
OBJ_GameObject* MDF_GetEntryObject(const MDF_Modifier* node, int index);
// Word n (0 to 4) of the data, 0 outside that range or without data.
std::uintptr_t MDF_GetDataWord(const MDF_Modifier* node, int n);
MDF_Modifier* MDF_FindLinkModifier(const OBJ_GameObject* object);
int MDF_CountEntryObjects(const MDF_Modifier* node);
// Resizes the entry array to count entries (new ones zeroed); 0 or less frees it.
void MDF_SetEntryCount(MDF_Modifier* node, std::int32_t count);
std::uintptr_t MDF_GetDataWord4(const MDF_Modifier* node);
std::uintptr_t MDF_GetDataWord3(const MDF_Modifier* node);
void MDF_SetDataWord4(MDF_Modifier* node, std::uintptr_t value);
void MDF_SetDataWord3(MDF_Modifier* node, std::uintptr_t value);
// Types whose records are not entry records name their own words: the data-word calls above go through
// the accessors a type installs when it registers.
using MDF_DataWordGetter = std::uintptr_t (*)(const MDF_Modifier* node, int n);
using MDF_DataWordSetter = void (*)(MDF_Modifier* node, int n, std::uintptr_t value);
void MDF_SetDataWordAccess(std::uint32_t type, MDF_DataWordGetter getter, MDF_DataWordSetter setter);
