#include "engine/display/textvisual.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/saturate.h"
#include "engine/display/displayhooks.h"
#include "engine/display/font.h"
#include "engine/display/partshared.h"
#include "engine/display/texteffects.h"
#include "engine/display/textrender.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

#include <cstring>

namespace
{
OBJ_GameObject* g_host = nullptr;
char g_slots[DISP_TEXT_SLOTS][DISP_TEXT_SLOT_SIZE];
OBJ_GameObject* g_objects[DISP_TEXT_MAX_OBJECTS];
std::int32_t g_objectCount = 0;

constexpr std::uint32_t kHostIdentity = 0x5000;
constexpr std::uint32_t kHostVisualCleared = 0x10000;
constexpr std::uint32_t kHostVisualSet = 0x800;

void* Zeroed(std::size_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size);
    std::memset(block, 0, size);
    return block;
}

DISP_GraphicObject* NewText()
{
    return &DISP_Text_Create()->header;
}

void ReinitText(DISP_GraphicObject* object)
{
    DISP_Text_Reset(reinterpret_cast<DISP_TextVisual*>(object));
}

DISP_TextString* StringOf(OBJ_GameObject* object, std::int32_t n, DISP_TextVisual** visual)
{
    *visual = DISP_ObjGetTextVisual(object);
    return DISP_Text_GetString(*visual, n);
}

// Letter array index of one resolved letter, or -1 outside the string.
std::int32_t LetterAt(DISP_TextVisual* visual, std::int32_t n, std::int32_t a)
{
    DISP_TextString* string = DISP_Text_GetString(visual, n);
    if (!string)
    {
        return -1;
    }
    const std::int32_t start = DISP_Text_ResolveStart(visual, string, a);
    return start < string->letterCount ? string->firstLetter + start : -1;
}

// Calls the operation on each letter of the range.
template <class Operation>
void ForRange(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b, Operation operation)
{
    DISP_TextString* string = DISP_Text_GetString(visual, n);
    std::int32_t start = 0;
    std::int32_t count = 0;
    if (!string || !DISP_Text_ResolveRange(visual, string, a, b, &start, &count))
    {
        return;
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        operation(visual->letters[string->firstLetter + start + i]);
    }
}

// The first letter of the string whose tag is the one a start or count below -9 names; -1 when none.
std::int32_t FindTag(const DISP_TextVisual* visual, const DISP_TextString* string, std::int32_t value)
{
    const std::uint32_t tag = static_cast<std::uint32_t>(6 - static_cast<std::int64_t>(value)) & 15;
    for (std::int32_t i = 0; i < string->letterCount; ++i)
    {
        if (((visual->letters[string->firstLetter + i].code & DISP_TL_TAG) >> 16) == tag)
        {
            return i;
        }
    }
    return -1;
}
} // namespace

void DISP_Text_RegisterType()
{
    DISP_GraphicObjectType& type = DISP_GraphicObjectTypes[DISP_TYPE_TEXT];
    type.New = NewText;
    type.Load = DISP_Text_Load;
    type.Release = DISP_Text_Release;
    type.Reinit = ReinitText;
    type.Render = DISP_Text_Render;
    type.CollectTextures = DISP_SharedCollectTextures;
    type.Prepare = DISP_SharedPrepare;
    if (!g_host)
    {
        g_host = OBJ_GameObject_Create(kHostIdentity);
        OBJ_Visual* visual = g_host->base->visual;
        visual->flags = (visual->flags & ~kHostVisualCleared) | kHostVisualSet;
    }
    TEX_FreeFonts();
    DISP_TextSlot_ClearAll();
}

void DISP_Text_Shutdown()
{
    if (g_host)
    {
        g_host->base->visual->material = nullptr;
        OBJ_GameObject_Remove(g_host, 0);
        g_host = nullptr;
    }
    TEX_FreeFonts();
}

OBJ_GameObject* DISP_Text_HostObject()
{
    return g_host;
}

DISP_TextVisual* DISP_Text_Create()
{
    auto* visual = reinterpret_cast<DISP_TextVisual*>(DISP_AllocGraphicObject(sizeof(DISP_TextVisual), DISP_TYPE_TEXT));
    visual->stringCount = DISP_TEXT_STRINGS;
    visual->effectCapacity = DISP_TEXT_EFFECTS;
    visual->viewWidth = 640;
    visual->viewHeight = 480;
    visual->fontIndex = -1;
    visual->strings = static_cast<DISP_TextString*>(Zeroed(sizeof(DISP_TextString) * DISP_TEXT_STRINGS));
    return visual;
}

