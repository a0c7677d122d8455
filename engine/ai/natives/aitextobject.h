// The text-object natives 8350-8397 and 8450-8452: strings, letters, selections, letter effects, the
// global string slots, glyph texts on geometries and the text-object table, over the display layer's text
// operations; and the five implementations that compiled scripts call directly.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

void AI_Txt_SetLetterPos(OBJ_GameObject* object, std::int32_t n, MATH_Vector p);
void AI_Txt_SetStringValue(OBJ_GameObject* object, std::int32_t n, std::int32_t v);
void AI_Txt_SetLettersValue(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b, std::int32_t v);
void AI_Txt_SetLetterRange(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b, std::int32_t f);
void AI_Txt_SetLettersAttr(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b, std::int32_t v,
                           std::int32_t mode);

extern const AI_NativeRow AI_TextObjectRows[];
extern const std::size_t AI_TextObjectRowCount;
