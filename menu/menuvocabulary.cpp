/*
 * Translates between the names used in layout documents and the integer codes used in the
 * framework. The position of a name in its table is its code, so the tables must stay in step with
 * the enums of the header in both table order and entry order. Lookups check the table number
 * first and answer -1, an empty view or 0 instead of reading outside the tables.
 */
#include "menu/menuvocabulary.h"

#include "platform/pathmodel.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace
{
const std::array<std::vector<std::string_view>, MENU_VOCAB_COUNT>& Tables()
{
    // Built on the first call and kept afterwards, so lookups work even during static
    // initialisation. The views point at string literals, which live as long as the program. A
    // list left out at the end would compile and give an empty table.
    static const std::array<std::vector<std::string_view>, MENU_VOCAB_COUNT> tables = {{
        {"PAGE", "AREA", "BUTTON", "CHECKBOX", "CURSOR"},
        {"None", "Linear", "Square", "Root", "Sin", "Circle", "CircleDecel"},
        {"AREAINST", "BUTTONINST", "CHECKBOXINST", "RADIOBUTTONINST", "IMAGE", "MOVIE", "TEXT", "EDITBOX", "LIST",
         "PLACEHOLDER", "SLIDER"},
        {"LEFT", "CENTER", "RIGHT", "JUSTIFY"},
        {"UP", "DOWN", "LEFT", "RIGHT"},
        {"ENABLED", "PRESSED", "DISABLED", "SELECTED", "OVER"},
        {"ENABLED", "PRESSED", "DISABLED", "SELECTED", "OVER", "CHKENABLED", "CHKPRESSED", "CHKDISABLED", "CHKSELECTED",
         "CHKOVER"},
        {"GotoFrame", "Stop", "Continue", "PushPage", "PopPage"},
        {"Pixmap", "Vector", "External"},
        {"Top and Bottom", "Left and Right"},
        {"Horizontal", "Vertical"},
        {"No time change", "Independent time", "Synchronized with page"},
        {"Normal",   "Negative",   "Plain Color", "Plain Alpha", "Silhouette", "Burn",      "Burn 2X",
         "Burn 4X",  "Dodge",      "Dodge 2X",    "Dodge 4X",    "Darken",     "Darken 2X", "Darken 4X",
         "Lighten",  "Lighten 2X", "Lighten 4X",  "Add",         "Ghost",      "Invert",    "Multiply",
         "Modulate", "Custom1",    "Custom2",     "Custom3",     "Custom4"},
        {"NOMASK", "SETMASK", "USEMASK"},
        {"TGA", "TGA32", "DXT3"},
        {"CLIENTDEFINED", "ACTIONEVENTHANDLER"},
        {"SetFocus", "KillFocus", "Activate", "Escape", "KeyDown", "KeyUp", "MouseDown", "MouseUp", "MouseDblClick",
         "MouseMove", "MouseEnter", "MouseLeave"},
    }};
    return tables;
}

} // namespace

// "pushpage" in the action table gives 3, which is MENU_ACTION_PUSHPAGE. In the checkbox table the
// first five names match the button table, and a checked state is its unchecked one plus 5.
int32_t MENU_FindEnumValue(MenuVocabulary table, std::string_view name)
{
    if (table < 0 || table >= MENU_VOCAB_COUNT)
        return -1;
    const auto& names = Tables()[table];
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // The whole name must match; a prefix is not enough.
        if (PLAT_EqualNoCase(names[i], name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

std::string_view MENU_GetEnumName(MenuVocabulary table, int32_t index)
{
    // The table is tested before MENU_GetEnumCount is used, and the negative test comes before the
    // index is cast to an unsigned type.
    if (table < 0 || table >= MENU_VOCAB_COUNT || index < 0 || index >= MENU_GetEnumCount(table))
        return {};
    return Tables()[table][static_cast<std::size_t>(index)];
}

int32_t MENU_GetEnumCount(MenuVocabulary table)
{
    if (table < 0 || table >= MENU_VOCAB_COUNT)
        return 0;
    return static_cast<int32_t>(Tables()[table].size());
}

bool MENU_IsBoxContentKind(int32_t kind)
{
    // Other kinds, among them MOVIE, EDITBOX, LIST and SLIDER, answer false.
    return kind == MENU_KIND_IMAGE || kind == MENU_KIND_TEXT || kind == MENU_KIND_PLACEHOLDER;
}