void DISP_Text_AllocLetters(DISP_TextVisual* visual, std::uint32_t capacity)
{
    if (capacity > DISP_TEXT_MAX_LETTERS)
    {
        DISP_LogPrintf("[Warning] Text object of %u letters cut to %u\n", capacity, DISP_TEXT_MAX_LETTERS);
        capacity = DISP_TEXT_MAX_LETTERS;
    }
    MEM_GetDefaultAllocator()->Free(visual->letters);
    MEM_GetDefaultAllocator()->Free(visual->quadNumbers);
    visual->letters = nullptr;
    visual->quadNumbers = nullptr;
    visual->letterCapacity = 0;
    if (capacity == 0)
    {
        return;
    }
    visual->letters = static_cast<DISP_TextLetter*>(Zeroed(sizeof(DISP_TextLetter) * capacity));
    visual->quadNumbers = static_cast<std::int32_t*>(Zeroed(sizeof(std::int32_t) * capacity));
    visual->letterCapacity = capacity;
}

DISP_GraphicObject* DISP_Text_Load(DISP_GraphicObject*, LOA_Cursor* cursor, WOR_World*, std::uint32_t)
{
    const std::uint32_t capacity = LOA_ReadInt(cursor, 0);
    if (cursor->overrun)
    {
        DISP_ReportDamagedBlock("DISP_Text_Load");
        return nullptr;
    }
    DISP_TextVisual* visual = DISP_Text_Create();
    DISP_Text_AllocLetters(visual, capacity);
    return &visual->header;
}

void DISP_Text_Release(DISP_GraphicObject* object)
{
    if (DISP_GraphicObjectTypeIndex(object) != DISP_TYPE_TEXT)
    {
        return;
    }
    if (object->referenceCount-- <= 1)
    {
        auto* visual = reinterpret_cast<DISP_TextVisual*>(object);
        MEM_GetDefaultAllocator()->Free(visual->letters);
        MEM_GetDefaultAllocator()->Free(visual->quadNumbers);
        MEM_GetDefaultAllocator()->Free(visual->strings);
        DISP_FreeGraphicObject(object);
    }
}

std::int32_t DISP_Text_Reset(DISP_TextVisual* visual)
{
    std::memset(static_cast<void*>(visual->strings), 0, sizeof(DISP_TextString) * DISP_TEXT_STRINGS);
    visual->effectCount = 0;
    return 0;
}

void DISP_Text_ClearStrings(OBJ_GameObject* object)
{
    if (DISP_TextVisual* visual = DISP_ObjGetTextVisual(object))
    {
        DISP_Text_Reset(visual);
    }
}

DISP_TextVisual* DISP_ObjGetTextVisual(const OBJ_GameObject* object)
{
    if (!object || !(object->identityFlags & OBJ_ID_VISUAL) || !object->base || !object->base->visual)
    {
        return nullptr;
    }
    DISP_GraphicObject* graphic = object->base->visual->graphicObject;
    return DISP_GraphicObjectTypeIndex(graphic) == DISP_TYPE_TEXT ? reinterpret_cast<DISP_TextVisual*>(graphic)
                                                                  : nullptr;
}

DISP_TextString* DISP_Text_GetString(DISP_TextVisual* visual, std::int32_t n)
{
    if (!visual || !visual->letters || n < 0 || n >= DISP_TEXT_STRINGS)
    {
        return nullptr;
    }
    return &visual->strings[n];
}

std::int32_t DISP_Text_GetLetterCount(DISP_TextVisual* visual, std::int32_t n)
{
    const DISP_TextString* string = DISP_Text_GetString(visual, n);
    return string ? string->letterCount : -1;
}

MATH_Vector* DISP_Text_GetStringPosition(DISP_TextVisual* visual, std::int32_t n)
{
    DISP_TextString* string = DISP_Text_GetString(visual, n);
    return string ? &string->position : nullptr;
}

void DISP_Text_SetStringValue(DISP_TextVisual* visual, std::int32_t n, std::uint32_t value)
{
    if (DISP_TextString* string = DISP_Text_GetString(visual, n))
    {
        string->sflags = value;
    }
}

std::uint32_t DISP_Text_GetStringValue(DISP_TextVisual* visual, std::int32_t n)
{
    const DISP_TextString* string = DISP_Text_GetString(visual, n);
    return string ? string->sflags : 0;
}

void DISP_Text_SetLetterPos(DISP_TextVisual* visual, std::int32_t n, const MATH_Vector* position)
{
    if (DISP_TextString* string = DISP_Text_GetString(visual, n))
    {
        string->position = *position;
    }
}

std::int32_t DISP_Text_ResolveStart(const DISP_TextVisual* visual, const DISP_TextString* string, std::int32_t a)
{
    if (a == -2)
    {
        a = string->selStart;
    }
    else if (a < -9)
    {
        const std::int32_t tagged = FindTag(visual, string, a);
        a = tagged < 0 ? -1 : tagged + 1;
    }
    return a < 0 || a >= string->letterCount ? string->letterCount : a;
}

