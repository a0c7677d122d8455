/*
 * Keeps one growing list of font records, some keyed by texture, others tied to a graphic object.
 * Registering a texture sets its record's size and glyphs from the FONTDESC block. Looking up an
 * object's font follows its material to the texture key and falls back to a record of the object's
 * own, made on demand. Aliases are queued first and later applied to records that already exist,
 * giving them a second key. The pointer list may move as it grows; the records do not.
 */
#include "engine/display/font.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/texblock.h"
#include "engine/display/teximage.h"
#include "engine/display/texture.h"
#include "engine/loading/readers.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint32_t kEndMarker = 0xFFFFFFFF;
// The code and four floats.
constexpr std::uint32_t kFirstEntrySize = 20;
// The code and two floats.
constexpr std::uint32_t kSecondEntrySize = 12;
constexpr std::uint16_t kPalettised = 0x40;

// Pointers to separately allocated records: adding one never moves the others.
TEX_Font** g_fonts = nullptr;
std::int32_t g_fontCount = 0;

struct Alias
{
    std::uint32_t base;
    std::uint32_t variant;
};
Alias g_aliases[TEX_FONT_MAX_ALIASES];
int g_aliasCount = 0;

TEX_Font* AddFont()
{
    g_fonts = static_cast<TEX_Font**>(MEM_GetDefaultAllocator()->ReallocOrThrow(
        g_fonts, sizeof(TEX_Font*) * static_cast<std::size_t>(g_fontCount + 1)));
    auto* font = static_cast<TEX_Font*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(TEX_Font)));
    std::memset(font, 0, sizeof *font);
    g_fonts[g_fontCount++] = font;
    return font;
}

// Records made for graphic objects keep key 0: a lookup by key never finds them.
bool IsTextureRecord(const TEX_Font* font)
{
    return font->object == nullptr;
}

TEX_Glyph* GlyphOf(TEX_Font* font, std::uint32_t code)
{
    // 'A' (65) gives index 33; codes below 32 or above 255 give null.
    return code >= TEX_FONT_FIRST_CODE && code < TEX_FONT_FIRST_CODE + TEX_FONT_GLYPHS
               ? &font->glyphs[code - TEX_FONT_FIRST_CODE]
               : nullptr;
}

float HalfTexel(std::uint16_t size)
{
    // Width 256 gives 0.5 / 256, about 0.00195; a zero size gives 0 instead of dividing by zero.
    return size != 0 ? 0.5f / static_cast<float>(size) : 0.0f;
}

TEX_Font* FontOfMaterial(DISP_GraphicObject* object)
{
    const MAT_Material* material = MAT_AsMaterial(object);
    if (!material || !material->levels || material->levels->texture == -1)
    {
        return nullptr;
    }
    const TEX_Texture* texture = TEX_GetTexture(material->levels->texture);
    // A texture with this flag hands over to the one its wordB indexes, whose key is then
    // compared.
    if (texture && (texture->kindFlags & kPalettised))
    {
        texture = TEX_GetTexture(texture->wordB);
    }
    if (!texture)
    {
        return nullptr;
    }
    for (std::int32_t i = 0; i < g_fontCount; ++i)
    {
        if (IsTextureRecord(g_fonts[i]) && (g_fonts[i]->key == texture->key || g_fonts[i]->aliasKey == texture->key))
        {
            return g_fonts[i];
        }
    }
    return nullptr;
}
} // namespace

void TEX_RegisterFont(std::uint32_t textureKey, const TEX_ImageInfo* info)
{
    // A record found again is refilled in place, so pointers held to it stay valid.
    TEX_Font* font = TEX_FindFontByKey(textureKey);
    if (!font)
    {
        font = AddFont();
        font->key = textureKey;
    }
    // The size comes first because reading the glyphs turns it into half-texel offsets.
    font->textureWidth = info->width;
    font->textureHeight = info->height;
    std::memset(font->glyphs, 0, sizeof font->glyphs);
    const auto descKey = static_cast<std::uint32_t>(info->typeWord1);
    if (descKey != 0)
    {
        TEX_ReadFontDesc(font, descKey);
    }
}

int TEX_ReadFontDesc(TEX_Font* font, std::uint32_t key)
{
    std::uint32_t size = 0;
    const std::uint8_t* block = TEX_FetchBlock(key, &size);
    return block ? TEX_ReadFontDescBytes(font, block, size) : 0;
}

