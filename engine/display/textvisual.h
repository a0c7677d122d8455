// Text objects (graphic type 10): up to 64 strings of screen text per object, each a run of letters in
// one shared letter array, set from text with an escape language, laid out in pixels and edited letter
// by letter. Letter ranges are (string, start, count) resolved with DISP_Text_ResolveStart/Count.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/gobjtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct TEX_Font;

inline constexpr int DISP_TEXT_STRINGS = 64;
inline constexpr int DISP_TEXT_EFFECTS = 32;
inline constexpr int DISP_TEXT_SLOTS = 8;
inline constexpr int DISP_TEXT_SLOT_SIZE = 32;
inline constexpr int DISP_TEXT_MAX_OBJECTS = 64;
// firstLetter is 16 bits wide: a larger array could not be addressed.
inline constexpr std::uint32_t DISP_TEXT_MAX_LETTERS = 65535;

// String flags.
inline constexpr std::uint32_t DISP_TS_ALIGN_H = 0x3;
inline constexpr std::uint32_t DISP_TS_CENTRE = 0x1;
inline constexpr std::uint32_t DISP_TS_RIGHT = 0x2;
inline constexpr std::uint32_t DISP_TS_ALIGN_V = 0xC;
inline constexpr std::uint32_t DISP_TS_MIDDLE = 0x4;
inline constexpr std::uint32_t DISP_TS_BOTTOM = 0x8;
inline constexpr std::uint32_t DISP_TS_FONT_METRICS = 0x10;
inline constexpr std::uint32_t DISP_TS_FIT_BOX = 0x20;
inline constexpr std::uint32_t DISP_TS_BOX = 0x100;
inline constexpr std::uint32_t DISP_TS_NO_LAYOUT = 0x200;
inline constexpr std::uint32_t DISP_TS_HIDDEN = 0x400;
inline constexpr std::uint32_t DISP_TS_EFFECTS_SUSPENDED = 0x800;

// Letter code bits.
inline constexpr std::uint32_t DISP_TL_CHAR = 0xFF;
inline constexpr std::uint32_t DISP_TL_FONT = 0xFF00;
inline constexpr std::uint32_t DISP_TL_TAG = 0xF0000;
inline constexpr std::uint32_t DISP_TL_LINE_END = 0x400000;
inline constexpr std::uint32_t DISP_TL_SHIFT_X4 = 0x1000000;
inline constexpr std::uint32_t DISP_TL_SHIFT_Y4 = 0x2000000;
inline constexpr std::uint32_t DISP_TL_SHIFT_X2 = 0x4000000;
inline constexpr std::uint32_t DISP_TL_SHIFT_Y2 = 0x8000000;
inline constexpr std::uint32_t DISP_TL_HANGING = 0x10000000;
inline constexpr std::uint32_t DISP_TL_ABSOLUTE = 0x20000000;
inline constexpr int DISP_TEXT_FIELD_TAG = 15;

struct DISP_TextLetter
{
    std::uint32_t code;
    std::int16_t x, y;
    std::int16_t width, height;
    std::uint32_t colour;
};

struct DISP_TextString
{
    std::uint32_t sflags;
    std::uint16_t firstLetter;
    std::uint16_t letterCount;
    std::int16_t selStart;
    std::int16_t selLength;
    MATH_Vector position;
    std::uint16_t boxGlyph;
    float boxMinX, boxMaxX, boxMinY, boxMaxY;
    float boxMargin;
    std::uint32_t boxColours[4];
};

// Kind (bits 0-7), option byte (16-23), blink phase (bit 24); key; string; start; count; five parameters
// held as floats or packed colours.
struct DISP_LetterEffect
{
    std::uint32_t kind;
    std::uint32_t key;
    std::int32_t string;
    std::int32_t start;
    std::int32_t count;
    std::uint32_t p[5];
};

struct DISP_TextVisual
{
    DISP_GraphicObject header;
    std::uint32_t letterCapacity;
    std::uint8_t stringCount;
    std::uint8_t effectCapacity;
    std::uint8_t effectCount;
    std::int16_t fontIndex;
    std::uint32_t frameStamp;
    std::uint16_t viewWidth, viewHeight;
    DISP_TextLetter* letters;
    DISP_TextString* strings;
    DISP_LetterEffect effects[DISP_TEXT_EFFECTS];
    TEX_Font* font;
    // Per letter of the array, the quad the last drawing wrote for it (-1: none); quadLimit letters fit.
    std::int32_t* quadNumbers;
    std::int32_t quadLimit;
    // Quads emitted by the last drawing.
    std::int32_t quadCount;
};

// Type registration and the module's end.
void DISP_Text_RegisterType();
void DISP_Text_Shutdown();
// The object that draws the texts' geometry with their materials; null before registration.
OBJ_GameObject* DISP_Text_HostObject();