std::int32_t DISP_Text_ResolveCount(const DISP_TextVisual* visual, const DISP_TextString* string, std::int32_t start,
                                    std::int32_t b)
{
    const std::int32_t rest = string->letterCount - start;
    if (b < -9)
    {
        const std::int32_t tagged = FindTag(visual, string, b);
        return tagged >= start ? tagged - start : rest;
    }
    if (b == -2)
    {
        b = string->selStart + string->selLength - start;
    }
    return b > 0 && b <= rest ? b : rest;
}

bool DISP_Text_ResolveRange(const DISP_TextVisual* visual, const DISP_TextString* string, std::int32_t a,
                            std::int32_t b, std::int32_t* start, std::int32_t* count)
{
    *start = DISP_Text_ResolveStart(visual, string, a);
    *count = DISP_Text_ResolveCount(visual, string, *start, b);
    return *count > 0;
}

void DISP_Text_SetBoxGlyph(OBJ_GameObject* object, std::int32_t n, std::int32_t font, std::int32_t character)
{
    DISP_TextVisual* visual;
    if (DISP_TextString* string = StringOf(object, n, &visual))
    {
        string->boxGlyph = static_cast<std::uint16_t>((font & 0xFF) << 8 | (character & 0xFF));
    }
}

void DISP_Text_SetBox(OBJ_GameObject* object, std::int32_t n, const float* min, const float* max)
{
    DISP_TextVisual* visual;
    if (DISP_TextString* string = StringOf(object, n, &visual))
    {
        string->boxMinX = min[0];
        string->boxMinY = min[1];
        string->boxMaxX = max[0];
        string->boxMaxY = max[1];
    }
}

void DISP_Text_SetBoxMargin(OBJ_GameObject* object, std::int32_t n, float value)
{
    DISP_TextVisual* visual;
    if (DISP_TextString* string = StringOf(object, n, &visual))
    {
        string->boxMargin = value;
    }
}

void DISP_Text_SetBoxColour(OBJ_GameObject* object, std::int32_t n, std::uint32_t colour)
{
    const std::uint32_t colours[4] = {colour, colour, colour, colour};
    DISP_Text_SetBoxColours(object, n, colours);
}

void DISP_Text_SetBoxColours(OBJ_GameObject* object, std::int32_t n, const std::uint32_t* colours)
{
    DISP_TextVisual* visual;
    if (DISP_TextString* string = StringOf(object, n, &visual))
    {
        std::memcpy(string->boxColours, colours, sizeof string->boxColours);
    }
}

std::uint32_t DISP_Text_GetLetterCode(DISP_TextVisual* visual, std::int32_t n, std::int32_t a)
{
    const std::int32_t letter = LetterAt(visual, n, a);
    return letter < 0 ? 0 : visual->letters[letter].code & 0xFFFF;
}

void DISP_Text_SetLetterCode(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::uint32_t value)
{
    const std::int32_t letter = LetterAt(visual, n, a);
    if (letter >= 0)
    {
        std::uint32_t& code = visual->letters[letter].code;
        code = (code & 0xFFFF0000) | (value & 0xFFFF);
    }
}

std::uint32_t DISP_Text_GetLetterAttrByte(OBJ_GameObject* object, std::int32_t n, std::int32_t a)
{
    DISP_TextVisual* visual = DISP_ObjGetTextVisual(object);
    const std::int32_t letter = LetterAt(visual, n, a);
    return letter < 0 ? 0 : visual->letters[letter].code >> 24;
}

void DISP_Text_SetLettersAttrByte(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b,
                                  std::uint32_t value)
{
    ForRange(DISP_ObjGetTextVisual(object), n, a, b,
             [value](DISP_TextLetter& letter) { letter.code = (letter.code & 0x00FFFFFF) | (value & 0xFF) << 24; });
}

void DISP_Text_SetLettersValue(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b,
                               std::uint32_t colour)
{
    ForRange(visual, n, a, b, [colour](DISP_TextLetter& letter) { letter.colour = colour; });
}

void DISP_Text_SetLettersAlpha(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b,
                               std::uint32_t alpha)
{
    DISP_Text_SetLettersMasked(visual, n, a, b, alpha << 24, 0xFF000000);
}

void DISP_Text_SetLettersMasked(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b,
                                std::uint32_t value, std::uint32_t mask)
{
    ForRange(visual, n, a, b,
             [value, mask](DISP_TextLetter& letter) { letter.colour = (value & mask) | (letter.colour & ~mask); });
}

