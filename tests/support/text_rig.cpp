/*
 * Sets up scoped fixtures for text tests: TextRig links an object, its base and its visual to a
 * new text, and TextFont registers a font with a texture and a material. TextFont replaces the
 * texture table and leaves it empty at the end.
 */
#include "tests/support/text_rig.h"

#include "tests/support/hand_materials.h"
#include "tests/support/texture_table.h"

#include "engine/display/font.h"
#include "engine/display/material.h"
#include "engine/display/teximage.h"
#include "engine/display/texture.h"

TextRig::TextRig(std::uint32_t letters)
{
    object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
    object.base = &base;
    base.visual = &visual;
    text = DISP_Text_Create();
    DISP_Text_AllocLetters(text, letters);
    visual.graphicObject = &text->header;
}

TextRig::~TextRig()
{
    // Unhooked first, so the visual never points at a released text.
    visual.graphicObject = nullptr;
    DISP_Text_Release(&text->header);
}

std::string TextOf(DISP_TextVisual* visual, int n)
{
    std::string out;
    const DISP_TextString* string = DISP_Text_GetString(visual, n);
    for (int i = 0; string && i < string->letterCount; ++i)
    {
        // The mask keeps the character bits of the code; a null string skips the loop and gives an
        // empty result.
        out.push_back(static_cast<char>(visual->letters[string->firstLetter + i].code & DISP_TL_CHAR));
    }
    return out;
}

TextFont::TextFont()
{
    TEX_Texture texture{};
    texture.key = 0x7000;
    TextureTable_Set({texture});
    TEX_ImageInfo info{};
    info.width = 256;
    info.height = 128;
    TEX_RegisterFont(0x7000, &info);
    font = TEX_FindFontByKey(0x7000);
    // The texture table's slot 0 holds the font texture.
    level.texture = 0;
    material = &TEST_NewMaterial(&level, 1)->header;
}

TextFont::~TextFont()
{
    TEST_FreeMaterial(material);
    TEX_FreeFonts();
    TextureTable_Set({});
}
