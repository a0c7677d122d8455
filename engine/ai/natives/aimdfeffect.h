// The modifier natives of the multi-kind effect modifiers (type 28), found by key, and of the floating
// objects (type 24).
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct MDF_EffectData;
struct OBJ_GameObject;

// The type-28 record whose key (word 188) is the key, else the last type-28 record of the object's list;
// null when the object carries none (then the natives change nothing and read 0).
MDF_EffectData* AI_Mdf_FindType28(const OBJ_GameObject* object, std::int32_t key);
// The float word of a selector: 0 to 4, 6 to 11 and 13 name words 33, 35, 164, 165, 167, 177, 170, 172,
// 171, 179, 176 and 6; any other selector writes nothing.
void AI_Mdf_SetType28Param(OBJ_GameObject* object, std::int32_t key, std::int32_t selector, float value);
// Reads what the setter writes; 5 gives 0.0, 12 word 32 over word 33 and 14 word 5 over word 6 (1.0 for
// a word 6 of 0 or less), both capped at 1.0; other selectors give 0.0.
float AI_Mdf_GetType28Param(OBJ_GameObject* object, std::int32_t key, std::int32_t selector);
// Word 36 when the flag is 0.
void AI_Mdf_SetType28Value(OBJ_GameObject* object, std::int32_t key, std::int32_t flag, std::int32_t value);
// Word 4: selectors 0, 1 and 2 give bits 0x2, 0x8 and 0x1 the value's bit 0; 3 and 4 make the word 1 for a
// value other than 0, else 4 (a burn or a fade starts or ends). The record, or null.
MDF_EffectData* AI_Mdf_SetType28Option(OBJ_GameObject* object, std::int32_t key, std::int32_t selector,
                                       std::int32_t value);
// Kind 1: the placement request becomes 1. Kind 0: selector 0 signal A := 1, 1 signal B := 1, 2 signal
// C := 1, 3 signal C := 3, 4 signal B := 4. Anything else changes nothing.
void AI_Mdf_SignalType28(OBJ_GameObject* object, std::int32_t key, std::int32_t selector);
// Word 9 when the flag is 0.
void AI_Mdf_SetType28Object(OBJ_GameObject* object, std::int32_t key, std::int32_t flag, OBJ_GameObject* value);
// The matrix of words 12 to 31 when the flag is 0: the three axis rows, the position, scale (1, 1, 1).
void AI_Mdf_SetType28Matrix(OBJ_GameObject* object, std::int32_t key, std::int32_t flag, MATH_Vector position,
                            MATH_Vector axis0, MATH_Vector axis1, MATH_Vector axis2);
// The push impulse of the object's last type-24 modifier.
void AI_Mdf_SetType24Value(OBJ_GameObject* object, std::int32_t value);

extern const AI_NativeRow AI_MdfEffectRows[];
extern const std::size_t AI_MdfEffectRowCount;
