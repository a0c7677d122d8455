/*
 * Binds script natives to the display layer's text operations. A native takes its target object
 * and then its arguments from the stack, last pushed first, calls one display function and pushes
 * the result, if there is one. Most rows go through AI_Obj_Native, either straight onto a display
 * function or onto a small adapter here that looks up the text visual, casts integers or repacks
 * vectors. Handlers written out by hand cover script texts, the global string slots and results
 * that need a fallback. What a script changes lives in the display layer or, for GetLetters, in
 * the loaded text itself.
 */
#include "engine/ai/natives/aitextobject.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aitext.h"
#include "engine/display/texteffects.h"
#include "engine/display/textlayout.h"
#include "engine/display/textmesh.h"
#include "engine/display/textvisual.h"

#include <cstring>

namespace
{
using I = std::int32_t;

// Keeps the bits of a script integer for colours, codes and masks: -1 becomes 0xFFFFFFFF.
std::uint32_t U(I value)
{
    return static_cast<std::uint32_t>(value);
}

// Display functions differ in taking the object or its text visual; the adapters for the second
// kind go through here. The result can be null, as GetWordLetterIndex allows for.
DISP_TextVisual* TextOf(OBJ_GameObject* object)
{
    return DISP_ObjGetTextVisual(object);
}

// The natives whose script text argument is taken with the text taker.
AI_Word SetString(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    // The text is taken into a local first because C++ does not fix the order in which call
    // arguments are evaluated. Only one take may stand inside the call itself, here the integer
    // below the text.
    const char* text = AI_Txt_TakeString();
    DISP_Text_SetString(object, AI_Stack_TakeInt(), text);
    return AI_Next(node);
}

// From the top down the stack holds the text, a and the string number; the display call wants them
// the other way round.
AI_Word InsertString(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    const char* text = AI_Txt_TakeString();
    const I a = AI_Stack_TakeInt();
    DISP_Text_InsertString(object, AI_Stack_TakeInt(), a, text);
    return AI_Next(node);
}

// Passes -1 as the length, where SetGlyphTextN passes the count the script gives.
AI_Word SetGlyphText(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    DISP_Text_WriteToMesh(object, AI_Txt_TakeString(), -1);
    return AI_Next(node);
}

AI_Word SetGlyphTextN(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    // The length lies above the text, so it has to come off first.
    const I length = AI_Stack_TakeInt();
    DISP_Text_WriteToMesh(object, AI_Txt_TakeString(), length);
    return AI_Next(node);
}

// Copies the characters over the loaded text the reference names, never past that text.
AI_Word GetLetters(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    std::uint8_t value[AI_kLargestValue];
    // Taken raw rather than with AI_Txt_TakeString, because the key is needed below to tell the
    // empty text apart.
    AI_Stack_Take(value);
    AI_TextRef ref;
    std::memcpy(&ref, value, sizeof ref);
    const I b = AI_Stack_TakeInt();
    const I a = AI_Stack_TakeInt();
    const I n = AI_Stack_TakeInt();
    // For key 0xFFFFFFFF AI_Txt_GetString would return the shared AI_EmptyText, which must not be
    // written to, so that key counts as no target. By now all arguments are off the stack, so
    // skipping the copy leaves it balanced.
    const char* target = ref.key != 0xFFFFFFFFu ? AI_Txt_GetString(ref) : nullptr;
    if (target)
    {
        // The write goes into the block's own string data, so later reads of this text see the new
        // characters. The present length is the limit: a text of 5 characters has room for 5, and
        // the longer original does not come back once a copy has shortened it.
        DISP_Text_CopyChars(object, n, a, b, const_cast<char*>(target), std::strlen(target));
    }
    return AI_Next(node);
}

AI_Word SetGlobalString(AI_Node* node)
{
    // The slot is on top here, while in SetGlobalStringChar it lies below the other two arguments.
    // Neither native takes a target.
    const I slot = AI_Stack_TakeInt();
    const char* text = AI_Txt_TakeString();
    // The mask keeps the slot within 0 to 255: 256 becomes 0 and -1 becomes 255.
    DISP_TextSlot_Set(slot & 0xFF, text);
    return AI_Next(node);
}

AI_Word SetGlobalStringChar(AI_Node* node)
{
    const I c = AI_Stack_TakeInt();
    const I i = AI_Stack_TakeInt();
    const I slot = AI_Stack_TakeInt();
    // Slot and position are both cut to their low byte, and the character keeps only its low 8
    // bits.
    DISP_TextSlot_SetChar(slot & 0xFF, i & 0xFF, static_cast<char>(c));
    return AI_Next(node);
}

void SetLetterChar(OBJ_GameObject* o, I n, I a, I c)
{
    DISP_Text_SetLetterCode(TextOf(o), n, a, U(c));
}

// Goes by the display call: the vector sets a letter's screen position, not a scale. It is passed
// by the address of a parameter, which is valid only during the call.
void SetLetterScale(OBJ_GameObject* o, I n, I a, I b, MATH_Vector size)
{
    DISP_Text_SetLetterScreenPos(o, n, a, b, &size);
}

void SetLettersSize(OBJ_GameObject* o, I n, I a, I b, MATH_Vector size)
{
    DISP_Text_SetLettersSize(o, n, a, b, &size);
}

I GetStringLength(OBJ_GameObject* o, I n)
{
    return DISP_Text_GetLetterCount(TextOf(o), n);
}

// One handler body for the three display functions that compute a vector over a range; the
// function is a template argument, so each row gets its own instance. The function must return a
// valid pointer, since the result is dereferenced at once.
template <MATH_Vector* (*Corner)(OBJ_GameObject*, I, I, I, MATH_Vector*)> AI_Word RangeVector(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    const I b = AI_Stack_TakeInt();
    const I a = AI_Stack_TakeInt();
    MATH_Vector out;
    // The string number is the last of the three integers, the first the script pushed.
    AI_Stack_PushVector(*Corner(object, AI_Stack_TakeInt(), a, b, &out));
    return AI_Next(node);
}

// Answers with the display layer's line length, or -1 when the object has no text visual.
I GetWordLetterIndex(OBJ_GameObject* o, I n, I m)
{
    DISP_TextVisual* visual = TextOf(o);
    return visual ? DISP_Text_LineLength(visual, n, m) : -1;
}

AI_Word GetLetterPos(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    const MATH_Vector* position = DISP_Text_GetStringPosition(TextOf(object), AI_Stack_TakeInt());
    // A missing position is pushed as the zero vector, so the script gets its result either way
    // but cannot tell this from a string at the origin.
    AI_Stack_PushVector(position ? *position : MATH_Vector{0.0f, 0.0f, 0.0f});
    return AI_Next(node);
}

I GetStringValue(OBJ_GameObject* o, I n)
{
    return static_cast<I>(DISP_Text_GetStringValue(TextOf(o), n));
}

void SetStringLayout(OBJ_GameObject* o, I n, I h, I v)
{
    DISP_Text_SetBoxGlyph(o, n, h, v);
}

void SetStringExtra(OBJ_GameObject* o, I n, float x)
{
    DISP_Text_SetBoxMargin(o, n, x);
}

void SetStringColor(OBJ_GameObject* o, I n, I c)
{
    DISP_Text_SetBoxColour(o, n, U(c));
}

// The array keeps the script's order c1 to c4 and exists only for the duration of the call.
void SetStringColors(OBJ_GameObject* o, I n, I c1, I c2, I c3, I c4)
{
    const std::uint32_t colours[4] = {U(c1), U(c2), U(c3), U(c4)};
    DISP_Text_SetBoxColours(o, n, colours);
}

// Only x and y count; z is dropped, so {10, 20, 5} becomes the corner {10, 20}. The corners are
// not sorted here, so p1 has to be the lower one.
void SetStringBox(OBJ_GameObject* o, I n, MATH_Vector p1, MATH_Vector p2)
{
    const float min[2] = {p1.x, p1.y};
    const float max[2] = {p2.x, p2.y};
    DISP_Text_SetBox(o, n, min, max);
}

// Counts lines in the display layer, not words.
I CountWords(OBJ_GameObject* o, I n, I a, I b)
{
    return DISP_Text_CountLines(o, n, a, b);
}

I CountLetterKind(OBJ_GameObject* o, I n, I a, I b, I k)
{
    return DISP_Text_CountTagged(o, n, a, b, k);
}

I GetLetterChar(OBJ_GameObject* o, I n, I a)
{
    return static_cast<I>(DISP_Text_GetLetterCode(TextOf(o), n, a));
}

void SetLettersFont(OBJ_GameObject* o, I n, I a, I b, I f)
{
    DISP_Text_SetLettersAttrByte(o, n, a, b, U(f));
}

I GetLetterFont(OBJ_GameObject* o, I n, I a)
{
    return static_cast<I>(DISP_Text_GetLetterAttrByte(o, n, a));
}

I GetLetterWord(OBJ_GameObject* o, I n, I a)
{
    return static_cast<I>(DISP_Text_GetLetterValue(TextOf(o), n, a));
}

// Value and mask both travel as plain bits, so a script mask of -1 selects all 32.
void SetLettersMasked(OBJ_GameObject* o, I n, I a, I b, I v, I mask)
{
    DISP_Text_SetLettersMasked(TextOf(o), n, a, b, U(v), U(mask));
}

void RegisterObject(OBJ_GameObject* o)
{
    // Keeps a null target out of the text-object table.
    if (o)
    {
        DISP_TextObjects_Add(o);
    }
}
} // namespace

