// stand-in: see standintypes.h.
#include "engine/display/standintypes.h"

namespace
{
DISP_GraphicObject* NewText()
{
    return DISP_AllocGraphicObject(sizeof(DISP_GraphicObject), DISP_TYPE_TEXT);
}

// All four arguments are ignored, so a loaded record is the same as a new one.
DISP_GraphicObject* LoadText(DISP_GraphicObject*, LOA_Cursor*, WOR_World*, std::uint32_t)
{
    return NewText();
}
} // namespace

// Sets New and Load alone; the entry's other members stay as they were.
void DISP_Text_RegisterType()
{
    DISP_GraphicObjectType& type = DISP_GraphicObjectTypes[DISP_TYPE_TEXT];
    type.New = NewText;
    type.Load = LoadText;
}
