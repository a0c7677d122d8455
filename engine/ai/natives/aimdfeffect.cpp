/*
 * Lets scripts read and change modifiers already attached to an object. The type-28 natives first
 * find a record through AI_Mdf_FindType28, then read or write its numbered 32-bit words with
 * MDF_Effect_GetWord and MDF_Effect_SetWord, floats passing as raw bits. They only leave values in
 * the record, such as requests and signals; no effect is run here. The type-24 native walks the
 * same list itself and sets a struct field.
 */
#include "engine/ai/natives/aimdfeffect.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/base/matrix.h"
#include "engine/modifiers/effectmdf.h"
#include "engine/modifiers/floatmdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace
{
// The word of each parameter selector; -1 for the selectors that name none.
constexpr int kParamWords[] = {33, 35, 164, 165, 167, -1, 177, 170, 172, 171, 179, 176, -1, 6};
constexpr int kSignalA = 5;
constexpr int kSignalB = 163;
constexpr int kSignalC = 178;
constexpr int kRequest = 4;
constexpr int kValueWord = 36;
constexpr int kObjectWord = 9;
constexpr int kMatrixWord = 12;

// Gives -1 both for a selector outside the table and for its gaps, so callers need the single test
// word >= 0 before they touch a record.
int ParamWord(std::int32_t selector)
{
    return selector >= 0 && selector < static_cast<std::int32_t>(std::size(kParamWords)) ? kParamWords[selector] : -1;
}

float FloatWord(const MDF_EffectData* data, int word)
{
    return std::bit_cast<float>(MDF_Effect_GetWord(data, word));
}

// A part that has run, capped at 1.0. A quotient that is not a number (0 over 0) gives 0.0: nothing of
// the effect has run, and a NaN would reach the scripts' comparisons.
float Part(float done, float whole)
{
    const float q = done / whole;
    return q != q ? 0.0f : q > 1.0f ? 1.0f : q;
}

// The object's modifier list, walked once by the lookups that want the last of a type.
MDF_Modifier* ModifiersOf(const OBJ_GameObject* object)
{
    return object && object->extended ? object->extended->modifiers : nullptr;
}

// A void form for the native table, which leaves out the record pointer that
// AI_Mdf_SetType28Option returns to C++ callers.
void SetOption(OBJ_GameObject* object, std::int32_t key, std::int32_t selector, std::int32_t value)
{
    AI_Mdf_SetType28Option(object, key, selector, value);
}
} // namespace

// Remembers each type-28 record it passes, so a failed key search ends with the last one. With
// keys 3, 7, 5 in the list, key 7 stops at the second record and key 9 gives the third. A caller
// that needs an exact match must compare the key itself.
MDF_EffectData* AI_Mdf_FindType28(const OBJ_GameObject* object, std::int32_t key)
{
    MDF_EffectData* last = nullptr;
    for (MDF_Modifier* m = ModifiersOf(object); m; m = m->next)
    {
        if (m->type->id != MDF_TYPE_EFFECT || !m->data)
        {
            continue;
        }
        last = static_cast<MDF_EffectData*>(m->data);
        if (last->key == key)
        {
            return last;
        }
    }
    return last;
}

void AI_Mdf_SetType28Param(OBJ_GameObject* object, std::int32_t key, std::int32_t selector, float value)
{
    MDF_EffectData* data = AI_Mdf_FindType28(object, key);
    const int word = ParamWord(selector);
    if (data && word >= 0)
    {
        MDF_Effect_SetWord(data, word, std::bit_cast<std::uint32_t>(value));
    }
}

float AI_Mdf_GetType28Param(OBJ_GameObject* object, std::int32_t key, std::int32_t selector)
{
    const MDF_EffectData* data = AI_Mdf_FindType28(object, key);
    if (!data)
    {
        return 0.0f;
    }
    // Selectors 12 and 14 are computed from two words and have no entry in the table, so they can
    // be read but not set.
    switch (selector)
    {
    case 12:
        return Part(FloatWord(data, 32), FloatWord(data, 33));
    case 14:
    {
        const float duration = FloatWord(data, 6);
        // A duration of 0 or less counts as finished and is answered before the division.
        // Otherwise word 5 at 1.5 and word 6 at 6.0 give 0.25.
        return duration <= 0.0f ? 1.0f : Part(FloatWord(data, 5), duration);
    }
    default:
    {
        const int word = ParamWord(selector);
        return word >= 0 ? FloatWord(data, word) : 0.0f;
    }
    }
}

void AI_Mdf_SetType28Value(OBJ_GameObject* object, std::int32_t key, std::int32_t flag, std::int32_t value)
{
    MDF_EffectData* data = AI_Mdf_FindType28(object, key);
    if (data && flag == 0)
    {
        MDF_Effect_SetWord(data, kValueWord, static_cast<std::uint32_t>(value));
    }
}