void AI_Txt_SetLetterPos(OBJ_GameObject* object, I n, MATH_Vector p)
{
    DISP_Text_SetLetterPos(TextOf(object), n, &p);
}

void AI_Txt_SetStringValue(OBJ_GameObject* object, I n, I v)
{
    DISP_Text_SetStringValue(TextOf(object), n, U(v));
}

void AI_Txt_SetLettersValue(OBJ_GameObject* object, I n, I a, I b, I v)
{
    DISP_Text_SetLettersValue(TextOf(object), n, a, b, U(v));
}

// Sets the alpha of the letters. Only the low byte of f is used: 300 becomes 44 and -1 becomes
// 255, without clamping.
void AI_Txt_SetLetterRange(OBJ_GameObject* object, I n, I a, I b, I f)
{
    DISP_Text_SetLettersAlpha(TextOf(object), n, a, b, U(f) & 0xFF);
}

void AI_Txt_SetLettersAttr(OBJ_GameObject* object, I n, I a, I b, I v, I mode)
{
    DISP_Text_SetLettersAttr(TextOf(object), n, a, b, U(v), mode);
}

// A display function stands here directly when its signature suits AI_Obj_Native. The adapters
// exist for the others, so a changed display signature can alter how many arguments a native takes
// from the stack.
const AI_NativeRow AI_TextObjectRows[] = {
    {8350, SetString},
    {8351, AI_Obj_Native<SetLetterChar>},
    {8352, AI_Obj_Native<AI_Txt_SetLettersValue>},
    {8353, AI_Obj_Native<DISP_Text_DeleteLetters>},
    {8354, AI_Obj_Native<SetLetterScale>},
    {8355, InsertString},
    {8356, AI_Obj_Native<SetLettersSize>},
    {8357, AI_Obj_Native<GetStringLength>},
    {8358, RangeVector<DISP_Text_GetMinCorner>},
    {8359, RangeVector<DISP_Text_GetMaxCorner>},
    {8360, RangeVector<DISP_Text_GetSize>},
    {8364, AI_Obj_Native<GetWordLetterIndex>},
    {8365, AI_Obj_Native<AI_Txt_SetLetterPos>},
    {8366, GetLetterPos},
    {8367, AI_Obj_Native<AI_Txt_SetStringValue>},
    {8368, AI_Obj_Native<GetStringValue>},
    {8369, AI_Obj_Native<SetStringLayout>},
    {8370, AI_Obj_Native<SetStringExtra>},
    {8371, AI_Obj_Native<SetStringColor>},
    {8372, AI_Obj_Native<SetStringColors>},
    {8373, AI_Obj_Native<SetStringBox>},
    {8374, AI_Obj_Native<DISP_Text_SetNumber>},
    {8375, AI_Obj_Native<DISP_Text_InsertNumber>},
    {8376, AI_Obj_Native<DISP_Text_SelectLines>},
    {8377, AI_Obj_Native<DISP_Text_SelectFields>},
    {8378, AI_Obj_Native<DISP_Text_SetSelection>},
    {8379, AI_Obj_Native<CountWords>},
    {8380, AI_Obj_Native<CountLetterKind>},
    {8381, AI_Obj_Native<GetLetterChar>},
    {8382, AI_Obj_Native<AI_Txt_SetLettersAttr>},
    {8383, GetLetters},
    {8384, AI_Obj_Native<SetLettersFont>},
    {8385, AI_Obj_Native<GetLetterFont>},
    {8386, AI_Obj_Native<AI_Txt_SetLetterRange>},
    {8387, AI_Obj_Native<DISP_Text_UpperCase>},
    {8388, AI_Obj_Native<GetLetterWord>},
    {8389, AI_Obj_Native<SetLettersMasked>},
    {8390, AI_Obj_Native<DISP_Text_AddEffect>},
    {8391, AI_Obj_Native<DISP_Text_RemoveEffect>},
    {8392, AI_Obj_Native<DISP_Text_SetEffectParam>},
    {8393, AI_Obj_Native<DISP_Text_SetEffectParam2>},
    {8394, SetGlobalString},
    {8395, SetGlobalStringChar},
    {8396, AI_Obj_Native<DISP_Text_ClearStrings>},
    {8397, AI_Obj_Native<DISP_Text_InsertInt>},
    {8450, SetGlyphText},
    {8451, SetGlyphTextN},
    {8452, AI_Obj_Native<RegisterObject>},
};
// Has to stay behind the array's definition, because the header's declaration has no size to
// measure.
const std::size_t AI_TextObjectRowCount = sizeof AI_TextObjectRows / sizeof AI_TextObjectRows[0];
