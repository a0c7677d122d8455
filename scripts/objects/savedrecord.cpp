/*
 * Saves and restores an object's state through a record found under its owner key.
 * AI_InstRec_Find, or an attach call when there is no record yet, has to come first, because the
 * later value, vector and word calls take no owner. SaveValue and LoadValue wrap the general
 * SaveRecord and LoadRecord, while the word functions reach the record directly and leave the
 * check for an unset owner to the caller.
 */
#include "scripts/objects/savedrecord.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/airecord.h"
#include "scripts/kit/diag.h"
#include "scripts/objects/protocol.h"

namespace scripts::objects
{
namespace
{
// The record's flags for a stored int value and a stored vector.
constexpr std::int32_t kHoldsValue = 32;
constexpr std::int32_t kHoldsVector = 8;
} // namespace

void SaveRecord(std::int32_t owner, const char* noOwnerText, const SavedState& state)
{
    if (owner == kNone)
    {
        Diag_Hook(noOwnerText);
        return;
    }
    if (!AI_InstRec_Find(owner))
    {
        // The form is chosen only when a record is first attached; one that was found is not
        // attached again.
        if (state.hasVector || state.extended)
        {
            AI_InstRec_AttachExtended(owner);
        }
        else
        {
            AI_InstRec_Attach(owner);
        }
    }
    if (state.hasValue)
    {
        AI_InstRec_SetValue(state.value);
    }
    if (state.hasVector)
    {
        AI_InstRec_SetVector(state.vector);
    }
}

LoadResult LoadRecord(std::int32_t owner, const char* noOwnerText, SavedState* state)
{
    if (owner == kNone)
    {
        Diag_Hook(noOwnerText);
        return LoadResult::NoOwner;
    }
    if (!AI_InstRec_Find(owner))
    {
        return LoadResult::NoRecord;
    }
    // The flag is set before the value is read, so a part the record lacks keeps the state's
    // previous value, with its flag false.
    state->hasValue = AI_InstRec_TestFlags(kHoldsValue) != 0;
    if (state->hasValue)
    {
        state->value = AI_InstRec_GetValue();
    }
    state->hasVector = AI_InstRec_TestFlags(kHoldsVector) != 0;
    if (state->hasVector)
    {
        AI_InstRec_GetVector(&state->vector);
    }
    return state->hasValue || state->hasVector ? LoadResult::Restored : LoadResult::Empty;
}

void SaveValue(std::int32_t owner, const char* noOwnerText, std::int32_t value)
{
    SavedState state;
    state.hasValue = true;
    state.value = value;
    SaveRecord(owner, noOwnerText, state);
}

bool LoadValue(std::int32_t owner, const char* noOwnerText, std::int32_t* value)
{
    SavedState state;
    // Restored can also mean that just a vector was found, so the value flag is tested too.
    if (LoadRecord(owner, noOwnerText, &state) != LoadResult::Restored || !state.hasValue)
    {
        return false;
    }
    *value = state.value;
    return true;
}

void SaveWords(std::int32_t owner, std::span<const std::int32_t> words)
{
    if (!AI_InstRec_Find(owner))
    {
        AI_InstRec_AttachExtended(owner);
    }
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        AI_InstRec_SetWord(static_cast<int>(i), words[i]);
    }
}

bool LoadWords(std::int32_t owner, std::span<std::int32_t> words)
{
    if (!AI_InstRec_Find(owner))
    {
        return false;
    }
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        words[i] = AI_InstRec_GetWord(static_cast<int>(i));
    }
    return true;
}

bool HasRecord(std::int32_t owner)
{
    // The test for an unset owner comes first so that Find is not called with it.
    return owner != kNone && AI_InstRec_Find(owner) != 0;
}

void CheckOwnerKey(std::int32_t owner, const char* text)
{
    if (owner != AI_Obj_GetKey(AI_CurObject))
    {
        Diag_Hook(text);
    }
}

} // namespace scripts::objects