MDF_EffectData* AI_Mdf_SetType28Option(OBJ_GameObject* object, std::int32_t key, std::int32_t selector,
                                       std::int32_t value)
{
    MDF_EffectData* data = AI_Mdf_FindType28(object, key);
    if (!data)
    {
        return nullptr;
    }
    static constexpr std::uint32_t kBits[] = {0x2, 0x8, 0x1};
    std::uint32_t word = MDF_Effect_GetWord(data, kRequest);
    if (selector >= 0 && selector <= 2)
    {
        // Changes one bit and keeps the rest: word 0x4 with selector 1 and value 3 becomes 0xC.
        // Only bit 0 of the value counts, so a value of 2 clears the bit.
        word = (word & ~kBits[selector]) | ((value & 1) ? kBits[selector] : 0);
    }
    else if (selector == 3 || selector == 4)
    {
        // Replaces the whole word, so bits set earlier through selectors 0 to 2 are lost.
        word = value != 0 ? MDF_EFFECT_START : MDF_EFFECT_ENDING;
    }
    else
    {
        return data;
    }
    MDF_Effect_SetWord(data, kRequest, word);
    return data;
}

void AI_Mdf_SignalType28(OBJ_GameObject* object, std::int32_t key, std::int32_t selector)
{
    MDF_EffectData* data = AI_Mdf_FindType28(object, key);
    if (!data)
    {
        return;
    }
    // This kind ignores the selector, and writing 1 replaces the other bits of the request word.
    if (data->kind == MDF_EFFECT_PLACE)
    {
        MDF_Effect_SetWord(data, kRequest, 1);
        return;
    }
    struct Signal
    {
        int word;
        std::uint32_t value;
    };
    // Indexed by selector. Signals B and C each serve two selectors and differ only in the value,
    // so a later signal overwrites an earlier one in the same word.
    static constexpr Signal kSignals[] = {{kSignalA, 1}, {kSignalB, 1}, {kSignalC, 1}, {kSignalC, 3}, {kSignalB, 4}};
    if (data->kind == MDF_EFFECT_SCRIPT && selector >= 0 && selector < static_cast<std::int32_t>(std::size(kSignals)))
    {
        MDF_Effect_SetWord(data, kSignals[selector].word, kSignals[selector].value);
    }
}

void AI_Mdf_SetType28Object(OBJ_GameObject* object, std::int32_t key, std::int32_t flag, OBJ_GameObject* value)
{
    MDF_EffectData* data = AI_Mdf_FindType28(object, key);
    if (data && flag == 0)
    {
        // Stores the pointer as a 32-bit word; no reference to the object is taken here.
        MDF_Effect_SetWord(data, kObjectWord, ADDR32_FromPtr(value));
    }
}

void AI_Mdf_SetType28Matrix(OBJ_GameObject* object, std::int32_t key, std::int32_t flag, MATH_Vector position,
                            MATH_Vector axis0, MATH_Vector axis1, MATH_Vector axis2)
{
    MDF_EffectData* data = AI_Mdf_FindType28(object, key);
    if (!data || flag != 0)
    {
        return;
    }
    MATH_Matrix matrix{};
    MATH_MatrixSet(&matrix, &axis0, &axis1, &axis2, &position, &MATH_UnitScale, 6);
    // The record is written a word at a time, so the matrix is copied into words first; memcpy
    // does this without breaking the aliasing rules. The loop covers the full size of MATH_Matrix,
    // so a larger matrix would run into the words after 31, which hold other values.
    std::uint32_t words[sizeof matrix / 4];
    std::memcpy(words, &matrix, sizeof matrix);
    for (int i = 0; i < static_cast<int>(std::size(words)); ++i)
    {
        MDF_Effect_SetWord(data, kMatrixWord + i, words[i]);
    }
}

void AI_Mdf_SetType24Value(OBJ_GameObject* object, std::int32_t value)
{
    MDF_FloatData* last = nullptr;
    // There is no key to match, so the walk goes to the end of the list and the last record with
    // data wins.
    for (MDF_Modifier* m = ModifiersOf(object); m; m = m->next)
    {
        if (m->type->id == MDF_TYPE_FLOAT && m->data)
        {
            last = static_cast<MDF_FloatData*>(m->data);
        }
    }
    if (last)
    {
        last->pushImpulse = value;
    }
}

const AI_NativeRow AI_MdfEffectRows[] = {
    {15741, AI_Obj_Native<AI_Mdf_SetType28Param>},  {15761, AI_Obj_Native<AI_Mdf_GetType28Param>},
    {15742, AI_Obj_Native<AI_Mdf_SetType28Value>},  {15743, AI_Obj_Native<SetOption>},
    {15744, AI_Obj_Native<AI_Mdf_SignalType28>},    {15745, AI_Obj_Native<AI_Mdf_SetType28Object>},
    {15762, AI_Obj_Native<AI_Mdf_SetType28Matrix>}, {15872, AI_Obj_Native<AI_Mdf_SetType24Value>},
};
const std::size_t AI_MdfEffectRowCount = sizeof AI_MdfEffectRows / sizeof AI_MdfEffectRows[0];
