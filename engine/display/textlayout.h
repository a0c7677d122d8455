// Editing and laying out the strings of text objects: resizing in the shared letter array, setting and
// inserting text, deleting, selecting, measuring, and placing the letters in pixels.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_TextVisual;
struct DISP_TextString;
struct OBJ_GameObject;

// Cuts the count to the array and moves the following strings to follow the string's new end.
void DISP_Text_ResizeString(DISP_TextVisual* visual, std::int32_t n, std::int32_t count);
void DISP_Text_Layout(DISP_TextVisual* visual, DISP_TextString* string, std::int32_t from, std::int32_t count);

void DISP_Text_SetString(OBJ_GameObject* object, std::int32_t n, const char* text);
void DISP_Text_InsertString(OBJ_GameObject* object, std::int32_t n, std::int32_t a, const char* text);
// Decimals are taken within 0..9.
void DISP_Text_SetNumber(OBJ_GameObject* object, std::int32_t n, float value, std::int32_t decimals);
void DISP_Text_InsertNumber(OBJ_GameObject* object, std::int32_t n, std::int32_t a, float value, std::int32_t decimals);
void DISP_Text_InsertInt(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t value);
void DISP_Text_DeleteLetters(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b);

void DISP_Text_SetSelection(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b);
void DISP_Text_SelectLines(OBJ_GameObject* object, std::int32_t n, std::int32_t first, std::int32_t count);
void DISP_Text_SelectFields(OBJ_GameObject* object, std::int32_t n, std::int32_t first, std::int32_t count);
std::int32_t DISP_Text_CountLines(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b);
std::int32_t DISP_Text_CountTagged(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                                   std::int32_t tag);
std::int32_t DISP_Text_LineLength(DISP_TextVisual* visual, std::int32_t n, std::int32_t line);

void DISP_Text_SetLetterScreenPos(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                                  const MATH_Vector* position);
void DISP_Text_SetLettersSize(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                              const MATH_Vector* size);

// Smallest x and largest x + width of the line from letter `from` of the range; that largest.
std::int32_t DISP_Text_LineExtent(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b,
                                  std::int32_t* minOut, std::int32_t* maxOut, std::int32_t from);
// Pixel corners of the letters of the range (0 for an empty range).
void DISP_Text_BoundingBox(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b, MATH_Vector* minOut,
                           MATH_Vector* maxOut);
// The range's box in fractions of the view: its corners and its size.
MATH_Vector* DISP_Text_GetMinCorner(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                                    MATH_Vector* out);
MATH_Vector* DISP_Text_GetMaxCorner(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                                    MATH_Vector* out);
MATH_Vector* DISP_Text_GetSize(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                               MATH_Vector* out);

// The menus' view of a string: its first and last letter (-1 for a missing or empty string) and its screen
// box {left, top, right, bottom} in fractions of the view, placed and aligned as it is drawn.
std::int32_t DISP_Text_GetFirstLetter(DISP_TextVisual* visual, std::int32_t n);
std::int32_t DISP_Text_GetLastLetter(DISP_TextVisual* visual, std::int32_t n);
bool DISP_Text_GetScreenBox(DISP_TextVisual* visual, std::int32_t n, float* box);
