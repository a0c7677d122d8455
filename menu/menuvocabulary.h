// The seventeen fixed name tables of the layout documents; an entry's index is its code.
#pragma once

#include <cstdint>
#include <string_view>

enum MenuVocabulary : int32_t
{
    MENU_VOCAB_AREA_KINDS = 0,
    MENU_VOCAB_INTERPOLATION,
    MENU_VOCAB_LAYER_KINDS,
    MENU_VOCAB_ALIGNMENT,
    MENU_VOCAB_DIRECTIONS,
    MENU_VOCAB_BUTTON_STATES,
    MENU_VOCAB_CHECKBOX_STATES,
    MENU_VOCAB_ACTION_KINDS,
    MENU_VOCAB_FONT_KINDS,
    MENU_VOCAB_HEADER_FOOTER_POS,
    MENU_VOCAB_ORIENTATION,
    MENU_VOCAB_TIMING,
    MENU_VOCAB_BLENDING_MODES,
    MENU_VOCAB_MASK_MODES,
    MENU_VOCAB_TEXTURE_FORMATS,
    MENU_VOCAB_HANDLER_KINDS,
    MENU_VOCAB_EVENTS,
    MENU_VOCAB_COUNT
};

// Area kinds.
enum : int32_t
{
    MENU_AREA_PAGE = 0,
    MENU_AREA_AREA = 1,
    MENU_AREA_BUTTON = 2,
    MENU_AREA_CHECKBOX = 3,
    MENU_AREA_CURSOR = 4,
};

// Layer and content kinds.
enum : int32_t
{
    MENU_KIND_AREAINST = 0,
    MENU_KIND_BUTTONINST = 1,
    MENU_KIND_CHECKBOXINST = 2,
    MENU_KIND_RADIOBUTTONINST = 3,
    MENU_KIND_IMAGE = 4,
    MENU_KIND_MOVIE = 5,
    MENU_KIND_TEXT = 6,
    MENU_KIND_EDITBOX = 7,
    MENU_KIND_LIST = 8,
    MENU_KIND_PLACEHOLDER = 9,
    MENU_KIND_SLIDER = 10,
};

// Control states; the CHK states are those of a checked toggle layer.
enum : int32_t
{
    MENU_STATE_ENABLED = 0,
    MENU_STATE_PRESSED = 1,
    MENU_STATE_DISABLED = 2,
    MENU_STATE_SELECTED = 3,
    MENU_STATE_OVER = 4,
    MENU_STATE_CHKENABLED = 5,
    MENU_STATE_CHKPRESSED = 6,
    MENU_STATE_CHKDISABLED = 7,
    MENU_STATE_CHKSELECTED = 8,
    MENU_STATE_CHKOVER = 9,
};

// Action kinds.
enum : int32_t
{
    MENU_ACTION_GOTOFRAME = 0,
    MENU_ACTION_STOP = 1,
    MENU_ACTION_CONTINUE = 2,
    MENU_ACTION_PUSHPAGE = 3,
    MENU_ACTION_POPPAGE = 4,
};
// Mask modes.
enum : int32_t
{
    MENU_MASK_NONE = 0,
    MENU_MASK_SET = 1,
    MENU_MASK_USE = 2,
};

// Index of the first entry equal to the name without regard to case; -1 when absent.
int32_t MENU_FindEnumValue(MenuVocabulary table, std::string_view name);
// The entry's name, or an empty view for an index outside the table.
std::string_view MENU_GetEnumName(MenuVocabulary table, int32_t index);
int32_t MENU_GetEnumCount(MenuVocabulary table);

bool MENU_IsBoxContentKind(int32_t kind);
