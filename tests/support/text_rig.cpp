#include "tests/support/text_rig.h"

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
    visual.graphicObject = nullptr;
    DISP_Text_Release(&text->header);
}

std::string TextOf(DISP_TextVisual* visual, int n)
{
    std::string out;
    const DISP_TextString* string = DISP_Text_GetString(visual, n);
    for (int i = 0; string && i < string->letterCount; ++i)
    {
        out.push_back(static_cast<char>(visual->letters[string->firstLetter + i].code & DISP_TL_CHAR));
    }
    return out;
}
