/*
 * Lets scripts change one sprite field of an object in place. Each setter looks the record up by
 * key through AI_Mdf_FindType23, checks its bit or selector against a range, writes one member and
 * returns the record, or null when none was found. The table rows wrap the setters in Set, which
 * drops that result. No state is kept between calls.
 */
#include "engine/ai/natives/aimdfsprite.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/spritefield.h"
#include "engine/world/gameobject.h"

namespace
{
constexpr std::int32_t kFlagBits = 12;
constexpr std::int32_t kValues = 6;

// The handlers push nothing: the record the entry points give is for compiled callers.
template <auto Setter, typename... A> void Set(OBJ_GameObject* object, std::int32_t key, A... args)
{
    Setter(object, key, args...);
}
} // namespace

MDF_SpriteFieldData* AI_Mdf_FindType23(const OBJ_GameObject* object, std::int32_t key)
{
    if (!object || !(object->identityFlags & OBJ_ID_EXTENDED_DATA) || !object->extended)
    {
        return nullptr;
    }
    const MDF_Modifier* m = MDF_FindModifier(object, MDF_TYPE_SPRITE_FIELD, 0, key);
    return m ? static_cast<MDF_SpriteFieldData*>(m->data) : nullptr;
}

MDF_SpriteFieldData* AI_Mdf_SetType23Flag(OBJ_GameObject* object, std::int32_t key, std::int32_t bit,
                                          std::int32_t value)
{
    MDF_SpriteFieldData* data = AI_Mdf_FindType23(object, key);
    // The range test comes before the shift, since shifting by a negative count or by 32 and more
    // is undefined.
    if (data && bit >= 0 && bit < kFlagBits)
    {
        const std::uint32_t mask = 1u << bit;
        // Only the lowest bit of value counts: for bit 3 the mask is 8, a value of 1 or 3 sets it,
        // and 0 or 2 clears it.
        data->flags = (value & 1) ? data->flags | mask : data->flags & ~mask;
    }
    return data;
}

MDF_SpriteFieldData* AI_Mdf_SetType23Param(OBJ_GameObject* object, std::int32_t key, std::int32_t selector, float value)
{
    MDF_SpriteFieldData* data = AI_Mdf_FindType23(object, key);
    if (data && selector >= 0 && selector < MDF_SFP_COUNT)
    {
        data->params[selector] = value;
    }
    return data;
}

MDF_SpriteFieldData* AI_Mdf_SetType23Value(OBJ_GameObject* object, std::int32_t key, std::int32_t selector,
                                           std::int32_t value)
{
    MDF_SpriteFieldData* data = AI_Mdf_FindType23(object, key);
    if (!data || selector < 0 || selector >= kValues)
    {
        return data;
    }
    // The bits are kept as they are: a script's -1 becomes 0xFFFFFFFF.
    const auto word = static_cast<std::uint32_t>(value);
    switch (selector)
    {
    case 0:
        data->rootColour = word;
        break;
    case 1:
        data->tipColour = word;
        break;
    case 2:
        data->baseColour = word;
        break;
    case 3:
        data->mode = word;
        break;
    case 4:
        data->countA = value;
        break;
    // Only selector 5 gets here, because the range test turned the others away; if kValues grows
    // without a new case, the added selector writes countB.
    default:
        data->countB = value;
        break;
    }
    return data;
}

const AI_NativeRow AI_MdfSpriteRows[] = {
    {15735, AI_Obj_Native<Set<AI_Mdf_SetType23Flag, std::int32_t, std::int32_t>>},
    {15736, AI_Obj_Native<Set<AI_Mdf_SetType23Param, std::int32_t, float>>},
    {15737, AI_Obj_Native<Set<AI_Mdf_SetType23Value, std::int32_t, std::int32_t>>},
};
const std::size_t AI_MdfSpriteRowCount = sizeof AI_MdfSpriteRows / sizeof AI_MdfSpriteRows[0];
