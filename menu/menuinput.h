// stand-in: the menu framework's input side (subsystem 10) is not built yet: what the input devices post to
// the menus (key, pointer and click events), the menu pointer and the page-stack test are only kept here,
// with a journal of the posted events for tests. The framework's page stack takes them over.
#pragma once

#include <cstdint>
#include <vector>

// What a device posted, in order. A key event carries either a key code (character 0) or a character (key
// code 0); a pointer move its new position, the previous one and the buttons held (bit 0 left, bit 1
// right); a click its button (1 left, 2 right) and the pointer position.
struct MenuPostedEvent
{
    enum Kind
    {
        KeyDown,
        KeyUp,
        PointerMove,
        ButtonDown,
        ButtonUp,
        DoubleClick,
    } kind;
    std::uint32_t key = 0;
    std::uint16_t character = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint32_t buttons = 0;
    std::int16_t previousX = 0;
    std::int16_t previousY = 0;
    std::uint32_t button = 0;
};

// The menu system exists from the engine start on; the devices place the pointer only then.
bool MENU_IsSystemCreated();
void MENU_PostKeyDown(std::uint32_t key, std::uint16_t character);
void MENU_PostKeyUp(std::uint32_t key, std::uint16_t character);
// Also moves the pointer there.
void MENU_PostPointerMove(int x, int y, std::uint32_t buttons);
void MENU_PostButtonDown(std::uint32_t button);
void MENU_PostButtonUp(std::uint32_t button);
void MENU_PostDoubleClick(std::uint32_t button);
// The menu pointer in the 640 x 480 menu space.
void MENU_SetPointerPosition(int x, int y);
void MENU_GetPointerPosition(int* x, int* y);
// The page stack's count: a page is open while it is above 0.
int MENU_GetPageCount();

// Test control.
void MENU_SetSystemCreated(bool created);
void MENU_SetPageCount(int count);
std::vector<MenuPostedEvent> MENU_TakePostedEvents();
