// Effect parameters by number: kind x 1000 + n, n 0-99 floats, 100-199 integers, 200-299 vectors and
// 300-399 object words. Tables per value type and kind map each number to a field of the kind's record
// (offsetof of the declared record) or to the kind's setter; the node's kind picks the row.
#pragma once

#include <cstdint>

struct GFX_EffectList;
struct OBJ_GameObject;

enum class GFX_ValueType : std::uint8_t
{
    Float,
    Int,
    Vector,
    Object,
};

enum class GFX_EntryKind : std::uint8_t
{
    None,   // neither read nor written
    Setter, // the kind's setter, with the entry's low bits
    Int8,
    Int16,
    Int32,
    Float,
    Vector,
    // A 32-bit field holding an object's address word.
    ObjectWord,
};

struct GFX_ParamEntry
{
    GFX_EntryKind kind;
    std::uint16_t offset; // of the field, or the low bits passed to the setter
};

struct GFX_ParamRow
{
    std::int32_t first;
    std::int32_t count;
    const GFX_ParamEntry* entries;
};

// The row of a kind 0-27 for a value type; a row of count 0 for kinds without numbers of that type.
const GFX_ParamRow& GFX_GetParamRow(GFX_ValueType type, int kind);
// The bytes an entry's field covers (0 for setter and none entries).
std::uint32_t GFX_EntryWidth(GFX_EntryKind kind);

float GFX_GetEffectFloatParam(GFX_EffectList* list, std::int32_t id, std::int32_t number);
void GFX_SetEffectFloatParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, float value);
std::int32_t GFX_GetEffectIntParam(GFX_EffectList* list, std::int32_t id, std::int32_t number);
void GFX_SetEffectIntParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, std::int32_t value);
// The address of the vector inside the kind data; null when out of range or a setter.
float* GFX_GetEffectVectorParam(GFX_EffectList* list, std::int32_t id, std::int32_t number);
void GFX_SetEffectVectorParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, const float* value);
// Stores the object's 32-bit address word (0 for null).
void GFX_SetEffectObjectParam(GFX_EffectList* list, std::int32_t id, std::int32_t number,
                              OBJ_GameObject* object);
std::int32_t GFX_Kind1Query(std::int32_t number, std::int32_t a, std::int32_t b, std::int32_t c);