DISP_TextVisual* DISP_Text_Create();
DISP_GraphicObject* DISP_Text_Load(DISP_GraphicObject* header, LOA_Cursor* cursor, WOR_World* world,
                                   std::uint32_t version);
void DISP_Text_Release(DISP_GraphicObject* visual);
// Empties the strings and the effects; 0.
std::int32_t DISP_Text_Reset(DISP_TextVisual* visual);
void DISP_Text_ClearStrings(OBJ_GameObject* object);
// Gives the visual a zero-filled array of that many letters (capped at DISP_TEXT_MAX_LETTERS).
void DISP_Text_AllocLetters(DISP_TextVisual* visual, std::uint32_t capacity);

DISP_TextVisual* DISP_ObjGetTextVisual(const OBJ_GameObject* object);
// Null for a number outside 0..63 or a visual without letters.
DISP_TextString* DISP_Text_GetString(DISP_TextVisual* visual, std::int32_t n);
std::int32_t DISP_Text_GetLetterCount(DISP_TextVisual* visual, std::int32_t n);
MATH_Vector* DISP_Text_GetStringPosition(DISP_TextVisual* visual, std::int32_t n);
void DISP_Text_SetStringValue(DISP_TextVisual* visual, std::int32_t n, std::uint32_t value);
std::uint32_t DISP_Text_GetStringValue(DISP_TextVisual* visual, std::int32_t n);
void DISP_Text_SetLetterPos(DISP_TextVisual* visual, std::int32_t n, const MATH_Vector* position);

// Letter ranges: the start letter and the count (from that start), both within the string.
std::int32_t DISP_Text_ResolveStart(const DISP_TextVisual* visual, const DISP_TextString* string, std::int32_t a);
std::int32_t DISP_Text_ResolveCount(const DISP_TextVisual* visual, const DISP_TextString* string, std::int32_t start,
                                    std::int32_t b);
// The letter array index of the first letter of a resolved range; false when the range is empty.
bool DISP_Text_ResolveRange(const DISP_TextVisual* visual, const DISP_TextString* string, std::int32_t a,
                            std::int32_t b, std::int32_t* start, std::int32_t* count);

void DISP_Text_SetBoxGlyph(OBJ_GameObject* object, std::int32_t n, std::int32_t font, std::int32_t character);
void DISP_Text_SetBox(OBJ_GameObject* object, std::int32_t n, const float* min, const float* max);
void DISP_Text_SetBoxMargin(OBJ_GameObject* object, std::int32_t n, float value);
void DISP_Text_SetBoxColour(OBJ_GameObject* object, std::int32_t n, std::uint32_t colour);
void DISP_Text_SetBoxColours(OBJ_GameObject* object, std::int32_t n, const std::uint32_t* colours);

std::uint32_t DISP_Text_GetLetterCode(DISP_TextVisual* visual, std::int32_t n, std::int32_t a);
void DISP_Text_SetLetterCode(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::uint32_t value);
std::uint32_t DISP_Text_GetLetterAttrByte(OBJ_GameObject* object, std::int32_t n, std::int32_t a);
void DISP_Text_SetLettersAttrByte(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                                  std::uint32_t value);
void DISP_Text_SetLettersValue(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b,
                               std::uint32_t colour);
void DISP_Text_SetLettersAlpha(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b,
                               std::uint32_t alpha);
void DISP_Text_SetLettersMasked(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b,
                                std::uint32_t value, std::uint32_t mask);
std::uint32_t DISP_Text_GetLetterValue(DISP_TextVisual* visual, std::int32_t n, std::int32_t a);
void DISP_Text_SetLettersAttr(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b,
                              std::uint32_t value, std::int32_t filter);
void DISP_Text_UpperCase(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b);
// Copies at most size character codes of the range (no terminator); the number copied.
std::int32_t DISP_Text_CopyChars(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b, char* buffer,
                                 std::size_t size);

// The eight global text slots that strings embed with the \d escape.
void DISP_TextSlot_Set(std::int32_t slot, const char* text);
void DISP_TextSlot_SetChar(std::int32_t slot, std::int32_t index, char character);
std::int32_t DISP_TextSlot_Length(std::int32_t slot);
const char* DISP_TextSlot_Get(std::int32_t slot);
void DISP_TextSlot_ClearAll();

// The registered text objects (at most 64).
void DISP_TextObjects_Clear();
std::int32_t DISP_TextObjects_Add(OBJ_GameObject* object);
std::int32_t DISP_TextObjects_Count();

// The host takes the object's material and the visual's font cache is emptied, before any font lookup.
void DISP_Text_PrepareFonts(OBJ_GameObject* object, DISP_TextVisual* visual);
// The font of a font byte through the host's material, cached by index; null when it has none.
TEX_Font* DISP_Text_GetFont(DISP_TextVisual* visual, std::int32_t font);

// Float fractions of the view made pixels: truncated, saturated to 16 bits (NaN gives 0).
std::int16_t DISP_Text_ToPixels(float fraction, std::uint32_t size);
