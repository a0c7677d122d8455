// The saved record of an object's state under its owner key: what every saving model's fn_Mem_Save and
// fn_Mem_Load pack through. The record natives work on the current instance, so these run inside the
// model's procedure frame.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>
#include <span>

namespace scripts::objects
{

// What a record holds besides its words: its int value and its first vector, each when stored.
struct SavedState
{
    bool hasValue = false;
    std::int32_t value = 0;
    bool hasVector = false;
    MATH_Vector vector{};
    // A new record is attached in its extended form even when this save stores no vector.
    bool extended = false;
};

enum class LoadResult : std::uint8_t
{
    NoOwner,  // the owner key is -1: the text went to the diagnostic hook
    NoRecord, // first time in the level
    Empty,    // a record with neither value nor vector: nothing is restored
    Restored,
};

// Finds the owner's record or attaches one (extended when a vector is stored), then stores what the
// state holds; an owner of -1 passes the model's text to the hook and saves nothing.
void SaveRecord(std::int32_t owner, const char* noOwnerText, const SavedState& state);
// Reads the owner's record into the state (only the parts the record holds).
LoadResult LoadRecord(std::int32_t owner, const char* noOwnerText, SavedState* state);
// The record's int value alone: saved, and read back when the record holds one (out unchanged else).
void SaveValue(std::int32_t owner, const char* noOwnerText, std::int32_t value);
bool LoadValue(std::int32_t owner, const char* noOwnerText, std::int32_t* value);
// The words of the owner's extended record (found or attached), from word 0 on; the owner is set.
void SaveWords(std::int32_t owner, std::span<const std::int32_t> words);
// The words of the owner's record into out, false (out unchanged) when it has none.
bool LoadWords(std::int32_t owner, std::span<std::int32_t> words);
// Whether the owner is set and a record exists for it.
bool HasRecord(std::int32_t owner);
// Reports an owner key that is not the object's own key (the record would follow another object).
void CheckOwnerKey(std::int32_t owner, const char* text);

} // namespace scripts::objects