std::uint32_t DISP_Text_GetLetterValue(DISP_TextVisual* visual, std::int32_t n, std::int32_t a)
{
    const std::int32_t letter = LetterAt(visual, n, a);
    return letter < 0 ? 0 : visual->letters[letter].colour;
}

void DISP_Text_SetLettersAttr(DISP_TextVisual* visual, std::int32_t n, std::int32_t a, std::int32_t b,
                              std::uint32_t value, std::int32_t filter)
{
    ForRange(visual, n, a, b,
             [value, filter](DISP_TextLetter& letter)
             {
                 const std::int32_t font = static_cast<std::int32_t>((letter.code & DISP_TL_FONT) >> 8);
                 const bool selected = filter < 0 || (filter < 256 && font == filter) ||
                                       (filter >= 256 && filter < 512 && font != filter - 256);
                 if (selected)
                 {
                     letter.code = (letter.code & ~DISP_TL_FONT) | value << 8;
                 }
             });
}

void DISP_Text_UpperCase(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b)
{
    ForRange(DISP_ObjGetTextVisual(object), n, a, b,
             [](DISP_TextLetter& letter)
             {
                 const std::uint32_t c = letter.code & DISP_TL_CHAR;
                 if (c >= 'a' && c <= 'z')
                 {
                     letter.code -= 'a' - 'A';
                 }
             });
}

std::int32_t DISP_Text_CopyChars(OBJ_GameObject* object, std::int32_t n, std::int32_t a, std::int32_t b, char* buffer,
                                 std::size_t size)
{
    std::size_t copied = 0;
    ForRange(DISP_ObjGetTextVisual(object), n, a, b,
             [&copied, buffer, size](DISP_TextLetter& letter)
             {
                 if (copied < size)
                 {
                     buffer[copied++] = static_cast<char>(letter.code & DISP_TL_CHAR);
                 }
             });
    return static_cast<std::int32_t>(copied);
}

void DISP_TextSlot_Set(std::int32_t slot, const char* text)
{
    if (slot < 0 || slot >= DISP_TEXT_SLOTS)
    {
        return;
    }
    std::strncpy(g_slots[slot], text ? text : "", DISP_TEXT_SLOT_SIZE - 1);
    g_slots[slot][DISP_TEXT_SLOT_SIZE - 1] = 0;
}

void DISP_TextSlot_SetChar(std::int32_t slot, std::int32_t index, char character)
{
    if (slot < 0 || slot >= DISP_TEXT_SLOTS || index < 0 || index >= DISP_TEXT_SLOT_SIZE - 1)
    {
        return;
    }
    g_slots[slot][index] = character;
    g_slots[slot][DISP_TEXT_SLOT_SIZE - 1] = 0;
}

std::int32_t DISP_TextSlot_Length(std::int32_t slot)
{
    const char* text = DISP_TextSlot_Get(slot);
    return text ? static_cast<std::int32_t>(std::strlen(text)) : 0;
}

const char* DISP_TextSlot_Get(std::int32_t slot)
{
    return slot >= 0 && slot < DISP_TEXT_SLOTS ? g_slots[slot] : nullptr;
}

void DISP_TextSlot_ClearAll()
{
    std::memset(g_slots, 0, sizeof g_slots);
}

void DISP_TextObjects_Clear()
{
    g_objectCount = 0;
}

std::int32_t DISP_TextObjects_Add(OBJ_GameObject* object)
{
    for (std::int32_t i = 0; i < g_objectCount; ++i)
    {
        if (g_objects[i] == object)
        {
            return i;
        }
    }
    if (g_objectCount >= DISP_TEXT_MAX_OBJECTS)
    {
        return 0;
    }
    g_objects[g_objectCount] = object;
    return g_objectCount++;
}

std::int32_t DISP_TextObjects_Count()
{
    return g_objectCount;
}

void DISP_Text_PrepareFonts(OBJ_GameObject* object, DISP_TextVisual* visual)
{
    if (g_host && object && object->base && object->base->visual)
    {
        g_host->base->visual->material = object->base->visual->material;
    }
    visual->fontIndex = -1;
    visual->font = nullptr;
}

TEX_Font* DISP_Text_GetFont(DISP_TextVisual* visual, std::int32_t font)
{
    if (visual->fontIndex == font)
    {
        return visual->font;
    }
    DISP_GraphicObject* material = g_host ? g_host->base->visual->material : nullptr;
    visual->fontIndex = static_cast<std::int16_t>(font);
    visual->font = material ? TEX_GetFont(material, font) : nullptr;
    return visual->font;
}

std::int16_t DISP_Text_ToPixels(float fraction, std::uint32_t size)
{
    return MATH_SaturateTo<std::int16_t>(static_cast<double>(fraction) * size);
}
