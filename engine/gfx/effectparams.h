// Effect parameters by number: kind x 1000 + n, n 0-99 floats, 100-199 integers, 200-299 vectors and
// 300-399 object words. Tables per value type and kind map each number to a field of the kind's record
// (offsetof of the declared record) or to the kind's setter; the node's kind picks the row.
#pragma once

#include "engine/gfx/effect.h"

#include <cstdint>
#include <cstring>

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

// The rows of each value type by kind, read by the inline lookups below.
extern const GFX_ParamRow GFX_FloatRows[GFX_KIND_COUNT];
extern const GFX_ParamRow GFX_IntRows[GFX_KIND_COUNT];
extern const GFX_ParamRow GFX_VectorRows[GFX_KIND_COUNT];
extern const GFX_ParamRow GFX_ObjectRows[GFX_KIND_COUNT];

// The rows of a value type, indexed by kind 0-27.
inline const GFX_ParamRow* GFX_RowsOf(GFX_ValueType type)
{
    switch (type)
    {
    case GFX_ValueType::Float:
        return GFX_FloatRows;
    case GFX_ValueType::Int:
        return GFX_IntRows;
    case GFX_ValueType::Vector:
        return GFX_VectorRows;
    default:
        return GFX_ObjectRows;
    }
}
// The row of a kind 0-27 for a value type; a row of count 0 for kinds without numbers of that type.
const GFX_ParamRow& GFX_GetParamRow(GFX_ValueType type, int kind);
// The bytes an entry's field covers (0 for setter and none entries).
std::uint32_t GFX_EntryWidth(GFX_EntryKind kind);

// The entry that the number addresses for the effect's kind; kind None when the effect has no data or
// the number is out of its row.
inline GFX_ParamEntry GFX_ParamEntryOf(const GFX_Effect* effect, GFX_ValueType type, std::int32_t number)
{
    if (!effect->data)
    {
        return {GFX_EntryKind::None, 0};
    }
    // A node's kind is always 0-27: create refuses any other.
    const GFX_ParamRow& row = GFX_RowsOf(type)[effect->kind];
    // One unsigned compare covers numbers below and above the row.
    const std::uint32_t index = static_cast<std::uint32_t>(number) - static_cast<std::uint32_t>(row.first);
    return index < static_cast<std::uint32_t>(row.count) ? row.entries[index] : GFX_ParamEntry{GFX_EntryKind::None, 0};
}

// The writes by number to one effect. Inline, like the current-effect lookup, because scripts write to
// the effect they just made several times in a row.
inline void GFX_WriteFloatParam(GFX_Effect* effect, std::int32_t number, float value)
{
    const GFX_ParamEntry entry = GFX_ParamEntryOf(effect, GFX_ValueType::Float, number);
    if (entry.kind == GFX_EntryKind::Float)
    {
        std::memcpy(static_cast<std::uint8_t*>(effect->data) + entry.offset, &value, sizeof value);
    }
    else if (entry.kind == GFX_EntryKind::Setter && GFX_KindTable[effect->kind].setFloat)
    {
        GFX_KindTable[effect->kind].setFloat(effect->data, number, entry.offset, value);
    }
}

// Narrow fields take the low bytes of the value, little-endian.
inline void GFX_WriteIntParam(GFX_Effect* effect, std::int32_t number, std::int32_t value)
{
    const GFX_ParamEntry entry = GFX_ParamEntryOf(effect, GFX_ValueType::Int, number);
    std::uint8_t* field = static_cast<std::uint8_t*>(effect->data) + entry.offset;
    switch (entry.kind)
    {
    case GFX_EntryKind::Int8:
    {
        const auto low = static_cast<std::uint8_t>(value);
        std::memcpy(field, &low, sizeof low);
        break;
    }
    case GFX_EntryKind::Int16:
    {
        const auto low = static_cast<std::uint16_t>(value);
        std::memcpy(field, &low, sizeof low);
        break;
    }
    case GFX_EntryKind::Int32:
        std::memcpy(field, &value, sizeof value);
        break;
    case GFX_EntryKind::Setter:
        if (GFX_KindTable[effect->kind].setInt)
        {
            GFX_KindTable[effect->kind].setInt(effect->data, number, entry.offset, value);
        }
        break;
    default:
        break;
    }
}

// The writes by id to an effect other than the current one: a walk, out of line, that makes the node
// found current.
void GFX_SetEffectFloatParamByWalk(GFX_EffectList* list, std::int32_t id, std::int32_t number, float value);
void GFX_SetEffectIntParamByWalk(GFX_EffectList* list, std::int32_t id, std::int32_t number, std::int32_t value);

float GFX_GetEffectFloatParam(GFX_EffectList* list, std::int32_t id, std::int32_t number);
inline void GFX_SetEffectFloatParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, float value)
{
    if (GFX_Effect* effect = GFX_CurrentEffectFor(list, id))
    {
        GFX_WriteFloatParam(effect, number, value);
        return;
    }
    GFX_SetEffectFloatParamByWalk(list, id, number, value);
}
std::int32_t GFX_GetEffectIntParam(GFX_EffectList* list, std::int32_t id, std::int32_t number);
inline void GFX_SetEffectIntParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, std::int32_t value)
{
    if (GFX_Effect* effect = GFX_CurrentEffectFor(list, id))
    {
        GFX_WriteIntParam(effect, number, value);
        return;
    }
    GFX_SetEffectIntParamByWalk(list, id, number, value);
}
// The address of the vector inside the kind data; null when out of range or a setter.
float* GFX_GetEffectVectorParam(GFX_EffectList* list, std::int32_t id, std::int32_t number);
void GFX_SetEffectVectorParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, const float* value);
// Stores the object's 32-bit address word (0 for null).
void GFX_SetEffectObjectParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, OBJ_GameObject* object);
std::int32_t GFX_Kind1Query(std::int32_t number, std::int32_t a, std::int32_t b, std::int32_t c);