int TEX_ReadFontDescBytes(TEX_Font* font, const std::uint8_t* block, std::uint32_t size)
{
    // Eight bytes of tag and four of end marker are the least a block can hold.
    if (size < 12 || std::memcmp(block, "FONTDESC", 8) != 0)
    {
        return 0;
    }
    LOA_Cursor end = LOA_MakeCursor(block + size - 4, 4);
    if (LOA_ReadInt(&end, 0) != kEndMarker)
    {
        return 0;
    }
    // Every entry must fit before the end marker.
    LOA_Cursor cursor = LOA_MakeCursor(block + 8, size - 12);
    // A 36-byte block leaves 24 bytes here: this word and one 20-byte entry.
    const std::uint32_t secondSection = LOA_ReadInt(&cursor, 0);
    while (LOA_BytesLeft(&cursor) > 0)
    {
        if (LOA_BytesLeft(&cursor) < 4)
        {
            return 0;
        }
        const std::uint32_t code = LOA_ReadInt(&cursor, 0);
        // An inner marker closes the first section; the loop also ends when the bytes run out.
        if (code == kEndMarker)
        {
            break;
        }
        TEX_Glyph* glyph = GlyphOf(font, code);
        // The code's four bytes are already read, so 16 must remain for the floats.
        if (!glyph || LOA_BytesLeft(&cursor) < kFirstEntrySize - 4)
        {
            return 0;
        }
        // Only the left and top edges move by half a texel; right and bottom stay as stored.
        glyph->uLeft = LOA_ReadFloat(&cursor, 0) + HalfTexel(font->textureWidth);
        glyph->vTop = LOA_ReadFloat(&cursor, 0) + HalfTexel(font->textureHeight);
        glyph->uRight = LOA_ReadFloat(&cursor, 0);
        glyph->vBottom = LOA_ReadFloat(&cursor, 0);
    }
    // Zero means no second section: bytes after the inner marker are ignored.
    if (secondSection == 0)
    {
        return 1;
    }
    while (LOA_BytesLeft(&cursor) > 0)
    {
        if (LOA_BytesLeft(&cursor) < kSecondEntrySize)
        {
            return 0;
        }
        const std::uint32_t code = LOA_ReadInt(&cursor, 0);
        TEX_Glyph* glyph = GlyphOf(font, code);
        if (!glyph)
        {
            return 0;
        }
        glyph->extraA = LOA_ReadFloat(&cursor, 0);
        glyph->extraB = LOA_ReadFloat(&cursor, 0);
        // For these two letters the value becomes minus half its magnitude: 3 and -3 both give
        // -1.5.
        if (code == 'A' || code == 'a')
        {
            glyph->extraB = -std::fabs(glyph->extraB) / 2.0f;
        }
    }
    return 1;
}

TEX_Font* TEX_FindFontByKey(std::uint32_t key)
{
    for (std::int32_t i = 0; i < g_fontCount; ++i)
    {
        if (IsTextureRecord(g_fonts[i]) && g_fonts[i]->key == key)
        {
            return g_fonts[i];
        }
    }
    return nullptr;
}

TEX_Font* TEX_GetFont(DISP_GraphicObject* object, std::int32_t n)
{
    if (!object)
    {
        return nullptr;
    }
    if (DISP_GraphicObjectTypeIndex(object) == DISP_TYPE_MATERIAL_LIST)
    {
        const MAT_MaterialList* list = MAT_AsList(object);
        // A list without sub-materials has no font.
        if (list->count <= 0)
        {
            return nullptr;
        }
        // An index outside the list falls back to the first sub-material. From here the
        // sub-material stands in for the list, so a record made below belongs to it.
        object = list->subMaterials[n >= 0 && n < list->count ? n : 0];
        if (!object)
        {
            return nullptr;
        }
    }
    if (TEX_Font* font = FontOfMaterial(object))
    {
        return font;
    }
    for (std::int32_t i = 0; i < g_fontCount; ++i)
    {
        if (g_fonts[i]->object == object)
        {
            return g_fonts[i];
        }
    }
    TEX_Font* font = AddFont();
    font->object = object;
    // The other fields are zero, so each default glyph spans the full height with no width.
    for (TEX_Glyph& glyph : font->glyphs)
    {
        glyph.vBottom = 1.0f;
    }
    return font;
}

void TEX_AddFontAlias(std::uint32_t baseKey, std::uint32_t variantKey)
{
    // Once 16 aliases are queued, further ones are ignored.
    if (g_aliasCount < TEX_FONT_MAX_ALIASES)
    {
        g_aliases[g_aliasCount++] = {baseKey, variantKey};
    }
}

void TEX_ApplyFontAliases()
{
    // An alias whose base has no record yet is lost, as the queue is emptied afterwards: register
    // the fonts first.
    for (int i = 0; i < g_aliasCount; ++i)
    {
        if (TEX_Font* font = TEX_FindFontByKey(g_aliases[i].base))
        {
            font->aliasKey = g_aliases[i].variant;
        }
    }
    g_aliasCount = 0;
}

std::int32_t TEX_FontCount()
{
    return g_fontCount;
}

void TEX_ForgetObjectFont(const DISP_GraphicObject* object)
{
    for (std::int32_t i = 0; i < g_fontCount; ++i)
    {
        if (g_fonts[i]->object != object)
        {
            continue;
        }
        MEM_Free(g_fonts[i]);
        // Lookups take the first match: the others keep their order.
        const auto after = static_cast<std::size_t>(g_fontCount - i - 1);
        std::memmove(g_fonts + i, g_fonts + i + 1, sizeof(TEX_Font*) * after);
        // The last record takes the pointer array with it, which avoids a reallocation to zero
        // bytes.
        if (--g_fontCount == 0)
        {
            MEM_Free(g_fonts);
            g_fonts = nullptr;
        }
        else
        {
            g_fonts = static_cast<TEX_Font**>(MEM_GetDefaultAllocator()->ReallocOrThrow(
                g_fonts, sizeof(TEX_Font*) * static_cast<std::size_t>(g_fontCount)));
        }
        return;
    }
}

void TEX_FreeFonts()
{
    for (std::int32_t i = 0; i < g_fontCount; ++i)
    {
        MEM_Free(g_fonts[i]);
    }
    MEM_Free(g_fonts);
    g_fonts = nullptr;
    g_fontCount = 0;
}
